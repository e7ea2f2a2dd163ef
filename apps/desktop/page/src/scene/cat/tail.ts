// The tail: a tube swept along a spline whose control points blend between
// a raised pose and one wrapped around the body on the ground.
import { CatmullRomCurve3, Vector3, type MeshBasicMaterial } from "three";
import { lerp, smoothstep } from "../helpers";
import { sweepTube, tubeMesh, type TubeMesh } from "./tube";

type Point = readonly [number, number, number];

/** Raised behind the cat's left side. */
export const TAIL_UP: readonly Point[] = [
  [0.3, 0.36, -0.75],
  [0.82, 0.2, -0.64],
  [1.16, 0.3, -0.5],
  [1.3, 0.58, -0.42],
  [1.46, 0.8, -0.37],
  [1.66, 0.87, -0.35],
];

/** Lying on the ground, wrapped forward around the cat's left side. */
export const TAIL_DOWN: readonly Point[] = [
  [0.3, 0.36, -0.75],
  [0.84, 0.15, -0.62],
  [1.22, 0.12, -0.42],
  [1.44, 0.12, -0.1],
  [1.46, 0.12, 0.26],
  [1.3, 0.12, 0.52],
];

export interface Tail {
  tailMesh: TubeMesh;
  tailCurve: CatmullRomCurve3;
  /** The thickness factor the tail was last swept with. */
  thickness: number;
  /** The pose last applied: 0 raised, 1 down. */
  down: number;
}

const reference = new Vector3(0, 0, 1);

/** Built once so that sweeping allocates nothing; reads the tail's thickness. */
let sweptThickness = 1;
function tailRadius(t: number): number {
  return 0.16 * sweptThickness * (1 + 0.7 * (1 - smoothstep(0, 0.16, t)) ** 2);
}

function sweepTail(tail: Tail): void {
  sweptThickness = tail.thickness;
  sweepTube(tail.tailMesh, tail.tailCurve, tailRadius, reference);
}

/** The tail in its raised pose, thickness 1. */
export function createTail(material: MeshBasicMaterial): Tail {
  const tailCurve = new CatmullRomCurve3(
    TAIL_UP.map(([x, y, z]) => new Vector3(x, y, z)),
    false,
    "catmullrom",
    0.5,
  );
  const tail: Tail = {
    tailMesh: tubeMesh(material, 1),
    tailCurve,
    thickness: 1,
    down: 0,
  };
  sweepTail(tail);
  return tail;
}

/** Remembers the thickness and sweeps the tail with it. */
export function setTailThickness(tail: Tail, k: number): void {
  tail.thickness = k;
  sweepTail(tail);
}

/**
 * Blends the tail from raised (0) to down (1), re-sweeping only when the pose
 * moved by 0.002 or more since the last one applied.
 */
export function poseTail(tail: Tail, down: number): void {
  if (Math.abs(down - tail.down) < 0.002) return;
  tail.down = down;
  const b = down * down * (3 - 2 * down);
  const points = tail.tailCurve.points;
  for (let i = 0; i < points.length; i++) {
    const up = TAIL_UP[i];
    const low = TAIL_DOWN[i];
    points[i].set(
      lerp(up[0], low[0], b),
      lerp(up[1], low[1], b),
      lerp(up[2], low[2], b),
    );
  }
  sweepTail(tail);
}
