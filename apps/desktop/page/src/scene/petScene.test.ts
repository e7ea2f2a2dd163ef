import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { isAsleep } from "./anim";
import { createHeldInput } from "./heldInput";
import { beginFrame, createFrameValues } from "./life";
import { createPetSceneInterface, sleepDelayFor } from "./petScene";
import type { SceneControls } from "./petScene";
import { createPawFixture } from "./testFixtures";

beforeEach(() => {
  vi.useFakeTimers({ now: 200_000 });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function fixture() {
  const f = createPawFixture();
  const held = createHeldInput(f.anim, f.layer, f.clock);
  const tapPaw = vi.fn((side: string) => f.layer.tapPaw(side));
  let sleepDelay = 300_000;
  let mouseShown = true;
  const controls: SceneControls = {
    anim: f.anim,
    held,
    timers: f.timers,
    clock: f.clock,
    coats: ["tuxedo", "orange"],
    lastStrikeAt: () => f.layer.lastStrikeAt,
    tapPaw,
    mouseMoved: vi.fn(),
    showKeyboard: vi.fn(),
    showMouse: vi.fn((shown: boolean) => {
      mouseShown = shown;
    }),
    mouseShown: () => mouseShown,
    setLeftHanded: vi.fn(),
    applyCoat: vi.fn(),
    setSleepDelay: vi.fn((ms: number) => {
      sleepDelay = ms;
    }),
    teardown: vi.fn(),
  };
  const scene = createPetSceneInterface(controls);
  const frame = () =>
    beginFrame(f.anim, createFrameValues(), f.clock(), sleepDelay, mouseShown);
  return { ...f, held, controls, scene, tapPaw, frame };
}

const none = new Set<string>();

describe("side-only taps", () => {
  it("play at once while keys are not followed", () => {
    const f = fixture();
    f.scene.tap("Left");
    expect(f.tapPaw).toHaveBeenCalledWith("Left");
    expect(f.paws.R.mode).toBe("key");
  });

  it("wait 45 ms while keys are followed and play when nothing else came", () => {
    const f = fixture();
    f.scene.setOptions({ followKeys: true });
    f.scene.tap("Right");
    vi.advanceTimersByTime(44);
    expect(f.tapPaw).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(f.tapPaw).toHaveBeenCalledWith("Right");
  });

  it("are dropped when the latest report holds a key", () => {
    const f = fixture();
    f.scene.setOptions({ followKeys: true });
    f.timers.every(200, f.held.watchdog);
    f.scene.setInput(new Set(["KeyA"]), none);
    vi.advanceTimersByTime(1600);
    // The watchdog has let go in the scene; only the report still holds it.
    expect(f.anim.down.size).toBe(0);
    f.scene.tap("Left");
    vi.advanceTimersByTime(45);
    expect(f.tapPaw).not.toHaveBeenCalled();
  });

  it("give way to the key strike that arrives within the wait", () => {
    const f = fixture();
    f.scene.setOptions({ followKeys: true });
    f.scene.tap("Left");
    vi.advanceTimersByTime(20);
    f.scene.setInput(new Set(["KeyA"]), none);
    f.scene.setInput(none, none);
    vi.advanceTimersByTime(25);
    expect(f.tapPaw).not.toHaveBeenCalled();
    expect(f.paws.R.to.x).toBe(f.keyboard.keyMap.get("KeyA")!.x);
  });

  it("count a strike at the very moment of arrival as one since", () => {
    const f = fixture();
    f.scene.setOptions({ followKeys: true });
    f.scene.setInput(new Set(["KeyA"]), none);
    f.scene.tap("Left");
    f.scene.setInput(none, none);
    vi.advanceTimersByTime(45);
    expect(f.tapPaw).not.toHaveBeenCalled();
  });

  it("are dropped when the scene is destroyed during the wait", () => {
    const f = fixture();
    f.scene.setOptions({ followKeys: true });
    f.scene.tap("Left");
    f.scene.destroy();
    vi.advanceTimersByTime(100);
    expect(f.tapPaw).not.toHaveBeenCalled();
    expect(f.controls.teardown).toHaveBeenCalledTimes(1);
  });
});

describe("setOptions", () => {
  it.each([
    [0, 5],
    [0.5, 1],
    [500, 120],
    ["10", 10],
    ["soon", 5],
    [Number.NaN, 5],
    [-3, 1],
  ])("reads sleepMinutes %j as %d minutes", (value, minutes) => {
    expect(sleepDelayFor(value)).toBe(minutes * 60_000);
  });

  it("applies only the keys present, in order", () => {
    const f = fixture();
    f.scene.setOptions({});
    for (const control of [
      f.controls.showKeyboard,
      f.controls.showMouse,
      f.controls.setLeftHanded,
      f.controls.applyCoat,
      f.controls.setSleepDelay,
    ]) {
      expect(control).not.toHaveBeenCalled();
    }
    f.scene.setOptions({
      showKeyboard: false,
      showMouse: true,
      leftMouse: true,
      coat: "nope",
      sleepMinutes: 7,
    });
    expect(f.controls.showKeyboard).toHaveBeenCalledWith(false);
    expect(f.controls.showMouse).toHaveBeenCalledWith(true);
    expect(f.controls.setLeftHanded).toHaveBeenCalledWith(true);
    expect(f.controls.applyCoat).toHaveBeenCalledWith("nope");
    expect(f.controls.setSleepDelay).toHaveBeenCalledWith(420_000);
  });

  it("lets go of every held key when keys stop being followed", () => {
    const f = fixture();
    f.scene.setOptions({ followKeys: true });
    f.scene.setInput(new Set(["KeyA", "KeyJ"]), none);
    vi.advanceTimersByTime(100);
    f.layer.pawStep(f.paws.R, {
      now: f.clock(),
      step: 0.016,
      pawsUp: true,
      mouseActive: false,
      licking: false,
      lean: 0,
      mousePosition: f.mouse.mouseGroup.position,
      headPosition: f.mouse.mouseGroup.position,
      headSize: 0.86,
    });
    f.scene.setOptions({ followKeys: false });
    expect(f.anim.down.size).toBe(0);
    expect(f.paws.L.held + f.paws.R.held).toBe(0);
    expect(f.keyboard.keyMap.get("KeyA")!.down).toBe(false);
    expect(f.anim.chips[0].gone).toBe(f.clock());
    // Still reported by the caller, but forgotten: the next report strikes anew.
    f.scene.setInput(new Set(["KeyA"]), none);
    expect(f.anim.down.has("KeyA")).toBe(true);
  });
});

describe("state", () => {
  it("is idle at first and sleeping from the frame after fastForwardToSleep", () => {
    const f = fixture();
    expect(f.scene.state()).toBe("idle");
    f.scene.fastForwardToSleep();
    vi.advanceTimersByTime(16);
    f.frame();
    expect(f.scene.state()).toBe("sleeping");
  });

  it("falls asleep after sleepMinutes without input", () => {
    const f = fixture();
    f.scene.setOptions({ sleepMinutes: 5 });
    vi.advanceTimersByTime(300_000);
    f.frame();
    expect(f.anim.sleepAt).toBe(0);
    vi.advanceTimersByTime(16);
    f.frame();
    expect(isAsleep(f.anim, f.clock())).toBe(false);
    vi.advanceTimersByTime(16);
    f.frame();
    expect(f.scene.state()).toBe("sleeping");
    f.scene.tap("Right");
    expect(f.scene.state()).toBe("typing");
  });

  it("reports the mouse for 2200 ms after a mouse notice while the mouse is shown", () => {
    const f = fixture();
    f.anim.lastMouse = f.clock();
    vi.advanceTimersByTime(2199);
    expect(f.scene.state()).toBe("mouse");
    f.scene.clear();
    expect(f.scene.state()).toBe("mouse");
    f.scene.setOptions({ showMouse: false });
    expect(f.scene.state()).toBe("idle");
    f.scene.setOptions({ showMouse: true });
    vi.advanceTimersByTime(1);
    expect(f.scene.state()).toBe("idle");
  });

  it.each([
    [{ pet: true }, "petting"],
    [{ happyUntil: 200_500 }, "petting"],
    [{ lastKey: 197_001 }, "typing"],
    [{ lastKey: 197_000 }, "idle"],
  ] as const)("with %j is %s", (fields, state) => {
    const f = fixture();
    Object.assign(f.anim, fields);
    expect(f.scene.state()).toBe(state);
  });
});
