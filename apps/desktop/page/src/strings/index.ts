// The page's texts in eight languages and the choice of one of them from the user's preference and
// the system's preferred languages. The choice is made anew at every use; nothing is cached.

import { de } from "./de";
import { en } from "./en";
import { es } from "./es";
import { fr } from "./fr";
import { ja } from "./ja";
import { ko } from "./ko";
import type { Language, StringTable } from "./types";
import { zhCN } from "./zh-CN";
import { zhTW } from "./zh-TW";

export type { Language, StringTable } from "./types";

/** Each language's own name, in the fixed order of the settings view's list. */
export const LANGUAGE_NAMES: Readonly<Record<Language, string>> = Object.freeze(
  {
    "zh-CN": "简体中文",
    "zh-TW": "繁體中文",
    en: "English",
    ja: "日本語",
    ko: "한국어",
    es: "Español",
    fr: "Français",
    de: "Deutsch",
  },
);

/** The language codes in the order of `LANGUAGE_NAMES`. */
export const LANGUAGES = Object.freeze(
  Object.keys(LANGUAGE_NAMES) as Language[],
) as readonly Language[];

export const STRINGS: Readonly<Record<Language, StringTable>> = Object.freeze({
  "zh-CN": zhCN,
  "zh-TW": zhTW,
  en,
  ja,
  ko,
  es,
  fr,
  de,
});

/** Exactly one of the eight codes, compared with its case. */
export function isLanguage(value: unknown): value is Language {
  return typeof value === "string" && LANGUAGES.includes(value as Language);
}

const TRADITIONAL_CHINESE_MARKERS = ["hant", "-tw", "-hk", "-mo"];

function systemLanguages(): readonly string[] {
  if (typeof navigator === "undefined") return [];
  if (navigator.languages && navigator.languages.length > 0) {
    return navigator.languages;
  }
  return navigator.language ? [navigator.language] : [];
}

/**
 * The first supported language of a list of language tags (by default the system's preferred
 * languages). A Chinese tag always ends the search; with no match the result is English.
 */
export function detectLanguage(
  tags: readonly string[] = systemLanguages(),
): Language {
  for (const tag of tags) {
    if (typeof tag !== "string") continue;
    const lower = tag.toLowerCase();
    if (lower.startsWith("zh")) {
      return TRADITIONAL_CHINESE_MARKERS.some((marker) =>
        lower.includes(marker),
      )
        ? "zh-TW"
        : "zh-CN";
    }
    const primary = lower.split("-", 1)[0];
    if (isLanguage(primary)) return primary;
  }
  return "en";
}

/** The preference's language when it names one of the eight, otherwise the detected one. */
export function resolveLanguage(
  language?: string | null,
  tags?: readonly string[],
): Language {
  return isLanguage(language) ? language : detectLanguage(tags);
}

/** The table of the language chosen for the preference value (or for none). */
export function stringsFor(language?: string | null): StringTable {
  return STRINGS[resolveLanguage(language)];
}
