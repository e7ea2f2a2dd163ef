// Where the model keyboard's keys and the model mouse lie, which paw plays
// which key, and how the props move for a left-handed mouse. The keyboard is
// turned toward the cat, so its `Backquote` end lies on the viewer's right.
import type { KeyboardModel } from "./keyboard";
import type { MouseModel } from "./mouse";

/** A front paw, named from the viewer: `L` is the cat's right paw. */
export type PawSide = "L" | "R";

export const KEYBOARD_METRICS = {
  /** The size of one key unit. */
  unit: 0.18,
  /** The z of the key rows' edge on the cat's side. */
  z0: 0.92,
} as const;

/** How far the keyboard's centre lies from x = 0, away from the mouse. */
export const keyboardOffsetX = 0.2825;

/** The mouse rests at (−MOUSE_HOME_X × handSign, 0, MOUSE_HOME_Z). */
export const MOUSE_HOME_X = 1.5125;
export const MOUSE_HOME_Z = 1.08;

export const KEY_COLOURS = {
  plain: "#fbfbf3",
  mod: "#e3dfce",
  accent: "#f2b25c",
} as const;

export interface KeySpec {
  code: string;
  width: number;
  label: string;
}

function key(code: string, label: string, width = 1): KeySpec {
  return { code, width, label };
}

const letters = (text: string): KeySpec[] =>
  [...text].map((letter) => key(`Key${letter}`, letter));

const digits = (text: string): KeySpec[] =>
  [...text].map((digit) => key(`Digit${digit}`, digit));

/**
 * Five rows of 15 units each, row 0 farthest from the cat, every row listed
 * from the key at the viewer's right.
 */
export const SCENE_KEY_ROWS: readonly (readonly KeySpec[])[] = [
  [
    key("Backquote", "\u0060"),
    ...digits("1234567890"),
    key("Minus", "-"),
    key("Equal", "="),
    key("Backspace", "⌫", 2),
  ],
  [
    key("Tab", "⇥", 1.5),
    ...letters("QWERTYUIOP"),
    key("BracketLeft", "["),
    key("BracketRight", "]"),
    key("Backslash", "\\", 1.5),
  ],
  [
    key("CapsLock", "⇪", 1.75),
    ...letters("ASDFGHJKL"),
    key("Semicolon", ";"),
    key("Quote", "'"),
    key("Enter", "⏎", 2.25),
  ],
  [
    key("ShiftLeft", "⇧", 2.25),
    ...letters("ZXCVBNM"),
    key("Comma", ","),
    key("Period", "."),
    key("Slash", "/"),
    key("ShiftRight", "⇧", 2.75),
  ],
  [
    key("ControlLeft", "⌃", 1.25),
    key("AltLeft", "⌥", 1.25),
    key("MetaLeft", "⌘", 1.25),
    key("Space", "space", 7.5),
    key("MetaRight", "⌘", 1.25),
    key("AltRight", "⌥", 1.25),
    key("ControlRight", "⌃", 1.25),
  ],
];

/** The resting colour of a key cap. */
export function keyColour(spec: KeySpec): string {
  if (spec.code === "Enter" || spec.code === "Backquote") {
    return KEY_COLOURS.accent;
  }
  if (
    (spec.width > 1 && spec.code !== "Space") ||
    /^(Alt|Meta|Control)/.test(spec.code)
  ) {
    return KEY_COLOURS.mod;
  }
  return KEY_COLOURS.plain;
}

/** The keys of the keyboard's left half, which the cat plays with paw `R`. */
export const LEFT_HALF_KEYS: ReadonlySet<string> = new Set([
  "Escape",
  "F1",
  "F2",
  "F3",
  "F4",
  "F5",
  "Backquote",
  "Digit1",
  "Digit2",
  "Digit3",
  "Digit4",
  "Digit5",
  "Tab",
  "KeyQ",
  "KeyW",
  "KeyE",
  "KeyR",
  "KeyT",
  "CapsLock",
  "KeyA",
  "KeyS",
  "KeyD",
  "KeyF",
  "KeyG",
  "ShiftLeft",
  "KeyZ",
  "KeyX",
  "KeyC",
  "KeyV",
  "KeyB",
  "ControlLeft",
  "AltLeft",
  "MetaLeft",
]);

/** The paw that plays a key code; any text that is no key code goes to `L`. */
export function pawForKey(code: string): PawSide {
  return LEFT_HALF_KEYS.has(code) ? "R" : "L";
}

/** A key cap's place on the keyboard, before any mesh exists. */
export interface KeyPlacement extends KeySpec {
  row: number;
  base: string;
  /** x of the cap's centre relative to the keyboard's centre. */
  ox: number;
  /** World x of the cap's centre for the given handedness. */
  x: number;
  /** World z of the cap's row. */
  z: number;
}

/** The keyboard centre's x for a mouse on the given hand (+1 right, −1 left). */
export function keyboardCentreX(handSign: number): number {
  return keyboardOffsetX * handSign;
}

/** Lays out every key cap in table order, row by row without gaps. */
export function layoutKeys(handSign: number): KeyPlacement[] {
  const { unit, z0 } = KEYBOARD_METRICS;
  const placements: KeyPlacement[] = [];
  SCENE_KEY_ROWS.forEach((row, r) => {
    let n = 0;
    for (const spec of row) {
      const ox = (7.5 - (n + spec.width / 2)) * unit;
      placements.push({
        ...spec,
        row: r,
        base: keyColour(spec),
        ox,
        x: keyboardCentreX(handSign) + ox,
        z: z0 + (4.5 - r) * unit,
      });
      n += spec.width;
    }
  });
  return placements;
}

/** The props whose layout depends on the hand that holds the mouse. */
export interface Desk {
  keyboard: KeyboardModel;
  mouse: MouseModel;
  /** +1 with a right-handed mouse, −1 with a left-handed one. */
  handSign: 1 | -1;
  /** The paw that serves the mouse. */
  mousePaw: PawSide;
}

/** Puts the built keyboard and mouse together in the right-handed layout. */
export function createDesk(keyboard: KeyboardModel, mouse: MouseModel): Desk {
  return { keyboard, mouse, handSign: 1, mousePaw: "L" };
}

/**
 * Moves the keyboard and the mouse's resting point for a left-handed (true)
 * or right-handed (false) mouse; the mouse group follows on its next frame.
 */
export function setLeftHanded(desk: Desk, on: boolean): void {
  desk.handSign = on ? -1 : 1;
  desk.mousePaw = on ? "R" : "L";
  const centre = keyboardCentreX(desk.handSign);
  desk.keyboard.keyboardMesh.position.x = centre;
  for (const sceneKey of desk.keyboard.keys) {
    sceneKey.x = centre + sceneKey.ox;
  }
  desk.mouse.mouseHome.x = -MOUSE_HOME_X * desk.handSign;
}
