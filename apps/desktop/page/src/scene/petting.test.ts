import {
  Group,
  Mesh,
  MeshBasicMaterial,
  PerspectiveCamera,
  SphereGeometry,
} from "three";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createAnimState } from "./anim";
import { createPetting } from "./petting";

beforeEach(() => {
  vi.useFakeTimers({ now: 40_000 });
});
afterEach(() => {
  vi.useRealTimers();
});

/** A 400 × 400 host whose drawing surface shows a head of radius 1 in the middle. */
function fixture() {
  const anim = createAnimState(Date.now());
  const host = document.createElement("div");
  const surface = document.createElement("canvas");
  const button = document.createElement("button");
  host.append(surface, button);
  document.body.append(host);
  surface.getBoundingClientRect = () => new DOMRect(0, 0, 400, 400);
  const camera = new PerspectiveCamera(30, 1, 0.1, 100);
  camera.position.set(0, 0, 10);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld();
  const head = new Group();
  head.add(new Mesh(new SphereGeometry(1, 16, 12), new MeshBasicMaterial()));
  head.updateMatrixWorld();
  const petting = createPetting(anim, { host, surface, camera, head }, () =>
    Date.now(),
  );
  const press = (x: number, y: number, target: Element = surface) => {
    const event = new PointerEvent("pointerdown", { clientX: x, clientY: y });
    Object.defineProperty(event, "target", { value: target });
    return event;
  };
  return { anim, host, surface, button, petting, press };
}

describe("pressing the head", () => {
  it.each([
    [230, 200, -1],
    [170, 210, 1],
    [20, 20, 0],
  ])("at (%d, %d) hits side %d", (x, y, side) => {
    const f = fixture();
    expect(f.petting.headHitSide(f.press(x, y))).toBe(side);
  });

  it("ignores presses on controls in the host and outside it", () => {
    const f = fixture();
    expect(f.petting.headHitSide(f.press(230, 200, f.button))).toBe(0);
    expect(f.petting.headHitSide(f.press(230, 200, document.body))).toBe(0);
  });

  it("pets while the press lasts and for 900 ms after it ends", () => {
    const f = fixture();
    f.anim.sleepAt = Date.now() - 1;
    f.petting.pointerDown(f.press(230, 200));
    expect(f.anim.pet).toBe(true);
    expect(f.anim.petSide).toBe(-1);
    expect(f.anim.sleepAt).toBe(0);
    vi.advanceTimersByTime(5000);
    expect(Date.now() < f.anim.happyUntil).toBe(true);
    f.petting.endPetting();
    expect(f.anim.pet).toBe(false);
    expect(f.anim.happyUntil).toBe(Date.now() + 900);
  });

  it("does not start on a miss, and a stray release changes nothing", () => {
    const f = fixture();
    f.petting.pointerDown(f.press(20, 20));
    f.petting.endPetting();
    expect(f.anim.pet).toBe(false);
    expect(f.anim.happyUntil).toBe(0);
  });
});

describe("the pointer leaving the page", () => {
  it("forgets the pointer, but not when it only moves between elements", () => {
    const f = fixture();
    f.anim.pointer = { x: 0.1, y: 0.2 };
    f.petting.pointerOut(
      new PointerEvent("pointerout", { relatedTarget: f.button }),
    );
    expect(f.anim.pointer).not.toBeNull();
    f.petting.pointerOut(new PointerEvent("pointerout"));
    expect(f.anim.pointer).toBeNull();
  });
});
