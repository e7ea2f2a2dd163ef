// The cat's body: one parametric surface of rings up its height, shaped by
// three profiles (half-width, chest and back) and widened at the shoulders
// and neck.
import {
  Mesh,
  ParametricGeometry,
  type MeshBasicMaterial,
  type Vector3,
} from "three";
import { smoothstep as S } from "../helpers";
import { profileFunction } from "./primitives";

export const BODY_HEIGHT = 2.5;
const BODY_SLICES = 56;
const BODY_STACKS = 44;

const halfWidth = profileFunction([
  [0, 0.86],
  [0.07, 0.9],
  [0.3, 1],
  [0.62, 1.03],
  [0.95, 0.93],
  [1.3, 0.75],
  [1.6, 0.58],
  [1.85, 0.47],
  [2.02, 0.41],
  [2.5, 0.37],
]);

const front = profileFunction([
  [0, 0.4],
  [0.07, 0.43],
  [0.3, 0.5],
  [0.6, 0.54],
  [0.95, 0.52],
  [1.3, 0.48],
  [1.6, 0.46],
  [1.9, 0.42],
  [2.02, 0.4],
  [2.5, 0.36],
]);

const back = profileFunction([
  [0, -1.14],
  [0.07, -1.19],
  [0.3, -1.32],
  [0.6, -1.38],
  [0.95, -1.24],
  [1.3, -1],
  [1.6, -0.76],
  [1.9, -0.56],
  [2.02, -0.5],
  [2.5, -0.44],
]);

/**
 * The body surface's point at (u, v): u goes around from the cat's left flank
 * (+x) over the chest, v goes up.
 */
export function bodyPoint(
  neckW: number,
  shoulderW: number,
  u: number,
  v: number,
  target: Vector3,
): Vector3 {
  const y = BODY_HEIGHT * v;
  const theta = 2 * Math.PI * u;
  const F = front(y);
  const B = back(y);
  const depth = (F - B) / 2;
  const middle = (F + B) / 2;

  // round the bottom over its first 0.12
  const a = Math.sqrt(1 - (1 - Math.min(1, y / 0.12)) ** 2);

  // widen around the neck and the shoulders, and under the head
  const crown = 1 + 0.34 * S(1.72, 2.2, y);
  const o =
    (1 + (neckW - 1) * S(1.15, 1.95, y)) *
    (1 + (shoulderW - 1) * S(0.55, 1.4, y) * (1 - S(1.6, 2.25, y))) *
    crown;

  // the depth takes three tenths of the neck and shoulder widening only
  const s = 1 + (o / crown - 1) * 0.3;

  // taper the top ring to a fifth; the head covers the opening
  const c = 1 - 0.8 * S(2.17, 2.46, y);

  return target.set(
    Math.cos(theta) * halfWidth(y) * o * a * c,
    y,
    middle + 0.1 * (1 - c) + Math.sin(theta) * depth * s * a * c,
  );
}

export interface Body {
  bodyMesh: Mesh<ParametricGeometry, MeshBasicMaterial>;
  neckW: number;
  shoulderW: number;
  /** The widths the current surface was built from, as neckW + 100 × shoulderW. */
  builtKey: number;
}

function bodyGeometry(neckW: number, shoulderW: number): ParametricGeometry {
  return new ParametricGeometry(
    (u, v, target) => bodyPoint(neckW, shoulderW, u, v, target),
    BODY_SLICES,
    BODY_STACKS,
  );
}

/** The body mesh, built from the given neck and shoulder widths. */
export function createBody(
  material: MeshBasicMaterial,
  neckW: number,
  shoulderW: number,
): Body {
  const bodyMesh = new Mesh(bodyGeometry(neckW, shoulderW), material);
  return { bodyMesh, neckW, shoulderW, builtKey: neckW + 100 * shoulderW };
}

/** Rebuilds the surface from the body's widths, unless neither changed. */
export function rebuildBody(body: Body): void {
  const key = body.neckW + 100 * body.shoulderW;
  if (key === body.builtKey) return;
  const old = body.bodyMesh.geometry;
  body.bodyMesh.geometry = bodyGeometry(body.neckW, body.shoulderW);
  body.builtKey = key;
  old.dispose();
}
