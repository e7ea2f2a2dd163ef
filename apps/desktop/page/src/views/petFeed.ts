// What the pet view hands the scene: options from the preferences in force and the held input of
// the latest snapshot. One feed lives for one mount of the view.
import { invoke } from "../bridge";
import {
  DEFAULT_PREFERENCES,
  clearSnapshot,
  emptySnapshot,
  type PageSnapshot,
  type Preferences,
} from "../models";
import type { PetScene } from "../scene";
import { stringsFor } from "../strings";
import { sceneOptionsFor } from "./sceneOptions";

/** Where the feed shows what the user sees of it. */
export interface PetFeedOutput {
  showPreferences(preferences: Readonly<Preferences>): void;
  showSecureInput(secure: boolean): void;
}

export interface PetFeed {
  /** The preferences in force, for handlers that run later. */
  readonly preferences: Readonly<Preferences>;
  /** Takes a new record: draws it, re-applies the scene options and, inside the program, sends the menu texts. */
  applyPreferences(preferences: Readonly<Preferences>): void;
  /** Uses a record for the scene only, without drawing it or telling the back end. */
  previewPreferences(preferences: Readonly<Preferences>): void;
  /** Makes `snapshot` the held input; the one it replaces is emptied. */
  applySnapshot(snapshot: PageSnapshot): void;
  /** Releases every held key and button. */
  clearInput(): void;
  /** Empties the current snapshot, so no held key outlives the view. */
  release(): void;
}

export function createPetFeed(
  scene: PetScene,
  output: PetFeedOutput,
  inShell: boolean,
): PetFeed {
  let preferences: Readonly<Preferences> = DEFAULT_PREFERENCES;
  let snapshot = emptySnapshot();
  let optionsSecure = false;

  const applySceneOptions = () =>
    scene.setOptions(sceneOptionsFor(preferences, optionsSecure, !inShell));

  const applySnapshot = (next: PageSnapshot) => {
    clearSnapshot(snapshot);
    snapshot = next;
    output.showSecureInput(next.secure);
    if (next.secure !== optionsSecure) {
      optionsSecure = next.secure;
      applySceneOptions();
    }
    scene.setInput(next.keys, next.buttons);
  };

  applySceneOptions();

  return {
    get preferences() {
      return preferences;
    },
    applyPreferences(next) {
      preferences = next;
      output.showPreferences(next);
      applySceneOptions();
      if (inShell) {
        const labels = { ...stringsFor(next.language).menu };
        invoke("set_menu_labels", { labels }).catch(() => undefined);
      }
    },
    previewPreferences(next) {
      preferences = next;
      applySceneOptions();
    },
    applySnapshot,
    clearInput() {
      applySnapshot(emptySnapshot());
      scene.clear();
    },
    release() {
      clearSnapshot(snapshot);
    },
  };
}
