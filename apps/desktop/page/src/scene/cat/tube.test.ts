import { LineCurve3, Vector3 } from "three";
import { describe, expect, it } from "vitest";
import { createMaterials } from "../materials";
import { TUBE_RINGS, TUBE_SIDES, sweepTube, tubeMesh } from "./tube";

function ring(mesh: ReturnType<typeof tubeMesh>, e: number): Vector3[] {
  const position = mesh.geometry.getAttribute("position");
  return Array.from({ length: TUBE_SIDES }, (_, j) =>
    new Vector3().fromBufferAttribute(position, TUBE_SIDES * e + j),
  );
}

function centreOf(points: Vector3[]): Vector3 {
  return points
    .reduce((sum, p) => sum.add(p), new Vector3())
    .divideScalar(points.length);
}

describe("sweepTube", () => {
  const straight = new LineCurve3(new Vector3(0, 0, 0), new Vector3(0, 2, 0));

  it("starts open at the curve's start and ends in a pointed round tip", () => {
    const mesh = tubeMesh(createMaterials().fur, 2);
    sweepTube(mesh, straight, (t) => 0.2 - 0.1 * t, new Vector3(1, 0, 0));
    const first = ring(mesh, 0);
    expect(centreOf(first).length()).toBeLessThan(1e-6);
    for (const p of first) expect(p.length()).toBeCloseTo(0.2, 6);
    for (const p of ring(mesh, 48)) {
      expect(p.distanceTo(new Vector3(0, 2, 0))).toBeCloseTo(0.1, 5);
    }
    for (const p of ring(mesh, TUBE_RINGS - 1)) {
      expect(p.distanceTo(new Vector3(0, 2.1, 0))).toBeLessThan(1e-5);
    }
  });

  it("keeps its rings round when the curve runs along the reference", () => {
    const mesh = tubeMesh(createMaterials().fur, 2);
    sweepTube(mesh, straight, () => 0.1, new Vector3(0, 1, 0));
    for (const p of ring(mesh, 10)) {
      expect(Math.hypot(p.x, p.z)).toBeCloseTo(0.1, 6);
    }
  });

  it("faces its triangles outward", () => {
    const mesh = tubeMesh(createMaterials().fur, 2);
    sweepTube(mesh, straight, () => 0.1, new Vector3(1, 0, 0));
    const position = mesh.geometry.getAttribute("position");
    const index = mesh.geometry.getIndex()!;
    const at = (k: number) => new Vector3().fromBufferAttribute(position, k);
    for (let t = 0; t < 48 * TUBE_SIDES * 6; t += 3) {
      const [p, q, r] = [0, 1, 2].map((k) => at(index.getX(t + k)));
      const normal = q.clone().sub(p).cross(r.clone().sub(p));
      const outward = new Vector3(p.x, 0, p.z);
      expect(normal.dot(outward)).toBeGreaterThan(0);
    }
  });
});
