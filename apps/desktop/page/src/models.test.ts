import { describe, expect, it } from "vitest";
import {
  COAT_IDS,
  DEFAULT_PREFERENCES,
  KNOWN_KEY_CODES,
  clearSnapshot,
  emptySnapshot,
  filterSnapshot,
  readPreferences,
  readView,
  type Preferences,
} from "./models";

const consenting: Preferences = {
  ...DEFAULT_PREFERENCES,
  highlightConsent: true,
};

describe("DEFAULT_PREFERENCES", () => {
  it("holds the twelve defaults in order", () => {
    expect(Object.entries(DEFAULT_PREFERENCES)).toEqual([
      ["privacyMode", false],
      ["showKeyboard", true],
      ["showMouse", true],
      ["highlightConsent", false],
      ["noticeSeen", false],
      ["privacyShortcut", "CommandOrControl+Alt+P"],
      ["coat", 0],
      ["coatId", "tuxedo"],
      ["scale", 1],
      ["sleepMinutes", 5],
      ["language", "auto"],
      ["leftHandedMouse", false],
    ]);
    expect(Object.isFrozen(DEFAULT_PREFERENCES)).toBe(true);
  });
});

describe("KNOWN_KEY_CODES and COAT_IDS", () => {
  it("knows exactly the 78 key codes", () => {
    expect(KNOWN_KEY_CODES.size).toBe(78);
    for (const code of [
      "KeyA",
      "KeyZ",
      "Digit0",
      "Digit9",
      "F1",
      "F12",
      "Space",
      "Slash",
    ]) {
      expect(KNOWN_KEY_CODES.has(code), code).toBe(true);
    }
    for (const code of ["F13", "Numpad1", "keya", "IntlBackslash", "Fn"]) {
      expect(KNOWN_KEY_CODES.has(code), code).toBe(false);
    }
  });

  it("lists the six coats in order", () => {
    expect(COAT_IDS).toEqual([
      "tuxedo",
      "orange",
      "tabby",
      "calico",
      "white",
      "blue",
    ]);
  });
});

describe("filterSnapshot", () => {
  it("passes nothing in privacy mode, not even the secure flag", () => {
    const result = filterSnapshot(
      { keys: ["KeyA"], buttons: ["left"], secure: true },
      { ...consenting, privacyMode: true },
    );
    expect([...result.keys]).toEqual([]);
    expect([...result.buttons]).toEqual([]);
    expect(result.secure).toBe(false);
  });

  it("keeps known keys once each, in the payload's order", () => {
    const result = filterSnapshot(
      {
        keys: ["KeyA", "Numpad1", "KeyA", "F13", "Space"],
        buttons: [],
        secure: false,
      },
      consenting,
    );
    expect([...result.keys]).toEqual(["KeyA", "Space"]);
  });

  it.each([
    ["without consent", DEFAULT_PREFERENCES],
    ["with the keyboard hidden", { ...consenting, showKeyboard: false }],
  ])("passes no keys %s, but still the buttons", (_, preferences) => {
    const result = filterSnapshot(
      { keys: ["KeyA"], buttons: ["right"], secure: false },
      preferences,
    );
    expect([...result.keys]).toEqual([]);
    expect([...result.buttons]).toEqual(["right"]);
  });

  it("passes no keys during secure input, but the buttons and the flag", () => {
    const result = filterSnapshot(
      { keys: ["KeyA"], buttons: ["left", "middle"], secure: true },
      consenting,
    );
    expect([...result.keys]).toEqual([]);
    expect([...result.buttons]).toEqual(["left", "middle"]);
    expect(result.secure).toBe(true);
  });

  it("passes no buttons with the mouse hidden", () => {
    const result = filterSnapshot(
      { keys: ["KeyA"], buttons: ["left"], secure: false },
      { ...consenting, showMouse: false },
    );
    expect([...result.buttons]).toEqual([]);
    expect([...result.keys]).toEqual(["KeyA"]);
  });

  it("keeps only the three button names, once each", () => {
    const result = filterSnapshot(
      { keys: [], buttons: ["left", "back", "left", "right"], secure: false },
      DEFAULT_PREFERENCES,
    );
    expect([...result.buttons]).toEqual(["left", "right"]);
  });

  it.each([
    ["without keys", { buttons: ["left"], secure: false }],
    [
      "with keys that are not a list",
      { keys: "KeyA", buttons: ["left"], secure: false },
    ],
    [
      "with keys that are an object",
      { keys: { 0: "KeyA" }, buttons: ["left"] },
    ],
  ])("copes with a payload %s", (_, payload) => {
    const result = filterSnapshot(payload, consenting);
    expect([...result.keys]).toEqual([]);
    expect([...result.buttons]).toEqual(["left"]);
    expect(result.secure).toBe(false);
  });

  it.each([[null], [undefined], ["Left"], [42], [[]]])(
    "gives an empty snapshot for the payload %j",
    (payload) => {
      const result = filterSnapshot(payload, consenting);
      expect(result.keys.size + result.buttons.size).toBe(0);
      expect(result.secure).toBe(false);
    },
  );

  it("counts only the JSON value true as secure", () => {
    expect(
      filterSnapshot({ keys: [], buttons: [], secure: "true" }, consenting)
        .secure,
    ).toBe(false);
    expect(
      filterSnapshot({ keys: [], buttons: [], secure: 1 }, consenting).secure,
    ).toBe(false);
  });

  it("shares no set with the payload or with an earlier result", () => {
    const payload = { keys: ["KeyA"], buttons: ["left"], secure: false };
    const first = filterSnapshot(payload, consenting);
    const second = filterSnapshot(payload, consenting);
    expect(first.keys).not.toBe(second.keys);
    expect(first.buttons).not.toBe(second.buttons);
    clearSnapshot(first);
    expect([...second.keys]).toEqual(["KeyA"]);
    expect(payload.keys).toEqual(["KeyA"]);
  });
});

describe("emptySnapshot and clearSnapshot", () => {
  it("makes a new record with new sets on every call", () => {
    const a = emptySnapshot();
    const b = emptySnapshot();
    expect(a).not.toBe(b);
    expect(a.keys).not.toBe(b.keys);
    expect(a.buttons).not.toBe(b.buttons);
    expect(a).toEqual({ keys: new Set(), buttons: new Set(), secure: false });
    a.keys.add("KeyA");
    expect(b.keys.size).toBe(0);
  });

  it("empties keys and buttons in place and leaves secure alone", () => {
    const snapshot = filterSnapshot(
      { keys: [], buttons: ["left"], secure: true },
      DEFAULT_PREFERENCES,
    );
    snapshot.keys.add("KeyB");
    const { keys, buttons } = snapshot;
    clearSnapshot(snapshot);
    expect(snapshot.keys).toBe(keys);
    expect(snapshot.buttons).toBe(buttons);
    expect(keys.size + buttons.size).toBe(0);
    expect(snapshot.secure).toBe(true);
  });
});

describe("readPreferences and readView", () => {
  const stored: Preferences = {
    ...DEFAULT_PREFERENCES,
    language: "ja",
    scale: 1.25,
    privacyShortcut: "Alt+K",
  };
  const { coatId: _, ...withoutCoat } = stored;

  it("take exactly the twelve keys, in their order, and nothing else", () => {
    const read = readPreferences({ extra: 1, ...stored, other: "x" });
    expect(Object.entries(read!)).toEqual(Object.entries(stored));
    expect(
      readView({ more: [], preferences: stored, shortcutAvailable: false }),
    ).toEqual({ preferences: stored, shortcutAvailable: false });
  });

  it.each([
    ["null", null],
    ["a text", "ja"],
    ["a list", [stored]],
    ["a view", { preferences: stored, shortcutAvailable: true }],
    ["a record without a key", withoutCoat],
    ["a text for a number", { ...stored, scale: "1.25" }],
    ["null for a flag", { ...stored, privacyMode: null }],
    ["a number for a text", { ...stored, language: 1 }],
  ])("refuse %s as preferences", (_, value) => {
    expect(readPreferences(value)).toBeNull();
    expect(
      readView({ preferences: value, shortcutAvailable: true }),
    ).toBeNull();
  });

  it.each([
    ["null", null],
    ["a bare record", stored],
    ["no availability", { preferences: stored }],
    [
      "a text for the availability",
      { preferences: stored, shortcutAvailable: "yes" },
    ],
  ])("refuse %s as a view", (_, value) => {
    expect(readView(value)).toBeNull();
  });
});
