// The ears: a lathed shell flattened front to back, with a tongue-shaped
// inner patch laid just in front of it.
import {
  Group,
  LatheGeometry,
  Mesh,
  ParametricGeometry,
  Vector2,
  type MeshBasicMaterial,
  type Object3D,
} from "three";
import { lerp } from "../helpers";
import { profileFunction } from "./primitives";

const EAR_HEIGHT = 0.588;

/** The ear's radius at a height above its base. */
export const earProfile = profileFunction([
  [0, 0.3],
  [0.12, 0.285],
  [0.32, 0.22],
  [0.48, 0.13],
  [0.56, 0.062],
  [0.588, 0],
]);

export interface Ear {
  /** −1 for the viewer's left ear, +1 for the right. */
  side: -1 | 1;
  group: Group;
}

function shellGeometry(): LatheGeometry {
  const points: Vector2[] = [];
  for (let i = 0; i <= 28; i++) {
    const h = (i / 28) * EAR_HEIGHT;
    points.push(new Vector2(Math.max(0, earProfile(h)), h));
  }
  return new LatheGeometry(points, 32);
}

function innerGeometry(): ParametricGeometry {
  return new ParametricGeometry(
    (u, v, target) => {
      const h = lerp(0.1, 0.47, v);
      const r = earProfile(h);
      const alpha =
        (u - 0.5) *
        2 *
        0.72 *
        Math.sqrt(Math.max(0, 1 - v ** 5)) *
        (0.72 + 0.28 * Math.min(1, 6 * v));
      target.set(r * Math.sin(alpha), h, 0.5 * r * Math.cos(alpha) + 0.007);
    },
    20,
    28,
  );
}

/**
 * Builds both ears in the parent, tips turned outward, index 0 the viewer's
 * left ear; `applyShape` spaces and scales them.
 */
export function buildEars(
  parent: Object3D,
  shellMaterial: MeshBasicMaterial,
  innerMaterial: MeshBasicMaterial,
): [Ear, Ear] {
  const shell = shellGeometry();
  const inner = innerGeometry();
  const ear = (side: -1 | 1): Ear => {
    const group = new Group();
    group.position.set(side * 0.46, 0.3, -0.04);
    group.rotation.z = -side * 0.24;
    const shellMesh = new Mesh(shell, shellMaterial);
    shellMesh.scale.z = 0.5;
    group.add(shellMesh);
    const innerMesh = new Mesh(inner, innerMaterial);
    innerMesh.renderOrder = 3;
    group.add(innerMesh);
    parent.add(group);
    return { side, group };
  };
  return [ear(-1), ear(1)];
}
