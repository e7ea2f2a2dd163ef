// The model mouse: it jiggles with the user's pointer movements, lights up
// while a button is held, and every movement counts as input that wakes the cat.
import { Color } from "three";
import { noteInput } from "./anim";
import type { AnimState } from "./anim";
import { clamp, randomBetween } from "./helpers";
import type { Desk } from "./layout";
import { MOUSE_COLOUR } from "./mouse";

const WIG_X_LIMIT = 0.16;
const WIG_Z_LIMIT = 0.12;
/** Toward the keyboard the mouse moves at most this far. */
const WIG_TOWARD_KEYBOARD = 0.05;
/** Pointer movements up to this many client pixels are ignored as jitter. */
const POINTER_JITTER_PX = 2;

export interface MouseMotion {
  /** Runs on every frame, drawn or not. */
  step(step: number, mouseActive: boolean): void;
  /** A notice that the user's mouse moved somewhere on the screen. */
  moved(): void;
  pointerMove(event: PointerEvent): void;
}

export function createMouseMotion(
  anim: AnimState,
  desk: Desk,
  host: HTMLElement,
  clock: () => number,
): MouseMotion {
  const resting = new Color(MOUSE_COLOUR);
  let lastPointer: { x: number; y: number } | null = null;

  function jiggle(dx: number, dz: number): void {
    anim.wigX = clamp(anim.wigX + dx, -WIG_X_LIMIT, WIG_X_LIMIT);
    anim.wigZ = clamp(anim.wigZ + dz, -WIG_Z_LIMIT, WIG_Z_LIMIT);
  }

  return {
    step(step, mouseActive) {
      const decay = Math.exp(-5 * step);
      anim.wigX *= decay;
      anim.wigZ *= decay;
      const jx =
        desk.handSign === 1
          ? Math.min(anim.wigX, WIG_TOWARD_KEYBOARD)
          : Math.max(anim.wigX, -WIG_TOWARD_KEYBOARD);
      const { mouseGroup, mouseBody, mouseHome } = desk.mouse;
      mouseGroup.position.set(mouseHome.x + jx, 0, mouseHome.z + anim.wigZ);
      mouseBody.material.color.copy(
        anim.mouseDown && mouseActive ? desk.keyboard.highlightColour : resting,
      );
    },
    moved() {
      const now = clock();
      noteInput(anim, now);
      anim.lastMouse = now;
      jiggle(randomBetween(-0.07, 0.07), randomBetween(-0.06, 0.06));
    },
    pointerMove(event) {
      const rect = host.getBoundingClientRect();
      // A host without size has no inside to point at.
      if (rect.width > 0 && rect.height > 0) {
        const x = ((event.clientX - rect.left) / rect.width) * 2 - 1;
        const y = ((event.clientY - rect.top) / rect.height) * 2 - 1;
        if (anim.pointer) {
          anim.pointer.x = x;
          anim.pointer.y = y;
        } else {
          anim.pointer = { x, y };
        }
      }
      if (event.pointerType === "touch") return;
      if (lastPointer) {
        const dx = event.clientX - lastPointer.x;
        const dy = event.clientY - lastPointer.y;
        if (Math.abs(dx) + Math.abs(dy) > POINTER_JITTER_PX) {
          const now = clock();
          noteInput(anim, now);
          anim.lastMouse = now;
          jiggle(0.004 * dx, 0.004 * dy);
        }
        lastPointer.x = event.clientX;
        lastPointer.y = event.clientY;
      } else {
        lastPointer = { x: event.clientX, y: event.clientY };
      }
    },
  };
}
