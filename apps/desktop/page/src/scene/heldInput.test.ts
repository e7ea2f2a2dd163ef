import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createHeldInput } from "./heldInput";
import { createPawFixture } from "./testFixtures";

beforeEach(() => {
  vi.useFakeTimers({ now: 50_000 });
});
afterEach(() => {
  vi.useRealTimers();
});

function fixture() {
  const f = createPawFixture();
  const keyDown = vi.spyOn(f.layer, "keyDown");
  const keyUp = vi.spyOn(f.layer, "keyUp");
  const held = createHeldInput(f.anim, f.layer, f.clock);
  f.timers.every(200, held.watchdog);
  return { ...f, held, keyDown, keyUp };
}

const none = new Set<string>();

describe("held keys", () => {
  it("strikes only the keys that changed, releasing before pressing", () => {
    const f = fixture();
    f.held.setInput(new Set(["KeyA"]), none);
    f.held.setInput(new Set(["KeyA"]), none);
    expect(f.keyDown).toHaveBeenCalledTimes(1);
    f.held.setInput(new Set(["KeyS"]), none);
    expect(f.keyUp).toHaveBeenCalledWith("KeyA");
    expect(f.keyUp.mock.invocationCallOrder[0]).toBeLessThan(
      f.keyDown.mock.invocationCallOrder[1],
    );
    expect([...f.anim.down.keys()]).toEqual(["KeyS"]);
  });

  it("lets go of a key reported for too long and never strikes it again", () => {
    const f = fixture();
    const keys = new Set(["KeyA"]);
    f.held.setInput(keys, none);
    vi.advanceTimersByTime(1400);
    expect(f.anim.down.has("KeyA")).toBe(true);
    vi.advanceTimersByTime(200);
    expect(f.anim.down.has("KeyA")).toBe(false);
    expect(f.keyboard.keyMap.get("KeyA")!.down).toBe(false);
    expect(f.paws.R.held).toBe(0);
    vi.advanceTimersByTime(400);
    f.held.setInput(keys, none);
    f.held.setInput(none, none);
    expect(f.keyDown).toHaveBeenCalledTimes(1);
    expect(f.keyUp).toHaveBeenCalledTimes(2);
    expect(f.anim.down.size).toBe(0);
  });
});

describe("held mouse buttons", () => {
  it("presses the model mouse on a change in the number of buttons only", () => {
    const f = fixture();
    f.held.setInput(none, new Set(["left"]));
    expect(f.anim.mouseDown).toBe(true);
    expect(f.anim.lastMouse).toBe(f.clock());
    vi.advanceTimersByTime(100);
    f.held.setInput(none, new Set(["right"]));
    expect(f.anim.lastMouse).toBe(f.clock() - 100);
  });

  it("lets go of the model mouse after 1400 ms and presses it again on the next change", () => {
    const f = fixture();
    f.held.setInput(none, new Set(["left"]));
    vi.advanceTimersByTime(1400);
    expect(f.anim.mouseDown).toBe(true);
    vi.advanceTimersByTime(200);
    expect(f.anim.mouseDown).toBe(false);
    vi.advanceTimersByTime(400);
    f.held.setInput(none, new Set(["left", "right"]));
    expect(f.anim.mouseDown).toBe(true);
    vi.advanceTimersByTime(1400);
    expect(f.anim.mouseDown).toBe(true);
    vi.advanceTimersByTime(200);
    expect(f.anim.mouseDown).toBe(false);
  });

  it("wakes the cat on a button change", () => {
    const f = fixture();
    f.anim.sleepAt = f.clock() - 1;
    f.held.setInput(none, new Set(["middle"]));
    expect(f.anim.sleepAt).toBe(0);
  });
});

describe("clear", () => {
  it("lets go of everything without counting as input", () => {
    const f = fixture();
    f.held.setInput(new Set(["KeyA", "KeyL"]), new Set(["left"]));
    const lastMouse = f.anim.lastMouse;
    f.anim.sleepAt = f.clock();
    vi.advanceTimersByTime(10);
    f.held.clear();
    expect(f.anim.down.size).toBe(0);
    expect(f.anim.mouseDown).toBe(false);
    expect(f.held.keysReported()).toBe(false);
    expect(f.anim.lastMouse).toBe(lastMouse);
    expect(f.anim.sleepAt).not.toBe(0);
    f.held.setInput(new Set(["KeyA"]), new Set(["left"]));
    expect(f.anim.down.has("KeyA")).toBe(true);
    expect(f.anim.mouseDown).toBe(true);
  });
});
