// Tubes swept along moving curves into fixed vertex buffers, so that legs and
// tail can be rebuilt every frame without allocating.
import {
  BufferAttribute,
  BufferGeometry,
  Mesh,
  Vector3,
  type Curve,
  type MeshBasicMaterial,
} from "three";
import { bufferMesh } from "./primitives";

/** Rings along the curve (t = 0..1), then rings of the rounded end cap. */
export const TUBE_BODY_RINGS = 49;
export const TUBE_CAP_RINGS = 5;
export const TUBE_RINGS = TUBE_BODY_RINGS + TUBE_CAP_RINGS;
export const TUBE_SIDES = 14;

export type TubeMesh = Mesh<BufferGeometry, MeshBasicMaterial>;

/** A tube mesh whose vertices `sweepTube` writes. */
export function tubeMesh(
  material: MeshBasicMaterial,
  renderOrder: number,
): TubeMesh {
  const sides = TUBE_SIDES;

  // buffers

  const positions = new Float32Array(TUBE_RINGS * sides * 3);
  const indices: number[] = [];

  // faces between neighbouring rings, facing outward

  for (let e = 0; e < TUBE_RINGS - 1; e++) {
    for (let j = 0; j < sides; j++) {
      const p = sides * e + j;
      const q = sides * e + ((j + 1) % sides);
      indices.push(p, q, p + sides);
      indices.push(q, q + sides, p + sides);
    }
  }

  return bufferMesh(positions, indices, material, renderOrder);
}

const centre = new Vector3();
const tangent = new Vector3();
const normal = new Vector3();
const binormal = new Vector3();
const before = new Vector3();
const after = new Vector3();
const fallback = new Vector3();

/** The curve's unit tangent at t, like three's own, but without allocating. */
function tangentAt(curve: Curve<Vector3>, t: number, target: Vector3): Vector3 {
  const delta = 0.0001;
  curve.getPoint(Math.max(0, t - delta), before);
  curve.getPoint(Math.min(1, t + delta), after);
  return target.subVectors(after, before).normalize();
}

/**
 * The unit part of the reference perpendicular to the tangent. When the two
 * are parallel there is none, and the coordinate axis least aligned with the
 * tangent stands in for the reference, so the ring never collapses.
 */
function ringNormal(t: Vector3, reference: Vector3, target: Vector3): Vector3 {
  target.copy(t).multiplyScalar(reference.dot(t));
  target.subVectors(reference, target);
  if (target.lengthSq() > 1e-12) return target.normalize();
  const ax = Math.abs(t.x);
  const ay = Math.abs(t.y);
  const az = Math.abs(t.z);
  if (ax <= ay && ax <= az) fallback.set(1, 0, 0);
  else if (ay <= az) fallback.set(0, 1, 0);
  else fallback.set(0, 0, 1);
  target.copy(t).multiplyScalar(fallback.dot(t));
  return target.subVectors(fallback, target).normalize();
}

/**
 * Rewrites a tube's vertices along the curve with the radius radiusOf(t),
 * ending in a rounded tip; the start stays open.
 */
export function sweepTube(
  mesh: TubeMesh,
  curve: Curve<Vector3>,
  radiusOf: (t: number) => number,
  reference: Vector3,
): void {
  const sides = TUBE_SIDES;
  const last = TUBE_BODY_RINGS - 1;
  const position = mesh.geometry.getAttribute("position") as BufferAttribute;
  const array = position.array as Float32Array;
  let tipRadius = 0;

  for (let e = 0; e < TUBE_RINGS; e++) {
    let radius: number;
    if (e <= last) {
      const t = e / last;
      curve.getPoint(t, centre);
      tangentAt(curve, t, tangent);
      radius = radiusOf(t);
      tipRadius = radius;
    } else {
      const phi = (((e - last) / TUBE_CAP_RINGS) * Math.PI) / 2;
      tangentAt(curve, 1, tangent);
      curve
        .getPoint(1, centre)
        .addScaledVector(tangent, tipRadius * Math.sin(phi));
      radius = tipRadius * Math.cos(phi);
    }

    ringNormal(tangent, reference, normal);
    binormal.crossVectors(tangent, normal);

    for (let j = 0; j < sides; j++) {
      const angle = (2 * Math.PI * j) / sides;
      const c = radius * Math.cos(angle);
      const s = radius * Math.sin(angle);
      const k = 3 * (sides * e + j);
      array[k] = centre.x + normal.x * c + binormal.x * s;
      array[k + 1] = centre.y + normal.y * c + binormal.y * s;
      array[k + 2] = centre.z + normal.z * c + binormal.z * s;
    }
  }

  position.needsUpdate = true;
}
