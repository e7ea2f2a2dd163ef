import { describe, expect, it } from "vitest";
import {
  KEY_COLOURS,
  LEFT_HALF_KEYS,
  SCENE_KEY_ROWS,
  layoutKeys,
  pawForKey,
} from "./layout";

describe("layoutKeys", () => {
  const right = layoutKeys(1);
  const at = (code: string) => right.find((k) => k.code === code)!;

  it("gives every row 15 units and 60 caps in all", () => {
    for (const row of SCENE_KEY_ROWS) {
      expect(row.reduce((sum, k) => sum + k.width, 0)).toBe(15);
    }
    expect(right).toHaveLength(60);
    expect(new Set(right.map((k) => k.code)).size).toBe(60);
  });

  it.each([
    ["Backquote", 1.5425, 1.73],
    ["Backspace", -0.8875, 1.73],
    ["Tab", 1.4975, 1.55],
    ["KeyA", 1.2275, 1.37],
    ["ShiftRight", -0.82, 1.19],
    ["Space", 0.2825, 1.01],
  ])("puts %s at x %f, z %f", (code, x, z) => {
    expect(at(code).x).toBeCloseTo(x, 10);
    expect(at(code).z).toBeCloseTo(z, 10);
  });

  it("spans the same x range in every row", () => {
    for (let r = 0; r < 5; r++) {
      const row = right.filter((k) => k.row === r);
      const first = row[0];
      const last = row[row.length - 1];
      expect(first.x + (first.width * 0.18) / 2).toBeCloseTo(1.6325, 10);
      expect(last.x - (last.width * 0.18) / 2).toBeCloseTo(-1.0675, 10);
    }
  });

  it("mirrors only the keyboard's centre for a left-handed mouse", () => {
    const left = layoutKeys(-1);
    left.forEach((k, i) => {
      expect(k.ox).toBe(right[i].ox);
      expect(k.x).toBeCloseTo(right[i].x - 0.565, 10);
    });
  });

  it("colours 2 accent, 12 modifier and 46 plain keys", () => {
    const count = (colour: string) =>
      right.filter((k) => k.base === colour).map((k) => k.code);
    expect(count(KEY_COLOURS.accent)).toEqual(["Backquote", "Enter"]);
    expect(count(KEY_COLOURS.mod).sort()).toEqual(
      [
        "Backspace",
        "Tab",
        "Backslash",
        "CapsLock",
        "ShiftLeft",
        "ShiftRight",
        "ControlLeft",
        "ControlRight",
        "AltLeft",
        "AltRight",
        "MetaLeft",
        "MetaRight",
      ].sort(),
    );
    expect(count(KEY_COLOURS.plain)).toHaveLength(46);
    expect(at("Space").base).toBe(KEY_COLOURS.plain);
  });
});

describe("pawForKey", () => {
  it.each([
    ["KeyG", "R"],
    ["KeyH", "L"],
    ["Escape", "R"],
    ["F5", "R"],
    ["F6", "L"],
    ["ShiftLeft", "R"],
    ["ShiftRight", "L"],
    ["Space", "L"],
    ["Backquote", "R"],
    ["Digit6", "L"],
    ["not a key", "L"],
    ["", "L"],
  ])("gives %s to paw %s", (code, paw) => {
    expect(pawForKey(code)).toBe(paw);
  });

  it("plays the left half with 33 keys, all on the viewer's right", () => {
    expect(LEFT_HALF_KEYS.size).toBe(33);
    for (const k of layoutKeys(1)) {
      if (LEFT_HALF_KEYS.has(k.code)) expect(k.x).toBeGreaterThan(0.2825);
    }
  });
});
