// The key-cap step: the keyboard dips at each landing, struck keys sink while
// held and glow in the highlight colour, fading once released.
import { KEY_DOWN_Y, KEY_REST_Y } from "./keyboard";
import type { KeyboardModel } from "./keyboard";

const DIP = 0.03;
const DIP_RECOVERY_MS = 55;
const GLOW_FADE_PER_S = 5;

/** Runs on every drawn frame; `jolt` is the time of the latest landing. */
export function keyCapStep(
  keyboard: KeyboardModel,
  now: number,
  step: number,
  jolt: number,
): void {
  keyboard.keyboardGroup.position.y =
    -DIP * Math.exp(-(now - jolt) / DIP_RECOVERY_MS);
  for (const key of keyboard.keys) {
    if (!key.down && key.glow > 0) {
      key.glow = Math.max(0, key.glow - GLOW_FADE_PER_S * step);
    }
    key.mesh.position.y = key.down ? KEY_DOWN_Y : KEY_REST_Y;
    key.mesh.material.color
      .copy(key.base)
      .lerp(keyboard.highlightColour, key.glow);
  }
}
