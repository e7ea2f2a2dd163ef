import type { Preferences } from "../models";
import type { SceneOptions } from "../scene";

/**
 * What the scene is told of the preferences. Inside the desktop program held keys are followed
 * only with the user's consent, the keyboard shown, no privacy mode and no secure input; the
 * stand-alone preview only sees the page's own keys, so there privacy mode alone turns it off.
 */
export function sceneOptionsFor(
  preferences: Readonly<Preferences>,
  secure: boolean,
  preview: boolean,
): SceneOptions {
  return {
    showKeyboard: preferences.showKeyboard,
    showMouse: preferences.showMouse,
    leftMouse: preferences.leftHandedMouse,
    coat: preferences.coatId,
    sleepMinutes: preferences.sleepMinutes,
    followKeys: preview
      ? !preferences.privacyMode
      : preferences.highlightConsent &&
        preferences.showKeyboard &&
        !preferences.privacyMode &&
        !secure,
  };
}
