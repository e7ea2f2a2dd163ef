// Building blocks of the cat: ellipsoids, parenting at a point and smooth
// profiles through a few hand-placed points.
import {
  BufferAttribute,
  BufferGeometry,
  Mesh,
  SphereGeometry,
  SplineCurve,
  Vector2,
  type Material,
  type MeshBasicMaterial,
  type Object3D,
} from "three";
import { clamp, lerp } from "../helpers";

/**
 * A mesh over a vertex buffer that its owner rewrites in place; drawn in the
 * given order and never culled, since its bounds change with every rewrite.
 */
export function bufferMesh(
  positions: Float32Array,
  indices: number[],
  material: MeshBasicMaterial,
  renderOrder: number,
): Mesh<BufferGeometry, MeshBasicMaterial> {
  const geometry = new BufferGeometry();
  geometry.setAttribute("position", new BufferAttribute(positions, 3));
  geometry.setIndex(indices);
  const mesh = new Mesh(geometry, material);
  mesh.renderOrder = renderOrder;
  mesh.frustumCulled = false;
  return mesh;
}

/** A sphere of the given radius scaled by (sx, sy, sz). */
export function ellipsoid<M extends Material>(
  radius: number,
  material: M,
  sx = 1,
  sy = 1,
  sz = 1,
): Mesh<SphereGeometry, M> {
  const mesh = new Mesh(new SphereGeometry(radius, 40, 28), material);
  mesh.scale.set(sx, sy, sz);
  return mesh;
}

/** Places the child at (x, y, z) in the parent and returns it. */
export function attach<T extends Object3D>(
  parent: Object3D,
  child: T,
  x: number,
  y: number,
  z: number,
): T {
  child.position.set(x, y, z);
  parent.add(child);
  return child;
}

/**
 * A function y = f(x) through (x, y) points of rising x: a smooth spline
 * sampled finely and read by linear interpolation, flat beyond the ends.
 */
export function profileFunction(
  points: ReadonlyArray<readonly [number, number]>,
): (x: number) => number {
  const samples = new SplineCurve(
    points.map(([x, y]) => new Vector2(x, y)),
  ).getPoints(120);
  return (x: number): number => {
    let i = samples.findIndex((sample, k) => k > 0 && sample.x >= x);
    if (i < 0) i = samples.length - 1;
    const a = samples[i - 1];
    const b = samples[i];
    const f = clamp((x - a.x) / Math.max(0.000001, b.x - a.x), 0, 1);
    return lerp(a.y, b.y, f);
  };
}
