// Whiskers: three on each side of the muzzle, each a thin tube in two halves
// so that the outer half can take a paler colour.
import {
  CatmullRomCurve3,
  Group,
  Mesh,
  QuadraticBezierCurve3,
  TubeGeometry,
  Vector3,
  type MeshBasicMaterial,
  type Object3D,
} from "three";

export interface Whisker {
  /** Side: −1 on the viewer's left, +1 on the right. */
  s: -1 | 1;
  /** 0 top, 1 middle, 2 bottom. */
  i: 0 | 1 | 2;
  pivot: Group;
}

function whiskerHalves(
  s: number,
  inner: MeshBasicMaterial,
  outer: MeshBasicMaterial,
): [Mesh, Mesh] {
  const points = new QuadraticBezierCurve3(
    new Vector3(0, 0, 0),
    new Vector3(0.24 * s, 0.005, 0),
    new Vector3(0.44 * s, -0.075, 0),
  ).getPoints(14);
  const tube = (from: number, to: number, segments: number) =>
    new TubeGeometry(
      new CatmullRomCurve3(points.slice(from, to + 1)),
      segments,
      0.008,
      5,
    );
  return [new Mesh(tube(0, 6, 8), inner), new Mesh(tube(6, 14, 10), outer)];
}

/** Builds the six whisker pivots in the parent; `applyShape` places them. */
export function buildWhiskers(
  parent: Object3D,
  inner: MeshBasicMaterial,
  outer: MeshBasicMaterial,
): Whisker[] {
  const whiskers: Whisker[] = [];
  for (const s of [-1, 1] as const) {
    for (const i of [0, 1, 2] as const) {
      const pivot = new Group();
      pivot.add(...whiskerHalves(s, inner, outer));
      parent.add(pivot);
      whiskers.push({ s, i, pivot });
    }
  }
  return whiskers;
}
