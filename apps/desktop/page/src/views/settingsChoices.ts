// The entries of the settings view's four lists and which entry shows a stored value.
import { COAT_IDS, type CoatId } from "../models";
import { isLanguage, type Language } from "../strings";

/** Window sizes, in the order of the string table's `sizes` names. */
export const SIZE_CHOICES = [0.7, 0.85, 1, 1.25, 1.5] as const;

/** Minutes without activity before the cat falls asleep. */
export const SLEEP_CHOICES = [1, 3, 5, 10, 30] as const;

/** The list entry for a stored number; a number the list lacks shows the first entry. */
export function shownNumber(choices: readonly number[], value: number): number {
  return choices.includes(value) ? value : choices[0];
}

/** The language entry for a stored `language`: one of the eight codes, otherwise "auto". */
export function shownLanguage(language: string): Language | "auto" {
  return isLanguage(language) ? language : "auto";
}

/** The coat entry for a stored `coatId`: one of the six, otherwise the first coat. */
export function shownCoat(coatId: string): CoatId {
  return (COAT_IDS as readonly string[]).includes(coatId)
    ? (coatId as CoatId)
    : COAT_IDS[0];
}
