// The span between a view's mount and its unmount, as seen by work that finishes later: replies,
// event deliveries and subscriptions that complete after the view is gone must not act on it.

export interface Lifetime {
  /** True once the view has been unmounted. */
  readonly ended: boolean;
  /** Runs `release` when the lifetime ends, or at once when it already has. */
  add(release: () => void): void;
  /** Ends the lifetime and runs every release, in the order they were added. */
  end(): void;
}

export function createLifetime(): Lifetime {
  let ended = false;
  const releases: (() => void)[] = [];
  return {
    get ended() {
      return ended;
    },
    add(release) {
      if (ended) release();
      else releases.push(release);
    },
    end() {
      if (ended) return;
      ended = true;
      for (const release of releases.splice(0)) release();
    },
  };
}
