import { describe, expect, it } from "vitest";
import { createAnimState } from "./anim";
import { createFrameLoop, halfRateApplies } from "./frameLoop";

function harness(start = 0) {
  const anim = createAnimState(start);
  let now = start;
  let queued: (() => void) | null = null;
  const drawn: number[] = [];
  const always: number[] = [];
  const loop = createFrameLoop(
    {
      now: () => now,
      always: (t) => always.push(t),
      halfRate: (t) => halfRateApplies(anim, t),
      draw: (t) => drawn.push(t),
    },
    {
      request(run) {
        queued = run;
        return 1;
      },
      cancel() {
        queued = null;
      },
    },
  );
  function frames(count: number) {
    for (let i = 0; i < count; i++) {
      now += 16;
      const run = queued;
      queued = null;
      run?.();
    }
  }
  return {
    anim,
    loop,
    frames,
    drawn,
    always,
    pending: () => queued !== null,
    time: () => now,
  };
}

describe("the frame loop", () => {
  it("draws every frame in the first 2.5 s and every second one after", () => {
    const h = harness();
    h.loop.start();
    h.frames(156); // up to 2496 ms
    expect(h.drawn).toHaveLength(156);
    h.frames(10);
    expect(h.drawn).toHaveLength(161);
    expect(h.drawn.slice(-3)).toEqual([2592, 2624, 2656]);
    expect(h.always).toHaveLength(166);
  });

  it("goes back to the full rate on a strike, mouse activity or waking", () => {
    for (const field of ["lastKey", "lastMouse", "wokeAt"] as const) {
      const h = harness();
      h.loop.start();
      h.frames(200);
      h.anim[field] = h.time();
      const before = h.drawn.length;
      h.frames(10);
      expect(h.drawn.length - before).toBe(10);
    }
  });

  it("draws every frame while the cat is petted and 900 ms after", () => {
    const h = harness();
    h.loop.start();
    h.frames(200);
    h.anim.pet = true;
    let before = h.drawn.length;
    h.frames(10);
    expect(h.drawn.length - before).toBe(10);
    h.anim.pet = false;
    h.anim.happyUntil = h.time() + 900;
    before = h.drawn.length;
    h.frames(56);
    expect(h.drawn.length - before).toBe(56);
    before = h.drawn.length;
    h.frames(10);
    expect(h.drawn.length - before).toBe(5);
  });

  it("requests no frame after it is stopped", () => {
    const h = harness();
    h.loop.start();
    h.frames(2);
    h.loop.stop();
    expect(h.pending()).toBe(false);
  });
});

describe("halfRateApplies", () => {
  it("counts a cat that never woke as woken at the clock's origin", () => {
    const anim = createAnimState(0);
    expect(halfRateApplies(anim, 2500)).toBe(false);
    expect(halfRateApplies(anim, 2501)).toBe(true);
  });
});
