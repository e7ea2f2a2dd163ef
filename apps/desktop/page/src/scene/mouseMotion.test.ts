import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MOUSE_COLOUR } from "./mouse";
import { createMouseMotion } from "./mouseMotion";
import { setLeftHanded } from "./layout";
import { createPawFixture } from "./testFixtures";

beforeEach(() => {
  vi.useFakeTimers({ now: 30_000 });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function fixture() {
  const f = createPawFixture();
  f.host.getBoundingClientRect = () => new DOMRect(100, 50, 400, 340);
  const motion = createMouseMotion(f.anim, f.desk, f.host, f.clock);
  const move = (x: number, y: number, pointerType = "mouse") =>
    motion.pointerMove(
      new PointerEvent("pointermove", { clientX: x, clientY: y, pointerType }),
    );
  return { ...f, motion, move };
}

describe("pointer movements", () => {
  it("record the pointer over the host and only remember the first position", () => {
    const f = fixture();
    f.move(300, 220);
    expect(f.anim.pointer).toEqual({ x: 0, y: 0 });
    expect(f.anim.lastMouse).toBe(-1_000_000_000);
  });

  it.each([
    [2, 0, false],
    [1, -1, false],
    [3, 0, true],
    [-2, 1, true],
  ])("of (%d, %d) px count as mouse activity: %s", (dx, dy, counts) => {
    const f = fixture();
    f.anim.sleepAt = f.clock() - 1;
    f.move(300, 220);
    f.move(300 + dx, 220 + dy);
    expect(f.anim.lastMouse === f.clock()).toBe(counts);
    expect(f.anim.sleepAt === 0).toBe(counts);
    expect(f.anim.wigX).toBeCloseTo(counts ? 0.004 * dx : 0);
  });

  it("by touch only move the pointer", () => {
    const f = fixture();
    f.move(300, 220, "touch");
    f.move(500, 390, "touch");
    expect(f.anim.pointer).toEqual({ x: 1, y: 1 });
    expect(f.anim.lastMouse).toBe(-1_000_000_000);
    expect(f.anim.wigX).toBe(0);
  });
});

describe("the model mouse", () => {
  it("moves at most 0.05 toward the keyboard and up to 0.16 away", () => {
    const f = fixture();
    const home = f.mouse.mouseHome.x;
    f.anim.wigX = 0.16;
    f.motion.step(0, false);
    expect(f.mouse.mouseGroup.position.x).toBeCloseTo(home + 0.05);
    f.anim.wigX = -0.16;
    f.motion.step(0, false);
    expect(f.mouse.mouseGroup.position.x).toBeCloseTo(home - 0.16);
    setLeftHanded(f.desk, true);
    f.motion.step(0, false);
    expect(f.mouse.mouseGroup.position.x).toBeCloseTo(1.5125 - 0.05);
  });

  it("lights only while a button is held and the mouse is active", () => {
    const f = fixture();
    f.keyboard.highlightColour.set("#e2b93b");
    const colour = () => `#${f.mouse.mouseBody.material.color.getHexString()}`;
    f.anim.mouseDown = true;
    f.motion.step(0.016, true);
    expect(colour()).toBe("#e2b93b");
    f.motion.step(0.016, false);
    expect(colour()).toBe(MOUSE_COLOUR);
    f.anim.mouseDown = false;
    f.motion.step(0.016, true);
    expect(colour()).toBe(MOUSE_COLOUR);
  });

  it("jiggles within its bounds on mouse notices", () => {
    const f = fixture();
    vi.spyOn(Math, "random").mockReturnValue(0.999);
    for (let i = 0; i < 10; i++) f.motion.moved();
    expect(f.anim.wigX).toBeCloseTo(0.16);
    expect(f.anim.wigZ).toBeCloseTo(0.12);
    expect(f.anim.lastMouse).toBe(f.clock());
  });
});
