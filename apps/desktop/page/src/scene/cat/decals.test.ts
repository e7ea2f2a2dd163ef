import { BufferAttribute, Group, Vector3 } from "three";
import { describe, expect, it } from "vitest";
import { createMaterials } from "../materials";
import { HEAD_RADII, headDecal, placeDecal, projectToHead } from "./decals";

const { x: a, y: b, z: c } = HEAD_RADII;

function decal() {
  return headDecal(new Group(), createMaterials().eye, 3);
}

function vertices(mesh: ReturnType<typeof decal>): Vector3[] {
  const position = mesh.geometry.getAttribute("position") as BufferAttribute;
  const out: Vector3[] = [];
  for (let i = 0; i < position.count; i++) {
    out.push(new Vector3().fromBufferAttribute(position, i));
  }
  return out;
}

/** Removes the lift along the normal and measures the ellipsoid equation. */
function onHead(p: Vector3, lift: number): number {
  const n = new Vector3(p.x / a ** 2, p.y / b ** 2, p.z / c ** 2).normalize();
  const q = p.clone().addScaledVector(n, -lift);
  return (q.x / a) ** 2 + (q.y / b) ** 2 + (q.z / c) ** 2;
}

describe("projectToHead", () => {
  it("lands on the head and lifts along its normal", () => {
    const p = projectToHead(0.3, 0.2, 2, 0.05, new Vector3());
    expect(onHead(p, 0.05)).toBeCloseTo(1, 2);
    expect(p.z).toBeGreaterThan(0);
  });
});

describe("placeDecal", () => {
  it("lays every vertex on the front of the head, facing outward", () => {
    const mesh = decal();
    placeDecal(mesh, 0.33, 0.31, 0.246, 0.18, -0.08, 0.008);
    const points = vertices(mesh);
    expect(points).toHaveLength(193);
    for (const p of points) {
      expect(p.z).toBeGreaterThan(0);
      expect(onHead(p, 0.008)).toBeCloseTo(1, 2);
    }
    const index = mesh.geometry.getIndex()!;
    for (let t = 0; t < index.count; t += 3) {
      const [p, q, r] = [0, 1, 2].map((k) => points[index.getX(t + k)]);
      const normal = q.clone().sub(p).cross(r.clone().sub(p));
      expect(normal.dot(p)).toBeGreaterThan(0);
    }
  });

  it("turns the ellipse counter-clockwise as seen from the front", () => {
    const mesh = decal();
    placeDecal(mesh, 0, 0, 0.2, 0.1, Math.PI / 2, 0);
    const points = vertices(mesh);
    // outer ring, θ = 0: the x half-axis now points up
    const first = points[1 + 32 * 5];
    expect(first.x).toBeCloseTo(0, 6);
    expect(first.y).toBeGreaterThan(0.15);
  });

  it.each([
    [2, -1, 0.78, -0.58],
    [-0.9, 0.7, -0.78, 0.58],
    [0.79, 0, 0.78, 0],
  ])("clamps a centre at (%f, %f) to (%f, %f)", (cx, cy, x, y) => {
    const outside = decal();
    const clamped = decal();
    placeDecal(outside, cx, cy, 0.05, 0.05, 0, 0.01);
    placeDecal(clamped, x, y, 0.05, 0.05, 0, 0.01);
    expect(vertices(outside)).toEqual(vertices(clamped));
  });

  it("keeps a decal near the rim on the front of the head", () => {
    const mesh = decal();
    placeDecal(mesh, 0.78, 0.58, 0.04, 0.04, 0, 0.006);
    const centre = vertices(mesh)[0];
    const expected = projectToHead(
      0.78,
      0.58,
      0.7 * Math.sqrt(0.03),
      0.006,
      new Vector3(),
    );
    expect(centre.distanceTo(expected)).toBeLessThan(1e-6);
    expect(centre.z).toBeGreaterThan(0);
  });
});
