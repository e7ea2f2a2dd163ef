// One-shot and repeating timers that a scene can cancel all at once when it
// is destroyed.

export interface SceneTimers {
  /** Runs `run` once after `ms` milliseconds, unless cancelled first. */
  later(ms: number, run: () => void): void;
  /** Runs `run` every `ms` milliseconds until cancelled. */
  every(ms: number, run: () => void): void;
  cancelAll(): void;
}

export function createSceneTimers(): SceneTimers {
  const pending = new Set<ReturnType<typeof setTimeout>>();
  const repeating = new Set<ReturnType<typeof setInterval>>();
  return {
    later(ms, run) {
      const handle = setTimeout(() => {
        pending.delete(handle);
        run();
      }, ms);
      pending.add(handle);
    },
    every(ms, run) {
      repeating.add(setInterval(run, ms));
    },
    cancelAll() {
      for (const handle of pending) clearTimeout(handle);
      for (const handle of repeating) clearInterval(handle);
      pending.clear();
      repeating.clear();
    },
  };
}
