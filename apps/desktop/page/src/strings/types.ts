import type { MenuLabels, PetState } from "../models";

/** The eight languages of the page, in the order the settings view lists them. */
export type Language =
  "zh-CN" | "zh-TW" | "en" | "ja" | "ko" | "es" | "fr" | "de";

type Texts<K extends string> = { readonly [key in K]: string };

/** One language's texts: 70 keys in five groups, the same in every language. */
export interface StringTable {
  /** Sent whole as the native menu's texts and window titles. */
  readonly menu: Readonly<MenuLabels>;
  /** Coat names, index-aligned with `COAT_IDS`. */
  readonly coats: readonly [string, string, string, string, string, string];
  readonly pet: Texts<
    "aria" | "privacy" | "secure" | "loadError" | "noGraphics" | "dragError"
  > & { readonly states: Texts<PetState> };
  readonly settings: Texts<
    | "eyebrow"
    | "title"
    | "language"
    | "auto"
    | "coat"
    | "size"
    | "sleepAfter"
    | "moveHelp"
    | "consentTitle"
    | "consentRisk"
    | "consentSecure"
    | "consentYes"
    | "consentNo"
    | "privacyMode"
    | "showKeyboard"
    | "showMouse"
    | "leftMouse"
    | "shortcut"
    | "shortcutHelp"
    | "saveShortcut"
    | "shortcutFailed"
    | "shortcutUnavailable"
    | "secureQuestion"
    | "secureAnswer"
    | "footnote"
    | "saved"
    | "saveFailed"
    | "unavailable"
  > & {
    /** Names of the sizes 0.7, 0.85, 1, 1.25 and 1.5. */
    readonly sizes: readonly [string, string, string, string, string];
    /** A whole number of minutes with the language's unit. */
    readonly minutes: (count: number) => string;
  };
  readonly guide: Texts<
    | "eyebrow"
    | "title"
    | "introMac"
    | "introOther"
    | "mac"
    | "linux"
    | "windows"
    | "open"
    | "recheck"
    | "later"
    | "openSettings"
    | "menuHint"
    | "opened"
    | "openManually"
    | "listening"
    | "notYet"
    | "cannotStart"
    | "closeWindow"
    | "footer"
  > & { readonly points: readonly [string, string, string] };
}
