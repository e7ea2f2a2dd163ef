// The animation-frame loop: one frame step per page frame until the scene is
// destroyed, drawing only every second frame while nothing is going on.
import type { AnimState } from "./anim";

/** Quiet this long and the loop draws only every second frame. */
const HALF_RATE_AFTER_MS = 2500;

/**
 * Whether the scene may drop to half its frame rate: nothing struck, moved
 * or woke for 2.5 s and nobody is petting the cat.
 */
export function halfRateApplies(anim: AnimState, now: number): boolean {
  const latest = Math.max(anim.lastKey, anim.lastMouse, anim.wokeAt ?? 0);
  return (
    now - latest > HALF_RATE_AFTER_MS && !anim.pet && now >= anim.happyUntil
  );
}

export interface FrameSteps {
  now(): number;
  /** The work of every frame, drawn or skipped. */
  always(now: number): void;
  /** Whether the quiet half rate applies at this moment. */
  halfRate(now: number): boolean;
  /** Everything else: sizing, animating, drawing and the page overlays. */
  draw(now: number): void;
}

export interface FrameScheduler {
  request(run: () => void): number;
  cancel(handle: number): void;
}

export interface FrameLoop {
  start(): void;
  /** Cancels the pending frame; a frame that still arrives does nothing more. */
  stop(): void;
}

export function createFrameLoop(
  steps: FrameSteps,
  scheduler: FrameScheduler,
): FrameLoop {
  let handle: number | null = null;
  let stopped = false;
  let halfRateToggle = false;

  function requestNext(): void {
    handle = scheduler.request(frame);
  }

  function frame(): void {
    handle = null;
    const now = steps.now();
    steps.always(now);
    if (stopped) return;
    if (steps.halfRate(now)) {
      halfRateToggle = !halfRateToggle;
      if (halfRateToggle) {
        requestNext();
        return;
      }
    }
    steps.draw(now);
    requestNext();
  }

  return {
    start() {
      if (!stopped && handle === null) requestNext();
    },
    stop() {
      stopped = true;
      if (handle !== null) scheduler.cancel(handle);
      handle = null;
    },
  };
}
