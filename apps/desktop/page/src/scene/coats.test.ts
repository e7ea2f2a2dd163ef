import { Color, Group } from "three";
import { describe, expect, it, vi } from "vitest";
import { COATS, applyCoat, coatIndex, type CoatTarget } from "./coats";
import { createMaterials, flatMaterial } from "./materials";
import { recordingFur } from "./furTesting";

describe("coatIndex", () => {
  it.each([
    ["tuxedo", 0],
    ["orange", 1],
    ["tabby", 2],
    ["calico", 3],
    ["white", 4],
    ["blue", 5],
    ["", 0],
    ["Tabby", 0],
    ["ginger", 0],
    [undefined, 0],
  ])("finds %s at %i", (id, index) => {
    expect(coatIndex(id)).toBe(index);
  });
});

function coatTarget() {
  const fur = recordingFur();
  const whiskers = [0, 1].map((i) => ({
    s: 1 as const,
    i: i as 0 | 1,
    pivot: new Group(),
  }));
  const target: CoatTarget = {
    materials: {
      ...createMaterials(),
      body: flatMaterial("#123456"),
      head: flatMaterial("#ffffff"),
      tail: flatMaterial("#ffffff"),
      ear: flatMaterial("#ffffff"),
    },
    fur,
    whiskers,
    setOutline: vi.fn<CoatTarget["setOutline"]>(),
    highlightColour: new Color("#000000"),
  };
  return { target, fur };
}

const hex = (color: Color) => `#${color.getHexString()}`;

describe("applyCoat", () => {
  it.each([
    // id, tail, shut, whiskerOut, outline
    ["tuxedo", "#151515", "#e2b93b", "#8b8f86", "1px #f1eee2"],
    ["orange", "#e9973f", "#7a4312", "#7a4312", "1px #f1eee2"],
    ["tabby", "#a08a6c", "#3f3324", "#3f3324", "1px #f1eee2"],
    ["calico", "#1d1c1a", "#8a8676", "#b5b1a2", "0.7px #b5b1a2"],
    ["white", "#f8f6ef", "#8a8676", "#b5b1a2", "0.7px #b5b1a2"],
    ["blue", "#8090a0", "#3c4650", "#3c4650", "1px #f1eee2"],
  ])("dresses the %s coat", (id, tail, shut, whiskerOut, outline) => {
    const { target } = coatTarget();
    const coat = COATS[coatIndex(id)];
    applyCoat(target, coatIndex(id));
    const m = target.materials;
    expect(hex(m.tail.color)).toBe(tail);
    expect(hex(m.shut.color)).toBe(shut);
    expect(hex(m.whiskerOut.color)).toBe(whiskerOut);
    expect(hex(m.fur.color)).toBe(coat.fur);
    expect(hex(m.ear.color)).toBe(coat.fur);
    expect(hex(m.lid.color)).toBe(coat.fur);
    expect(hex(m.patch.color)).toBe(coat.patch);
    expect(hex(m.line.color)).toBe(coat.line);
    expect(hex(m.eye.color)).toBe(coat.eye);
    expect(hex(m.whisker.color)).toBe(coat.whisker);
    expect(hex(m.stripe.color)).toBe(coat.stripe);
    expect(hex(m.inner.color)).toBe(coat.inner);
    expect(hex(m.body.color)).toBe("#ffffff");
    expect(hex(m.pupil.color)).toBe("#0b0b0b");
    expect(hex(target.highlightColour)).toBe(coat.eye);
    for (const w of target.whiskers)
      expect(w.pivot.scale.toArray()).toEqual([0.78, 0.78, 0.78]);
    const [width, colour] = outline.split("px ");
    expect(target.setOutline).toHaveBeenCalledExactlyOnceWith(
      colour,
      Number(width),
    );
  });

  it("repaints from scratch, so a coat change leaves nothing behind", () => {
    const { target, fur } = coatTarget();
    applyCoat(target, coatIndex("calico"));
    const calicoBody = fur.body.calls.splice(0);
    fur.head.calls.length = 0;
    applyCoat(target, coatIndex("white"));
    applyCoat(target, coatIndex("calico"));
    const whiteThenCalico = fur.body.calls.splice(0);
    expect(whiteThenCalico.slice(0, 1)).toEqual([
      ["fillRect", "#f8f6ef", 0, 0, 256, 256],
    ]);
    expect(whiteThenCalico.slice(1)).toEqual(calicoBody);
  });

  it("marks both fur textures for upload", () => {
    const { target, fur } = coatTarget();
    const before = [fur.bodyFur.texture.version, fur.headFur.texture.version];
    applyCoat(target, 0);
    expect(fur.bodyFur.texture.version).toBe(before[0] + 1);
    expect(fur.headFur.texture.version).toBe(before[1] + 1);
  });
});
