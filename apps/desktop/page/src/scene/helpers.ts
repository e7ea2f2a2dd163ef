// Small numeric helpers shared by every part of the pet scene, and the
// window-listener registry that lets the scene undo everything it hooked up.

export function clamp(v: number, lo: number, hi: number): number {
  return Math.max(lo, Math.min(hi, v));
}

export function lerp(a: number, b: number, t: number): number {
  return a + (b - a) * t;
}

/** A uniformly distributed number from a up to (not including) b. */
export function randomBetween(a: number, b: number): number {
  return a + Math.random() * (b - a);
}

export function smoothstep(e0: number, e1: number, x: number): number {
  const s = clamp((x - e0) / (e1 - e0), 0, 1);
  return s * s * (3 - 2 * s);
}

export interface WindowListeners {
  /** Listens on the page's window and remembers how to stop listening. */
  addWindowListener<K extends keyof WindowEventMap>(
    type: K,
    handler: (event: WindowEventMap[K]) => void,
    options?: boolean | AddEventListenerOptions,
  ): void;
  /** Removes every listener added so far; safe to call more than once. */
  removeAll(): void;
}

/** Creates the registry through which a scene adds its window listeners. */
export function createWindowListeners(
  target: Window = window,
): WindowListeners {
  let removals: Array<() => void> = [];
  return {
    addWindowListener(type, handler, options) {
      target.addEventListener(type, handler, options);
      removals.push(() => target.removeEventListener(type, handler, options));
    },
    removeAll() {
      const pending = removals;
      removals = [];
      for (const remove of pending) remove();
    },
  };
}
