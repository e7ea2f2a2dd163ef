import { Vector3, type BufferAttribute } from "three";
import { describe, expect, it } from "vitest";
import { flatMaterial } from "../materials";
import { TAIL_DOWN, TAIL_UP, createTail, poseTail } from "./tail";

const controlPoints = (tail: ReturnType<typeof createTail>) =>
  tail.tailCurve.points.map((p) => p.toArray());

const positions = (tail: ReturnType<typeof createTail>) =>
  tail.tailMesh.geometry.getAttribute("position") as BufferAttribute;

const swept = (tail: ReturnType<typeof createTail>) =>
  Array.from(tail.tailMesh.geometry.getAttribute("position").array);

describe("poseTail", () => {
  it("changes nothing at the raised pose it starts in", () => {
    const tail = createTail(flatMaterial("#ffffff"));
    const version = positions(tail).version;
    poseTail(tail, 0);
    expect(positions(tail).version).toBe(version);
    expect(controlPoints(tail)).toEqual(TAIL_UP);
  });

  it.each([
    [1, 1],
    [0.5, 0.5],
    [0.25, 0.15625],
  ])("at %f blends the control points by %f", (down, blend) => {
    const tail = createTail(flatMaterial("#ffffff"));
    poseTail(tail, down);
    controlPoints(tail).forEach((point, i) => {
      const want = new Vector3(...TAIL_UP[i]).lerp(
        new Vector3(...TAIL_DOWN[i]),
        blend,
      );
      expect(point[0]).toBeCloseTo(want.x, 12);
      expect(point[1]).toBeCloseTo(want.y, 12);
      expect(point[2]).toBeCloseTo(want.z, 12);
    });
  });

  it("ignores a creeping run of small changes, then applies its own value", () => {
    const tail = createTail(flatMaterial("#ffffff"));
    poseTail(tail, 0.5);
    const applied = swept(tail);
    for (let k = 1; k <= 100; k++) poseTail(tail, 0.5 + 0.0019 * (k % 2));
    poseTail(tail, 0.5019);
    expect(swept(tail)).toEqual(applied);
    poseTail(tail, 0.502);
    expect(tail.down).toBe(0.502);
    expect(swept(tail)).not.toEqual(applied);
  });
});
