// Instruments a page before its own scripts run, so that a test can see
// whether the scene still asks for frames, timers and window listeners after
// it is destroyed, and whether the page kept its context menu closed.

export interface PageProbe {
  /** Animation frames the page's own code asked for. */
  frameRequests: number;
  /** Interval timers the page's code started and has not stopped. */
  intervals: number;
  /** Pointer listeners the page's code keeps on the window. */
  pointerListeners: number;
  /** For each context-menu request: whether the page prevented its menu. */
  contextMenus: boolean[];
}

declare global {
  interface Window {
    pageProbe: PageProbe;
  }
}

/** Runs in the page at document start (page.addInitScript): self-contained. */
export function installProbe(): void {
  const probe: PageProbe = {
    frameRequests: 0,
    intervals: 0,
    pointerListeners: 0,
    contextMenus: [],
  };
  window.pageProbe = probe;

  const requestFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    probe.frameRequests += 1;
    return requestFrame(callback);
  };

  const startInterval = window.setInterval.bind(window);
  const stopInterval = window.clearInterval.bind(window);
  const live = new Set<number>();
  const sync = () => {
    probe.intervals = live.size;
  };
  window.setInterval = ((handler: TimerHandler, ms?: number) => {
    const id = startInterval(handler, ms);
    live.add(id);
    sync();
    return id;
  }) as typeof window.setInterval;
  window.clearInterval = (id?: number) => {
    if (id !== undefined) live.delete(id);
    sync();
    stopInterval(id);
  };

  const add = window.addEventListener.bind(window);
  const remove = window.removeEventListener.bind(window);
  const pointerListeners = new Map<string, Set<unknown>>();
  const recount = () => {
    let total = 0;
    for (const set of pointerListeners.values()) total += set.size;
    probe.pointerListeners = total;
  };
  window.addEventListener = ((
    type: string,
    listener: EventListenerOrEventListenerObject,
    options?: boolean | AddEventListenerOptions,
  ) => {
    if (type.startsWith("pointer")) {
      const set = pointerListeners.get(type) ?? new Set<unknown>();
      set.add(listener);
      pointerListeners.set(type, set);
      recount();
    }
    add(type, listener, options);
  }) as typeof window.addEventListener;
  window.removeEventListener = ((
    type: string,
    listener: EventListenerOrEventListenerObject,
    options?: boolean | EventListenerOptions,
  ) => {
    pointerListeners.get(type)?.delete(listener);
    recount();
    remove(type, listener, options);
  }) as typeof window.removeEventListener;

  add("contextmenu", (event) => {
    probe.contextMenus.push(event.defaultPrevented);
  });
}
