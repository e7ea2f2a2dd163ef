import { Vector3 } from "three";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PawFrame, PawMotion } from "./paws";
import { READY, REST, createPawFixture } from "./testFixtures";

beforeEach(() => {
  vi.useFakeTimers({ now: 100_000 });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function frameAt(now: number, overrides: Partial<PawFrame> = {}): PawFrame {
  return {
    now,
    step: 0.016,
    pawsUp: false,
    mouseActive: false,
    licking: false,
    lean: 0,
    mousePosition: new Vector3(-1.5125, 0, 1.08),
    headPosition: new Vector3(0, 2.3, 0.18),
    headSize: 0.86,
    ...overrides,
  };
}

/** Advances the fake clock and runs one paw step at the new time. */
function stepAfter(
  f: ReturnType<typeof createPawFixture>,
  paw: PawMotion,
  ms: number,
  overrides: Partial<PawFrame> = {},
) {
  vi.advanceTimersByTime(ms);
  f.layer.pawStep(paw, frameAt(f.clock(), overrides));
}

describe("key strikes", () => {
  it("flies to the key in 76 ms, then lights it, sinks it and raises its chip", () => {
    const f = createPawFixture();
    const start = f.clock();
    f.layer.keyDown("KeyA");
    const paw = f.paws.R;
    const key = f.keyboard.keyMap.get("KeyA")!;
    expect(f.anim.down.get("KeyA")).toBe("R");
    expect(paw.to.toArray()).toEqual([key.x, 0.29, key.z]);
    expect(paw.held).toBe(1);
    expect(f.layer.lastStrikeAt).toBe(start);

    stepAfter(f, paw, 30);
    const apex = 0.29 + 0.7;
    expect(paw.pos.y).toBeCloseTo(apex);
    expect(paw.landed).toBe(false);

    stepAfter(f, paw, 45);
    expect(paw.landed).toBe(false);
    expect(key.glow).toBe(0);
    expect(f.host.querySelectorAll(".chip")).toHaveLength(0);

    stepAfter(f, paw, 1);
    expect(paw.landed).toBe(true);
    expect(key.glow).toBe(1);
    expect(key.down).toBe(true);
    expect(f.anim.thump).toBe(1);
    expect(f.anim.thumpSide).toBe(1);
    expect(f.anim.jolt).toBe(start + 76);
    const chip = f.host.querySelector(".chip");
    expect(chip?.textContent).toBe("A");
    expect(f.anim.chips[0].gone).toBe(0);
  });

  it("lands the earlier strike at once when the same paw is sent to a new key", () => {
    const f = createPawFixture();
    f.layer.keyDown("KeyA");
    stepAfter(f, f.paws.R, 40);
    const inFlight = f.paws.R.pos.clone();
    f.layer.keyDown("KeyS");
    const first = f.keyboard.keyMap.get("KeyA")!;
    expect(first.glow).toBe(1);
    expect(f.anim.chips.map((c) => c.code)).toEqual(["KeyA"]);
    expect(f.paws.R.from.equals(inFlight)).toBe(true);
    expect(f.paws.R.pending?.code).toBe("KeyS");
  });

  it("flashes a key released before the landing and lets its chip go 160 ms later", () => {
    const f = createPawFixture();
    f.layer.keyDown("KeyJ");
    vi.advanceTimersByTime(20);
    f.layer.keyUp("KeyJ");
    stepAfter(f, f.paws.L, 60);
    const key = f.keyboard.keyMap.get("KeyJ")!;
    expect(key.glow).toBe(1);
    expect(key.down).toBe(false);
    const chip = f.anim.chips[0];
    vi.advanceTimersByTime(159);
    expect(chip.gone).toBe(0);
    vi.advanceTimersByTime(1);
    expect(chip.gone).toBe(f.clock());
  });

  it("keeps the chip of a quick second press up until that press is released", () => {
    const f = createPawFixture();
    f.layer.keyDown("KeyJ");
    vi.advanceTimersByTime(20);
    f.layer.keyUp("KeyJ");
    stepAfter(f, f.paws.L, 60); // lands; the first chip fades in 160 ms
    vi.advanceTimersByTime(30);
    f.layer.keyDown("KeyJ");
    stepAfter(f, f.paws.L, 80); // the second press lands and is still held
    const [first, second] = f.anim.chips;
    f.layer.keyUp("KeyJ");
    expect(second.gone).toBe(f.clock());
    vi.advanceTimersByTime(100);
    expect(first.gone).not.toBe(0);
  });

  it("leaves no chip behind when a key is pressed again during the flight", () => {
    const f = createPawFixture();
    f.layer.keyDown("KeyJ");
    vi.advanceTimersByTime(30);
    f.layer.keyUp("KeyJ");
    vi.advanceTimersByTime(30);
    f.layer.keyDown("KeyJ"); // lands the first strike with the key held again
    stepAfter(f, f.paws.L, 80);
    expect(f.anim.chips).toHaveLength(2);
    f.layer.keyUp("KeyJ");
    expect(f.anim.chips.every((chip) => chip.gone !== 0)).toBe(true);
  });

  it("keeps a paw pressed while any of its keys is held", () => {
    const f = createPawFixture();
    f.layer.keyDown("KeyA");
    f.layer.keyDown("KeyS");
    f.layer.keyUp("KeyA");
    expect(f.paws.R.held).toBe(1);
    f.layer.keyUp("KeyS");
    expect(f.paws.R.held).toBe(0);
  });

  it("strikes a held key once and ignores the release of a key that is not held", () => {
    const f = createPawFixture();
    f.layer.keyDown("KeyA");
    const started = f.paws.R.tapAt;
    vi.advanceTimersByTime(10);
    f.layer.keyDown("KeyA");
    expect(f.paws.R.tapAt).toBe(started);
    f.layer.keyUp("KeyQ");
    expect(f.anim.down.size).toBe(1);
  });

  it.each([
    { sinceMouse: 1500, paw: "R", shift: 0.3 },
    { sinceMouse: 1700, paw: "L", shift: -0.3 },
  ] as const)(
    "plays Space $sinceMouse ms after mouse activity with paw $paw",
    ({ sinceMouse, paw, shift }) => {
      const f = createPawFixture();
      f.anim.lastMouse = f.clock() - sinceMouse;
      f.layer.keyDown("Space");
      const space = f.keyboard.keyMap.get("Space")!;
      expect(f.anim.down.get("Space")).toBe(paw);
      expect(f.paws[paw].to.x).toBeCloseTo(space.x + shift);
    },
  );

  it.each([
    { code: "F5", paw: "R", x: 0.8 },
    { code: "ArrowUp", paw: "L", x: -0.8 },
    { code: "NoSuchKey", paw: "L", x: -0.8 },
  ] as const)(
    "strikes $code, which has no cap, at a fixed spot",
    ({ code, paw, x }) => {
      const f = createPawFixture();
      f.layer.keyDown(code);
      const to = f.paws[paw].to;
      expect([to.x, to.y]).toEqual([x, 0.29]);
      expect(to.z).toBeCloseTo(1.47);
      stepAfter(f, f.paws[paw], 80);
      expect(f.paws[paw].landed).toBe(true);
      expect(f.anim.chips).toHaveLength(0);
    },
  );

  it("starts a strike from the raised pose most of the way there, falling", () => {
    const f = createPawFixture();
    const paw = f.paws.L;
    paw.mode = "up";
    paw.pos.set(0, 0, 0);
    f.layer.keyDown("KeyK");
    expect(paw.from.equals(READY.L)).toBe(true);
    f.layer.pawStep(paw, frameAt(f.clock()));
    const dx = paw.to.x - READY.L.x;
    expect(paw.pos.x).toBeCloseTo(READY.L.x + 0.875 * dx);
    expect(paw.pos.y).toBeCloseTo(Math.max(READY.L.y, 0.99));
  });

  it("taps a random spot of the struck half without lighting anything", () => {
    const f = createPawFixture();
    vi.spyOn(Math, "random").mockReturnValue(0);
    f.layer.tapPaw("Right");
    expect(f.paws.L.to.x).toBeCloseTo(-0.45);
    expect(f.paws.L.to.z).toBeCloseTo(0.92 + 0.35);
    expect(f.paws.L.held).toBe(0);
    expect(f.anim.down.size).toBe(0);
    vi.spyOn(Math, "random").mockReturnValue(0.999999);
    f.layer.tapPaw("Left");
    expect(f.paws.R.to.x).toBeCloseTo(1);
    expect(f.paws.R.to.z).toBeCloseTo(0.92 + 0.7);
  });

  it("wakes a sleeping cat with any strike", () => {
    const f = createPawFixture();
    f.anim.sleepAt = f.clock() - 5000;
    f.layer.tapPaw("Left");
    expect(f.anim.sleepAt).toBe(0);
    expect(f.anim.wokeAt).toBe(f.clock());
    expect(f.anim.bounceAt).toBe(f.clock() + 150);
    expect(f.anim.blinkUntil).toBe(f.clock() + 320);
  });
});

describe("where a paw goes between strikes", () => {
  function settledPaw(f: ReturnType<typeof createPawFixture>, side: "L" | "R") {
    f.layer.tapPaw(side === "L" ? "Right" : "Left");
    const paw = f.paws[side];
    stepAfter(f, paw, 80);
    vi.advanceTimersByTime(110);
    return paw;
  }

  it("stays where it landed until 186 ms after the strike", () => {
    const f = createPawFixture();
    const paw = f.paws.L;
    f.layer.tapPaw("Right");
    stepAfter(f, paw, 80);
    const landed = paw.pos.clone();
    stepAfter(f, paw, 100);
    expect(paw.pos.equals(landed)).toBe(true);
    expect(paw.mode).toBe("key");
  });

  it.each([
    {
      name: "the mouse",
      side: "L",
      frame: { mouseActive: true },
      mode: "mouse",
    },
    { name: "the muzzle", side: "R", frame: { licking: true }, mode: "lick" },
    { name: "the raised pose", side: "R", frame: { pawsUp: true }, mode: "up" },
    { name: "rest", side: "L", frame: {}, mode: "rest" },
  ] as const)("moves to $name", ({ side, frame, mode }) => {
    const f = createPawFixture();
    const paw = settledPaw(f, side);
    for (let i = 0; i < 200; i++) stepAfter(f, paw, 16, frame);
    expect(paw.mode).toBe(mode);
    if (mode === "mouse") {
      expect(paw.pos.x).toBeCloseTo(-1.5125, 2);
      expect(paw.pos.y).toBeCloseTo(0.3, 2);
    }
    if (mode === "rest") {
      expect(paw.pos.distanceTo(REST.L)).toBeLessThan(0.001);
    }
  });

  it("gives the mouse priority over licking and holding over both", () => {
    const f = createPawFixture();
    f.desk.mousePaw = "R";
    const paw = settledPaw(f, "R");
    stepAfter(f, paw, 16, { mouseActive: true, licking: true });
    expect(paw.mode).toBe("mouse");
    f.layer.keyDown("KeyA");
    stepAfter(f, paw, 400, { mouseActive: true, licking: true });
    expect(paw.mode).toBe("key");
  });
});
