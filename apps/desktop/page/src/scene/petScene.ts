// The object through which the pet view drives a scene: held input, side-only
// taps, options from the preferences, mouse notices, clearing, the state for
// the debug display, and destruction.
import { LONG_AGO, petState } from "./anim";
import type { AnimState, PetState } from "./anim";
import { clamp } from "./helpers";
import type { HeldInput } from "./heldInput";
import type { SceneTimers } from "./timers";

export type { PetState };

/** The options the pet view takes from the preferences; each is optional. */
export interface SceneOptions {
  showKeyboard?: boolean;
  showMouse?: boolean;
  followKeys?: boolean;
  leftMouse?: boolean;
  /** A coat id; one that no coat has gives the first coat. */
  coat?: string;
  /** Idle minutes before sleep, 1 to 120; missing, 0 or not a number gives 5. */
  sleepMinutes?: number | string;
}

export interface PetScene {
  /** The coat ids in the order the coat table lists them. */
  readonly coats: readonly string[];
  setInput(keys: ReadonlySet<string>, buttons: ReadonlySet<string>): void;
  /** A keystroke known only by its half of the keyboard. */
  tap(side: "Left" | "Right"): void;
  setOptions(options: SceneOptions): void;
  mouseMoved(): void;
  clear(): void;
  state(): PetState;
  fastForwardToSleep(): void;
  destroy(): void;
}

const DEFAULT_SLEEP_MINUTES = 5;

/** The idle time before sleep, in ms, for a `sleepMinutes` value. */
export function sleepDelayFor(value: unknown): number {
  const minutes = Number(value);
  const usable =
    minutes && !Number.isNaN(minutes) ? minutes : DEFAULT_SLEEP_MINUTES;
  return clamp(usable, 1, 120) * 60_000;
}

/** A tap waits this long for the snapshot that may carry its key. */
export const TAP_WAIT_MS = 45;

/** What the interface drives inside the scene. */
export interface SceneControls {
  anim: AnimState;
  held: HeldInput;
  timers: SceneTimers;
  clock(): number;
  coats: readonly string[];
  /** Start time of the latest strike. */
  lastStrikeAt(): number;
  tapPaw(side: string): void;
  mouseMoved(): void;
  showKeyboard(shown: boolean): void;
  showMouse(shown: boolean): void;
  mouseShown(): boolean;
  setLeftHanded(on: boolean): void;
  applyCoat(id: string | undefined): void;
  setSleepDelay(ms: number): void;
  /** Stops the loop, removes every listener and element, frees the renderer. */
  teardown(): void;
}

export function createPetSceneInterface(controls: SceneControls): PetScene {
  const { anim, held, timers, clock } = controls;
  let followKeys = false;
  let destroyed = false;

  return {
    coats: controls.coats,
    setInput(keys, buttons) {
      held.setInput(keys, buttons);
    },
    tap(side) {
      if (!followKeys) {
        controls.tapPaw(side);
        return;
      }
      // The snapshot carrying this keystroke's key may trail its tap; if it
      // brings a strike in time, or a key is still held, the tap is redundant.
      const arrived = clock();
      timers.later(TAP_WAIT_MS, () => {
        if (destroyed) return;
        if (controls.lastStrikeAt() >= arrived) return;
        if (anim.down.size > 0 || held.keysReported()) return;
        controls.tapPaw(side);
      });
    },
    setOptions(options) {
      if ("showKeyboard" in options) {
        controls.showKeyboard(options.showKeyboard === true);
      }
      if ("showMouse" in options) {
        controls.showMouse(options.showMouse === true);
      }
      if ("followKeys" in options) {
        followKeys = Boolean(options.followKeys);
        if (!followKeys) held.releaseKeys();
      }
      if ("leftMouse" in options) {
        controls.setLeftHanded(Boolean(options.leftMouse));
      }
      if ("coat" in options) controls.applyCoat(options.coat);
      if ("sleepMinutes" in options) {
        controls.setSleepDelay(sleepDelayFor(options.sleepMinutes));
      }
    },
    mouseMoved() {
      controls.mouseMoved();
    },
    clear() {
      held.clear();
    },
    state() {
      return petState(anim, clock(), controls.mouseShown());
    },
    fastForwardToSleep() {
      anim.sleepAt = clock();
      anim.lastKey = LONG_AGO;
      anim.lastMouse = LONG_AGO;
    },
    destroy() {
      if (destroyed) return;
      destroyed = true;
      timers.cancelAll();
      controls.teardown();
    },
  };
}
