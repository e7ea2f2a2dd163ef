// Records shared by the three views: the user's choices, what the back end replies, and the page's
// own form of held input with the filter that decides what of it the pet may show.

export type Button = "left" | "right" | "middle";

/** Capture status answered by `start_input`. */
export type InputStatus =
  "disabled" | "listening" | "permissionRequired" | "unavailable";

/** States reported by the pet scene. */
export type PetState = "idle" | "typing" | "mouse" | "petting" | "sleeping";

export const COAT_IDS = [
  "tuxedo",
  "orange",
  "tabby",
  "calico",
  "white",
  "blue",
] as const;

export type CoatId = (typeof COAT_IDS)[number];

/** The user's choices, as the back end stores and normalises them. */
export interface Preferences {
  privacyMode: boolean;
  showKeyboard: boolean;
  showMouse: boolean;
  highlightConsent: boolean;
  noticeSeen: boolean;
  privacyShortcut: string;
  coat: number;
  coatId: string;
  scale: number;
  sleepMinutes: number;
  language: string;
  leftHandedMouse: boolean;
}

/** Reply of `get_preferences` and `set_preferences`. */
export interface View {
  preferences: Preferences;
  shortcutAvailable: boolean;
}

/** The localized menu texts and window titles sent with `set_menu_labels`. */
export interface MenuLabels {
  toggle: string;
  privacy: string;
  settings: string;
  guide: string;
  debug: string;
  quit: string;
  settingsTitle: string;
  guideTitle: string;
}

/** Payload of `props:state`: held input as the back end reports it. */
export interface Snapshot {
  keys: string[];
  buttons: Button[];
  secure: boolean;
}

/** The page's form of held input: sets in order of first insertion. */
export interface PageSnapshot {
  keys: Set<string>;
  buttons: Set<Button>;
  secure: boolean;
}

// Same keys, order and values as the back end's defaults.
export const DEFAULT_PREFERENCES: Readonly<Preferences> = Object.freeze({
  privacyMode: false,
  showKeyboard: true,
  showMouse: true,
  highlightConsent: false,
  noticeSeen: false,
  privacyShortcut: "CommandOrControl+Alt+P",
  coat: 0,
  coatId: "tuxedo",
  scale: 1.0,
  sleepMinutes: 5,
  language: "auto",
  leftHandedMouse: false,
});

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

/**
 * The `Preferences` record in a value that came from the back end: exactly the twelve keys, in
 * their order, each of its own type; keys it does not know are left behind, so they never travel
 * back in a save. Null when a key is missing or of another type.
 */
export function readPreferences(value: unknown): Preferences | null {
  if (!isRecord(value)) return null;
  const record: Record<string, unknown> = {};
  for (const [key, standard] of Object.entries(DEFAULT_PREFERENCES)) {
    if (typeof value[key] !== typeof standard) return null;
    record[key] = value[key];
  }
  return record as unknown as Preferences;
}

/** The `View` in a reply of the back end, its record read as by `readPreferences`; null when it is none. */
export function readView(value: unknown): View | null {
  if (!isRecord(value) || typeof value.shortcutAvailable !== "boolean") {
    return null;
  }
  const preferences = readPreferences(value.preferences);
  return (
    preferences && { preferences, shortcutAvailable: value.shortcutAvailable }
  );
}

function range(prefix: string, from: number, to: number): string[] {
  const codes: string[] = [];
  for (let n = from; n <= to; n += 1) codes.push(`${prefix}${n}`);
  return codes;
}

const LETTER_KEYS = Array.from("ABCDEFGHIJKLMNOPQRSTUVWXYZ", (c) => `Key${c}`);

/** The 78 physical key codes the back end can report; the same set as its key identifiers. */
export const KNOWN_KEY_CODES: ReadonlySet<string> = new Set([
  ...LETTER_KEYS,
  ...range("Digit", 0, 9),
  ...range("F", 1, 12),
  "ShiftLeft",
  "ShiftRight",
  "ControlLeft",
  "ControlRight",
  "AltLeft",
  "AltRight",
  "MetaLeft",
  "MetaRight",
  "ArrowUp",
  "ArrowDown",
  "ArrowLeft",
  "ArrowRight",
  "Delete",
  "Escape",
  "Tab",
  "CapsLock",
  "Space",
  "Enter",
  "Backspace",
  "Backquote",
  "Minus",
  "Equal",
  "BracketLeft",
  "BracketRight",
  "Backslash",
  "Semicolon",
  "Quote",
  "Comma",
  "Period",
  "Slash",
]);

const BUTTONS: ReadonlySet<string> = new Set<Button>([
  "left",
  "right",
  "middle",
]);

function isButton(value: unknown): value is Button {
  return typeof value === "string" && BUTTONS.has(value);
}

function isKnownKey(value: unknown): value is string {
  return typeof value === "string" && KNOWN_KEY_CODES.has(value);
}

export function emptySnapshot(): PageSnapshot {
  return { keys: new Set(), buttons: new Set(), secure: false };
}

function field(payload: unknown, name: keyof Snapshot): unknown {
  return isRecord(payload) ? payload[name] : undefined;
}

/**
 * What of a `props:state` payload the pet may show under the given preferences. The payload comes
 * straight from an event, so missing or malformed fields count as empty. The result shares no set
 * with anything else.
 */
export function filterSnapshot(
  payload: unknown,
  preferences: Readonly<Preferences>,
): PageSnapshot {
  const result = emptySnapshot();
  if (preferences.privacyMode) return result;

  result.secure = field(payload, "secure") === true;

  const keys = field(payload, "keys");
  if (
    !result.secure &&
    preferences.highlightConsent &&
    preferences.showKeyboard &&
    Array.isArray(keys)
  ) {
    for (const key of keys) if (isKnownKey(key)) result.keys.add(key);
  }

  const buttons = field(payload, "buttons");
  if (preferences.showMouse && Array.isArray(buttons)) {
    for (const button of buttons)
      if (isButton(button)) result.buttons.add(button);
  }
  return result;
}

/** Empties the held keys and buttons in place; `secure` stays. */
export function clearSnapshot(snapshot: PageSnapshot): void {
  snapshot.keys.clear();
  snapshot.buttons.clear();
}
