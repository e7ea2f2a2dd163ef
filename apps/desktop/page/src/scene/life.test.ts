import { afterEach, describe, expect, it, vi } from "vitest";
import { createAnimState, noteInput } from "./anim";
import type { AnimState } from "./anim";
import { beginFrame, createFrameValues, lifeStep } from "./life";
import type { LifeEnv } from "./life";
import { REST, restingPaw } from "./testFixtures";

afterEach(() => {
  vi.restoreAllMocks();
});

const START = 10_000;

function fixture(reducedMotion = false) {
  const anim = createAnimState(START);
  const v = createFrameValues();
  const env: LifeEnv = {
    reducedMotion,
    handSign: () => 1,
    paws: { L: restingPaw("L"), R: restingPaw("R") },
    rest: REST,
    z0: 0.92,
    headNdc(out) {
      out.x = 0;
      out.y = 0.3;
    },
  };
  let now = START;
  /** Runs drawn frames of 16 ms until `ms` have passed. */
  function run(ms: number, mouseShown = true) {
    const end = now + ms;
    while (now < end) {
      now = Math.min(end, now + 16);
      beginFrame(anim, v, now, 300_000, mouseShown);
      lifeStep(anim, v, env);
    }
  }
  return { anim, v, env, run, time: () => now };
}

function actStarts(anim: AnimState, run: (ms: number) => void): boolean {
  let started = false;
  for (let i = 0; i < 20; i++) {
    run(16);
    if (anim.act) started = true;
  }
  return started;
}

describe("idle acts", () => {
  it("start only after the first 6 s", () => {
    const f = fixture();
    f.run(5900);
    expect(f.anim.act).toBeNull();
    f.run(200);
    expect(f.anim.act).not.toBeNull();
    expect(f.anim.nextAct).toBeGreaterThanOrEqual(f.time() - 200 + 6000);
  });

  it.each([
    [
      "within 3 s of a strike",
      (a: AnimState, t: number) => (a.lastKey = t - 100),
    ],
    [
      "while the mouse has the cat's attention",
      (a: AnimState, t: number) => (a.lastMouse = t - 100),
    ],
    ["while asleep", (a: AnimState, t: number) => (a.sleepAt = t - 1)],
    ["while petted", (a: AnimState) => (a.happyUntil = 1e18)],
  ])("do not start %s, and a running act ends", (_name, begin) => {
    const f = fixture();
    f.run(6000);
    f.anim.act = "lick";
    f.anim.actUntil = f.time() + 3000;
    f.anim.nextAct = f.time();
    begin(f.anim, f.time());
    f.run(16);
    expect(f.anim.act).toBeNull();
    expect(actStarts(f.anim, f.run)).toBe(false);
  });

  it.each([
    [0, "lookL", 1700],
    [0.3, "tilt", 1700],
    [0.5, "ear", 420],
    [0.9, "lick", 3200],
  ] as const)("draws %d as %s lasting %d ms", (r, act, ms) => {
    const f = fixture();
    f.run(6000);
    vi.spyOn(Math, "random").mockReturnValue(r);
    f.run(16);
    expect(f.anim.act).toBe(act);
    expect(f.anim.actUntil).toBe(f.time() + ms);
  });

  it("never start with reduced motion, while the cat still blinks and does not breathe", () => {
    const f = fixture(true);
    f.run(20_000);
    expect(f.anim.act).toBeNull();
    expect(f.v.breath).toBe(0);
    expect(f.anim.blinkAt).toBeGreaterThan(START + 2500);
  });
});

describe("sleep and waking", () => {
  it("falls asleep after the sleep delay and then bows its head and wraps its tail", () => {
    const f = fixture();
    f.run(300_016);
    expect(f.anim.sleepAt).toBeGreaterThan(0);
    f.run(5000);
    expect(f.v.asleep).toBe(true);
    expect(f.anim.nod).toBeCloseTo(0.5, 2);
    expect(f.anim.tilt).toBeCloseTo(0.16, 2);
    expect(f.anim.lid).toBeCloseTo(1, 3);
    expect(f.anim.tailDown).toBeGreaterThan(0.99);
  });

  it("keeps the eyes shut for 320 ms after waking and crouches before the hop", () => {
    const f = fixture();
    f.run(301_000);
    // An idle act overdue at waking would start at once, and a lick keeps
    // the eyes shut; this case is about waking alone.
    f.anim.nextAct = f.time() + 60_000;
    noteInput(f.anim, f.time());
    f.run(16);
    expect(f.v.hop).toBeCloseTo(Math.sin((Math.PI * -134) / 420));
    f.run(288);
    expect(f.anim.lid).toBeGreaterThan(0.99);
    f.run(56);
    expect(f.v.hop).toBeCloseTo(1);
    f.run(56);
    expect(f.anim.lid).toBeLessThan(0.5);
  });

  it("shakes its head only between 112.5 ms and 750 ms after waking", () => {
    const f = fixture();
    f.run(301_000);
    noteInput(f.anim, f.time());
    const shakes: number[] = [];
    for (let i = 0; i < 60; i++) {
      f.run(16);
      shakes.push(f.anim.shake);
    }
    const moving = shakes
      .map((s, i) => (s !== 0 ? (i + 1) * 16 : 0))
      .filter(Boolean);
    expect(Math.min(...moving)).toBeGreaterThan(112);
    expect(Math.max(...moving)).toBeLessThan(750);
  });
});

describe("the head", () => {
  it("leans into a press right of its centre, rolling toward the viewer's right", () => {
    const f = fixture();
    f.anim.pet = true;
    f.anim.petSide = -1;
    f.anim.happyUntil = 1e18;
    f.run(2000);
    expect(f.anim.tilt).toBeLessThan(-0.03);
    expect(f.anim.nod).toBeCloseTo(-0.12, 2);
    expect(f.anim.lid).toBeCloseTo(1, 3);
  });

  it("turns toward the paw that struck last and looks down at the keys", () => {
    const f = fixture();
    f.run(100);
    f.anim.lastKey = f.time();
    f.anim.lastSide = "R";
    f.run(600);
    expect(f.anim.turn).toBeCloseTo(0.3, 1);
    expect(f.anim.nod).toBeCloseTo(0.3, 1);
    expect(f.anim.gazeY).toBeCloseTo(1, 1);
  });

  it("follows the pointer relative to the head while minding the mouse", () => {
    const f = fixture();
    f.anim.pointer = { x: 0.4, y: 0 };
    f.run(100);
    f.anim.lastMouse = f.time();
    f.run(1000);
    expect(f.v.watchPointer).toBe(true);
    expect(f.anim.turn).toBeCloseTo(0.2, 2);
    expect(f.anim.nod).toBeCloseTo(0.15, 2);
  });
});
