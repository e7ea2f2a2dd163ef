import { Box3, Scene } from "three";
import { describe, expect, it } from "vitest";
import { KEY_REST_Y, buildKeyboard, roundedSlab } from "./keyboard";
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

  it("stands each cap on the slab, 0.1 to 0.19 high", () => {
    const cap = keyboard.keyMap.get("KeyQ")!.mesh;
    expect(cap.position.y).toBe(KEY_REST_Y);
    const box = new Box3().setFromObject(cap);
    expect(box.min.y).toBeCloseTo(0.1, 6);
    expect(box.max.y).toBeCloseTo(0.19, 6);
  });

  it("gives each cap a material of its own", () => {
    const materials = new Set(keyboard.keys.map((k) => k.mesh.material));
    expect(materials.size).toBe(60);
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
      slab: keyboard.baseSlab.position.x,
      backquote: keyboard.keyMap.get("Backquote")!.x,
      backquoteMesh: keyboard.keyMap.get("Backquote")!.mesh.position.x,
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
    expect(left.backquoteMesh).toBe(left.backquote);
    expect(left.space).toBeCloseTo(-0.2825, 10);
    expect(left.mouseHome).toBe(1.5125);
    expect(left.mousePaw).toBe("R");
    expect(left.handSign).toBe(-1);
    setLeftHanded(d, false);
    expect(layoutOf(d)).toEqual(rightHanded);
    expect(rightHanded.mouseHome).toBe(-1.5125);
  });
});
