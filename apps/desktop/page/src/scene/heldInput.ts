// Held keys and mouse buttons as the caller reports them, turned into key
// presses and releases in the scene, and the watchdog that lets go of input
// held implausibly long (a release the scene never heard of).
import { noteInput } from "./anim";
import type { AnimState } from "./anim";

/** The longest a key or a button counts as held without a release. */
export const STUCK_MS = 1400;

export interface KeyPresses {
  keyDown(code: string, time: number): void;
  keyUp(code: string): void;
}

export interface HeldInput {
  setInput(keys: ReadonlySet<string>, buttons: ReadonlySet<string>): void;
  /** Lets go of every key and button; not input, so the cat sleeps on. */
  clear(): void;
  /** Lets go of every key, as when keys are no longer followed. */
  releaseKeys(): void;
  /** Whether the latest report held any key. */
  keysReported(): boolean;
  /** Releases keys and the mouse held longer than `STUCK_MS`. */
  watchdog(): void;
}

export function createHeldInput(
  anim: AnimState,
  presses: KeyPresses,
  clock: () => number,
): HeldInput {
  const inputKeys = new Set<string>();
  const keySince = new Map<string, number>();
  let buttonCount = 0;
  let buttonsSince = 0;

  function releaseKeys(): void {
    for (const code of anim.down.keys()) presses.keyUp(code);
    inputKeys.clear();
    keySince.clear();
  }

  return {
    setInput(keys, buttons) {
      const now = clock();
      // Releases first, so a report that swaps one key for another lifts
      // the old key before the new strike.
      for (const code of inputKeys) {
        if (keys.has(code)) continue;
        presses.keyUp(code);
        keySince.delete(code);
      }
      for (const code of keys) {
        if (inputKeys.has(code)) continue;
        presses.keyDown(code, now);
        keySince.set(code, now);
      }
      inputKeys.clear();
      for (const code of keys) inputKeys.add(code);
      const count = buttons.size;
      if (count !== buttonCount) {
        noteInput(anim, now);
        anim.lastMouse = now;
        anim.mouseDown = count > 0;
        buttonCount = count;
        buttonsSince = count > 0 ? now : 0;
      }
    },
    clear() {
      releaseKeys();
      buttonCount = 0;
      buttonsSince = 0;
      anim.mouseDown = false;
    },
    releaseKeys,
    keysReported() {
      return inputKeys.size > 0;
    },
    watchdog() {
      const now = clock();
      // A released key stays reported, so later reports that still hold it
      // neither strike it again nor release it again.
      for (const [code, since] of keySince) {
        if (now - since <= STUCK_MS) continue;
        presses.keyUp(code);
        keySince.delete(code);
      }
      if (
        anim.mouseDown &&
        buttonsSince !== 0 &&
        now - buttonsSince > STUCK_MS
      ) {
        anim.mouseDown = false;
      }
    },
  };
}
