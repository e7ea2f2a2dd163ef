// The front legs and paws. They live in world coordinates, and each leg is
// rebuilt every frame as a curved tube from its shoulder to wherever the paw
// has gone, with an outline rim that shows only where the leg is thin.
import {
  Group,
  QuadraticBezierCurve3,
  Vector3,
  type Mesh,
  type MeshBasicMaterial,
  type Object3D,
  type SphereGeometry,
} from "three";
import type { SceneKey } from "../keyboard";
import type { PawSide } from "../layout";
import type { SharedMaterials } from "../materials";
import { clamp, lerp, smoothstep } from "../helpers";
import { attach, ellipsoid } from "./primitives";
import { sweepTube, tubeMesh, type TubeMesh } from "./tube";

export type PawMode = "rest" | "up" | "key" | "mouse" | "lick";

/** One front paw: its meshes and its motion. */
export interface Paw {
  side: PawSide;
  /** The leg's outline tube. */
  rim: TubeMesh;
  /** The leg's fur tube. */
  core: TubeMesh;
  /** The paw's group: its outline hull and the paw itself. */
  foot: Group;
  /** The paw's outline hull inside `foot`. */
  hull: Mesh<SphereGeometry, MeshBasicMaterial>;
  /** The ball at the shoulder. */
  root: Mesh<SphereGeometry, MeshBasicMaterial>;
  pos: Vector3;
  to: Vector3;
  from: Vector3;
  tapAt: number;
  landed: boolean;
  pending: SceneKey | null;
  held: number;
  mode: PawMode;
}

/** The shape-dependent points and sizes of the front legs. */
export interface Limbs {
  /** Shoulder points before the body's lean. */
  SHOULDERS: Record<PawSide, Vector3>;
  /** The paws' resting points on the ground. */
  REST: Record<PawSide, Vector3>;
  /** The raised, ready-to-type points. */
  READY: Record<PawSide, Vector3>;
  legRadius: number;
  footScale: number;
}

/** The limbs before a shape is applied. */
export function createLimbs(): Limbs {
  return {
    SHOULDERS: {
      L: new Vector3(-0.25, 1.5, 0.19),
      R: new Vector3(0.25, 1.5, 0.19),
    },
    REST: {
      L: new Vector3(-0.23, 0.11, 0.76),
      R: new Vector3(0.23, 0.11, 0.76),
    },
    READY: { L: new Vector3(-0.46, 1.1, 0.9), R: new Vector3(0.46, 1.1, 0.9) },
    legRadius: 0.16,
    footScale: 1,
  };
}

/** Builds both paws into the parent (the scene), resting at `REST`. */
export function buildPaws(
  parent: Object3D,
  materials: SharedMaterials,
  limbs: Limbs,
): Record<PawSide, Paw> {
  const paw = (side: PawSide): Paw => {
    const rim = tubeMesh(materials.line, 1);
    const core = tubeMesh(materials.fur, 2);
    const root = ellipsoid(1, materials.fur);
    const foot = new Group();
    const hull = ellipsoid(1, materials.line, 0.216, 0.118, 0.325);
    hull.renderOrder = 2;
    attach(foot, hull, 0, -0.012, 0.022);
    const pad = ellipsoid(1, materials.patch, 0.2, 0.11, 0.31);
    pad.renderOrder = 3;
    attach(foot, pad, 0, 0, 0);
    foot.scale.setScalar(limbs.footScale);
    parent.add(rim, core, root, foot);
    return {
      side,
      rim,
      core,
      foot,
      hull,
      root,
      pos: limbs.REST[side].clone(),
      to: limbs.REST[side].clone(),
      from: new Vector3(0, 0, 0),
      tapAt: -1_000_000_000,
      landed: true,
      pending: null,
      held: 0,
      mode: "rest",
    };
  };
  return { L: paw("L"), R: paw("R") };
}

/** How a leg bends for one paw position; written in place by `armPose`. */
export interface ArmPose {
  wrist: Vector3;
  /** The leg curve's middle control point. */
  elbow: Vector3;
  /** 1 with the wrist level with the shoulder, 0 from 1.25 below it. */
  lift: number;
  /** Horizontal distance from shoulder to wrist. */
  reach: number;
  /** 1 once the paw is raised to 0.7 or higher. */
  raise: number;
  /** The larger of the stretch and the raise. */
  straighten: number;
  /** Width of the outline rim. */
  rim: number;
}

export function createArmPose(): ArmPose {
  return {
    wrist: new Vector3(),
    elbow: new Vector3(),
    lift: 0,
    reach: 0,
    raise: 0,
    straighten: 0,
    rim: 0,
  };
}

/** Works out the leg from shoulder S to a paw at P, into `out`. */
export function armPose(
  side: PawSide,
  P: Vector3,
  S: Vector3,
  footScale: number,
  out: ArmPose,
): ArmPose {
  const n = side === "L" ? -1 : 1;
  const W = out.wrist.set(P.x, P.y + 0.05 * footScale, P.z - 0.1 * footScale);
  const dx = W.x - S.x;
  const dz = W.z - S.z;
  const drop = S.y - W.y;
  const s = clamp(1 - drop / 1.25, 0, 1);
  const c = Math.sqrt(dx * dx + dz * dz);

  const K = out.elbow.set(
    S.x + 0.5 * dx + n * (0.1 * s + 0.04 * c),
    W.y + drop * (0.5 - 0.35 * s) + 0.16 * c,
    S.z + 0.5 * dz + 0.08 + 0.45 * s + 0.1 * c,
  );

  const l = smoothstep(0.6, 1, c);
  const u = smoothstep(0.25, 0.7, P.y);
  const m = Math.max(l, u);

  // a low paw close to the body bows its elbow forward, ahead of the wrist
  K.z = lerp(Math.max(K.z, W.z + 0.32), K.z, m);

  out.lift = s;
  out.reach = c;
  out.raise = u;
  out.straighten = m;
  out.rim = lerp(0.03, 0.013, m);
  return out;
}

const pose = createArmPose();
const legCurve = new QuadraticBezierCurve3(
  new Vector3(),
  new Vector3(),
  new Vector3(),
);
const reference = new Vector3(1, 0, 0);

// The radius functions are made once and read the leg being built.
let sweptLegRadius = 0.16;
let sweptRim = 0.03;
function coreRadius(t: number): number {
  return sweptLegRadius * lerp(1.6, 0.8, smoothstep(0, 0.8, t));
}
function rimRadius(t: number): number {
  return coreRadius(t) + sweptRim * smoothstep(0.3, 0.6, t);
}

/**
 * Rebuilds one front leg from the shoulder point (world coordinates) to the
 * paw's current position: the foot, the two tubes and the shoulder ball.
 */
export function shapeArm(paw: Paw, shoulder: Vector3, limbs: Limbs): void {
  paw.foot.position.copy(paw.pos);
  armPose(paw.side, paw.pos, shoulder, limbs.footScale, pose);

  const u = pose.raise;
  paw.hull.position.set(0, -0.012 - 0.024 * u, 0.022 * (1 - u));
  paw.hull.scale.set(0.216 - 0.01 * u, 0.118, 0.325 - 0.01 * u);

  legCurve.v0.copy(shoulder);
  legCurve.v1.copy(pose.elbow);
  legCurve.v2.copy(pose.wrist);
  sweptLegRadius = limbs.legRadius;
  sweptRim = pose.rim;
  sweepTube(paw.core, legCurve, coreRadius, reference);
  sweepTube(paw.rim, legCurve, rimRadius, reference);

  paw.root.position.copy(shoulder);
  paw.root.scale.setScalar(coreRadius(0) * 1.02);
}
