// Thin layers laid on the head's surface: the eyes, pupils, lids and forehead
// stripes are ellipses reshaped onto the head ellipsoid.
import {
  BufferAttribute,
  BufferGeometry,
  Mesh,
  Vector3,
  type MeshBasicMaterial,
  type Object3D,
} from "three";
import { clamp } from "../helpers";
import { bufferMesh } from "./primitives";

/** The head ellipsoid's radii before the head group's scale. */
export const HEAD_RADII = { x: 0.86, y: 0.66, z: 0.7 } as const;

const DECAL_RINGS = 6;
const DECAL_SEGMENTS = 32;

export type DecalMesh = Mesh<BufferGeometry, MeshBasicMaterial>;

/** A decal mesh in the head group, flat at the origin until it is placed. */
export function headDecal(
  parent: Object3D,
  material: MeshBasicMaterial,
  renderOrder: number,
): DecalMesh {
  const segments = DECAL_SEGMENTS;

  // buffers: the centre, then the rings from the inside out

  const positions = new Float32Array((1 + DECAL_RINGS * segments) * 3);
  const indices: number[] = [];

  // a fan around the centre

  for (let j = 0; j < segments; j++) {
    indices.push(0, 1 + j, 1 + ((j + 1) % segments));
  }

  // bands between neighbouring rings

  for (let e = 0; e < DECAL_RINGS - 1; e++) {
    for (let j = 0; j < segments; j++) {
      const p = 1 + segments * e + j;
      const q = 1 + segments * e + ((j + 1) % segments);
      indices.push(p, p + segments, q);
      indices.push(q, p + segments, q + segments);
    }
  }

  const mesh = bufferMesh(positions, indices, material, renderOrder);
  parent.add(mesh);
  return mesh;
}

/**
 * Puts (x, y, z) on the head ellipsoid along the ray from its centre, then
 * lifts it by `lift` along the surface normal there.
 */
export function projectToHead(
  x: number,
  y: number,
  z: number,
  lift: number,
  target: Vector3,
): Vector3 {
  const { x: a, y: b, z: c } = HEAD_RADII;
  const k = 1 / Math.sqrt((x / a) ** 2 + (y / b) ** 2 + (z / c) ** 2);
  const px = x * k;
  const py = y * k;
  const pz = z * k;
  const nx = px / (a * a);
  const ny = py / (b * b);
  const nz = pz / (c * c);
  const n = lift / Math.sqrt(nx * nx + ny * ny + nz * nz);
  return target.set(px + nx * n, py + ny * n, pz + nz * n);
}

const surface = new Vector3();
const alongX = new Vector3();
const alongY = new Vector3();
const vertex = new Vector3();

/**
 * Reshapes a decal into an ellipse on the front of the head: centre (cx, cy),
 * half-axes rx and ry along the head's x and y, turned counter-clockwise by
 * `angle` as seen from the front, lifted by `lift` off the surface.
 */
export function placeDecal(
  mesh: DecalMesh,
  cx: number,
  cy: number,
  rx: number,
  ry: number,
  angle: number,
  lift: number,
): void {
  const { x: a, y: b, z: c } = HEAD_RADII;
  const position = mesh.geometry.getAttribute("position") as BufferAttribute;
  const array = position.array as Float32Array;

  // the centre on the front surface, kept off the rim

  const x0 = clamp(cx, -0.78, 0.78);
  const y0 = clamp(cy, -0.58, 0.58);
  const z0 = c * Math.sqrt(Math.max(0.03, 1 - (x0 / a) ** 2 - (y0 / b) ** 2));
  surface.set(x0, y0, z0);

  // the surface's tangent directions there

  const slope = z0 / (c * c);
  alongX.set(1, 0, -(x0 / (a * a)) / slope).normalize();
  alongY.set(0, 1, -(y0 / (b * b)) / slope).normalize();

  projectToHead(x0, y0, z0, lift, vertex);
  array[0] = vertex.x;
  array[1] = vertex.y;
  array[2] = vertex.z;

  // rings of the ellipse, each point projected onto the head

  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  for (let k = 1; k <= DECAL_RINGS; k++) {
    for (let j = 0; j < DECAL_SEGMENTS; j++) {
      const theta = (2 * Math.PI * j) / DECAL_SEGMENTS;
      const f = (rx * Math.cos(theta) * k) / DECAL_RINGS;
      const m = (ry * Math.sin(theta) * k) / DECAL_RINGS;
      const g = f * cos - m * sin;
      const h = f * sin + m * cos;
      vertex
        .copy(surface)
        .addScaledVector(alongX, g)
        .addScaledVector(alongY, h);
      projectToHead(vertex.x, vertex.y, vertex.z, lift, vertex);
      const i = 3 * (1 + DECAL_SEGMENTS * (k - 1) + j);
      array[i] = vertex.x;
      array[i + 1] = vertex.y;
      array[i + 2] = vertex.z;
    }
  }

  position.needsUpdate = true;
}
