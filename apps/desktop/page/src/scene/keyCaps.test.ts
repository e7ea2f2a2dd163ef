import { Color, Group } from "three";
import type { BufferAttribute } from "three";
import { describe, expect, it } from "vitest";
import { KEY_DOWN_Y, KEY_REST_Y, buildKeyboard } from "./keyboard";
import { createKeyCapStep } from "./keyCaps";
import { capBounds } from "./testFixtures";

function fixture() {
  const keyboard = buildKeyboard(new Group());
  keyboard.highlightColour.set("#ff2020");
  const step = createKeyCapStep(keyboard);
  const geometry = keyboard.keyboardMesh.geometry;
  const position = geometry.getAttribute("position") as BufferAttribute;
  const colour = geometry.getAttribute("color") as BufferAttribute;
  const snapshot = () => [
    Float32Array.from(position.array),
    Float32Array.from(colour.array),
  ];
  /** The vertices whose position or colour differ from a snapshot: first and last. */
  const changedSince = (before: Float32Array[]) => {
    let first = -1;
    let last = -1;
    [position, colour].forEach((attribute, n) => {
      for (let i = 0; i < attribute.array.length; i++) {
        if (attribute.array[i] === before[n][i]) continue;
        const vertex = Math.floor(i / 3);
        if (first < 0 || vertex < first) first = vertex;
        last = Math.max(last, vertex);
      }
    });
    return { first, last };
  };
  /** The colour of a cap's vertices, or null when they differ. */
  const capColour = (code: string) => {
    const key = keyboard.keyMap.get(code)!;
    const end = key.firstVertex + key.vertexCount;
    const first = [
      colour.getX(key.firstVertex),
      colour.getY(key.firstVertex),
      colour.getZ(key.firstVertex),
    ];
    for (let i = key.firstVertex; i < end; i++) {
      const here = [colour.getX(i), colour.getY(i), colour.getZ(i)];
      if (here.join() !== first.join()) return null;
    }
    return first;
  };
  return {
    keyboard,
    step,
    position,
    colour,
    snapshot,
    changedSince,
    capColour,
  };
}

const asDrawn = (c: Color) => c.toArray().map(Math.fround);

describe("key caps in the merged keyboard", () => {
  it("sinks and lights a held cap alone, fades it once released, and brings back the built keyboard exactly", () => {
    const f = fixture();
    const built = f.snapshot();
    const key = f.keyboard.keyMap.get("KeyF")!;
    const highlight = asDrawn(f.keyboard.highlightColour);
    const half = asDrawn(
      key.base.clone().lerp(f.keyboard.highlightColour, 0.5),
    );

    const cases: {
      what: string;
      down: boolean;
      glow: number;
      step: number;
      top: number;
      colour: number[];
    }[] = [
      {
        what: "held",
        down: true,
        glow: 1,
        step: 0.1,
        top: KEY_DOWN_Y + 0.045,
        colour: highlight,
      },
      {
        what: "released",
        down: false,
        glow: 1,
        step: 0.1,
        top: KEY_REST_Y + 0.045,
        colour: half,
      },
      {
        what: "faded",
        down: false,
        glow: 0.5,
        step: 0.1,
        top: KEY_REST_Y + 0.045,
        colour: asDrawn(key.base),
      },
    ];
    for (let round = 0; round < 3; round++) {
      for (const c of cases) {
        key.down = c.down;
        key.glow = c.glow;
        f.step(0, c.step, -1_000_000);
        expect(capBounds(f.keyboard, key).max.y, c.what).toBeCloseTo(c.top, 6);
        expect(f.capColour("KeyF"), c.what).toEqual(c.colour);
        // every other cap and the slab stay as built
        const changed = f.changedSince(built);
        const end = key.firstVertex + key.vertexCount;
        const inside =
          changed.first < 0 ||
          (changed.first >= key.firstVertex && changed.last < end);
        expect(inside, `${c.what}: ${changed.first}–${changed.last}`).toBe(
          true,
        );
      }
    }
    expect(f.changedSince(built)).toEqual({ first: -1, last: -1 });
  });

  it("uploads only the caps that changed, and nothing on a frame without change", () => {
    const f = fixture();
    f.step(0, 0.016, -1_000_000);
    const versions = () => [f.position.version, f.colour.version];
    const before = versions();
    f.step(0, 0.016, -1_000_000);
    expect(versions()).toEqual(before);

    const key = f.keyboard.keyMap.get("KeyJ")!;
    key.down = true;
    key.glow = 1;
    f.step(0, 0.016, -1_000_000);
    expect(versions()).toEqual([before[0] + 1, before[1] + 1]);
    for (const attribute of [f.position, f.colour]) {
      expect(attribute.updateRange).toEqual({
        offset: key.firstVertex * 3,
        count: key.vertexCount * 3,
      });
    }
  });

  it("dips the keyboard at a landing and lets it recover", () => {
    const f = fixture();
    f.step(1000, 0.016, 1000);
    expect(f.keyboard.keyboardGroup.position.y).toBeCloseTo(-0.03, 10);
    f.step(1500, 0.016, 1000);
    expect(f.keyboard.keyboardGroup.position.y).toBeGreaterThan(-0.0001);
  });
});
