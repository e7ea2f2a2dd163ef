import { Scene, Vector3 } from "three";
import { describe, expect, it } from "vitest";
import { buildKeyboard, roundedSlab } from "./keyboard";
import { capBounds } from "./testFixtures";
import { createDesk, setLeftHanded } from "./layout";
import { buildMouse } from "./mouse";

function boundsOf(width: number, depth: number, radius: number, h: number) {
  const geometry = roundedSlab(width, depth, radius, h);
  geometry.computeBoundingBox();
  return geometry.boundingBox!;
}

describe("roundedSlab", () => {
  it("is centred on the origin and stands on y = 0", () => {
    const box = boundsOf(2.9, 1.1, 0.11, 0.1);
    expect(box.min.x).toBeCloseTo(-1.45, 6);
    expect(box.max.x).toBeCloseTo(1.45, 6);
    expect(box.min.z).toBeCloseTo(-0.55, 6);
    expect(box.max.z).toBeCloseTo(0.55, 6);
    expect(box.min.y).toBeCloseTo(0, 6);
    expect(box.max.y).toBeCloseTo(0.1, 6);
  });

  it("cuts its corners", () => {
    const positions = roundedSlab(1, 1, 0.2, 0.1).getAttribute("position");
    for (let i = 0; i < positions.count; i++) {
      const corner = Math.abs(positions.getX(i)) + Math.abs(positions.getZ(i));
      expect(corner).toBeLessThan(0.95);
    }
  });
});

describe("buildKeyboard", () => {
  const scene = new Scene();
  const keyboard = buildKeyboard(scene);

  it("maps the 60 caps and no key without one", () => {
    expect(keyboard.keyMap.size).toBe(60);
    const capless = ["Escape", "F1", "F12", "ArrowUp", "ArrowLeft", "Delete"];
    for (const code of capless) expect(keyboard.keyMap.has(code)).toBe(false);
  });

  it("stands each cap on the slab, 0.1 to 0.19 high, at its place", () => {
    const key = keyboard.keyMap.get("KeyQ")!;
    const box = capBounds(keyboard, key);
    expect(box.min.y).toBeCloseTo(0.1, 6);
    expect(box.max.y).toBeCloseTo(0.19, 6);
    const centre = box.getCenter(new Vector3());
    expect(centre.x).toBeCloseTo(key.ox, 6);
    expect(centre.z).toBeCloseTo(key.z, 6);
  });

  it("draws the slab and the caps, each in its own colour, in one mesh", () => {
    expect(keyboard.keyboardGroup.children).toEqual([keyboard.keyboardMesh]);
    const colour = keyboard.keyboardMesh.geometry.getAttribute("color");
    for (const key of keyboard.keys) {
      const last = key.firstVertex + key.vertexCount - 1;
      for (const i of [key.firstVertex, last]) {
        expect([colour.getX(i), colour.getY(i), colour.getZ(i)]).toEqual(
          key.base.toArray().map(Math.fround),
        );
      }
    }
  });
});

describe("setLeftHanded", () => {
  function desk() {
    const scene = new Scene();
    return createDesk(buildKeyboard(scene), buildMouse(scene));
  }

  function layoutOf(d: ReturnType<typeof desk>) {
    const keyboard = d.keyboard;
    return {
      slab: keyboard.keyboardMesh.position.x,
      backquote: keyboard.keyMap.get("Backquote")!.x,
      backquoteMesh:
        keyboard.keyboardMesh.position.x +
        capBounds(keyboard, keyboard.keyMap.get("Backquote")!).getCenter(
          new Vector3(),
        ).x,
      space: keyboard.keyMap.get("Space")!.x,
      mouseHome: d.mouse.mouseHome.x,
      mousePaw: d.mousePaw,
      handSign: d.handSign,
    };
  }

  it("moves the keyboard and mouse, the same however often it runs", () => {
    const d = desk();
    const rightHanded = layoutOf(d);
    setLeftHanded(d, true);
    setLeftHanded(d, true);
    const left = layoutOf(d);
    expect(left.slab).toBeCloseTo(-0.2825, 10);
    expect(left.backquote).toBeCloseTo(0.9775, 10);
    expect(left.backquoteMesh).toBeCloseTo(left.backquote, 6);
    expect(left.space).toBeCloseTo(-0.2825, 10);
    expect(left.mouseHome).toBe(1.5125);
    expect(left.mousePaw).toBe("R");
    expect(left.handSign).toBe(-1);
    setLeftHanded(d, false);
    expect(layoutOf(d)).toEqual(rightHanded);
    expect(rightHanded.mouseHome).toBe(-1.5125);
  });
});
