import { Scene, Vector3, type BufferAttribute } from "three";
import { describe, expect, it } from "vitest";
import { createMaterials } from "../materials";
import {
  armPose,
  buildPaws,
  createArmPose,
  createLimbs,
  shapeArm,
} from "./arms";
import { TUBE_SIDES, type TubeMesh } from "./tube";

const shoulder = new Vector3(0.25, 1.47, 0.19);

function poseFor(P: Vector3) {
  return armPose("R", P, shoulder, 0.89, createArmPose());
}

describe("armPose", () => {
  it.each([
    // paw height giving the wrist's drop below the shoulder → lift
    [1.47 - 0.05 * 0.89, 1],
    [1.47 - 0.05 * 0.89 - 0.625, 0.5],
    [1.47 - 0.05 * 0.89 - 1.25, 0],
    [-2, 0],
  ])("a paw at y %f lifts the arm by %f", (y, lift) => {
    expect(poseFor(new Vector3(0.3, y, 0.5)).lift).toBeCloseTo(lift, 12);
  });

  it("bows the elbow forward for a low paw near the body", () => {
    const pose = poseFor(new Vector3(0.23, 0.11, 0.76));
    expect(pose.reach).toBeLessThan(0.6);
    expect(pose.straighten).toBe(0);
    expect(pose.rim).toBe(0.03);
    expect(pose.elbow.z).toBeCloseTo(pose.wrist.z + 0.32, 12);
  });

  it.each([
    ["reaching far", new Vector3(1.2, 0.29, 1.5)],
    ["raised high", new Vector3(0.46, 1.078, 0.9)],
  ])("keeps the plain elbow for a paw %s", (_, P) => {
    const pose = poseFor(P);
    const W = pose.wrist;
    const dx = W.x - shoulder.x;
    const dz = W.z - shoulder.z;
    const c = Math.hypot(dx, dz);
    const s = Math.min(1, Math.max(0, 1 - (shoulder.y - W.y) / 1.25));
    expect(pose.straighten).toBe(1);
    expect(pose.rim).toBeCloseTo(0.013, 12);
    expect(pose.elbow.z).toBeCloseTo(
      shoulder.z + 0.5 * dz + 0.08 + 0.45 * s + 0.1 * c,
      12,
    );
    expect(pose.elbow.x).toBeCloseTo(
      shoulder.x + 0.5 * dx + (0.1 * s + 0.04 * c),
      12,
    );
  });

  it("bends the elbow outward on each side", () => {
    const P = new Vector3(0, 0.6, 0.9);
    const S = new Vector3(0, 1.47, 0.19);
    const left = armPose("L", P, S, 1, createArmPose()).elbow.x;
    const right = armPose("R", P, S, 1, createArmPose()).elbow.x;
    expect(left).toBeLessThan(0);
    expect(right).toBeCloseTo(-left, 12);
  });
});

describe("shapeArm", () => {
  function ringRadius(mesh: TubeMesh, e: number, centre: Vector3) {
    const p = new Vector3().fromBufferAttribute(
      mesh.geometry.getAttribute("position") as BufferAttribute,
      TUBE_SIDES * e,
    );
    return p.distanceTo(centre);
  }

  it("builds the leg from the shoulder to the paw", () => {
    const limbs = createLimbs();
    limbs.legRadius = 0.1552;
    limbs.footScale = 0.89;
    const paw = buildPaws(new Scene(), createMaterials(), limbs).R;
    paw.pos.set(0.23, 0.11, 0.76);
    shapeArm(paw, shoulder, limbs);

    expect(paw.foot.position.toArray()).toEqual(paw.pos.toArray());
    expect(paw.root.position.toArray()).toEqual(shoulder.toArray());
    expect(paw.root.scale.x).toBeCloseTo(0.2532864, 12);

    // thick at the shoulder, no rim over the first three tenths
    expect(ringRadius(paw.core, 0, shoulder)).toBeCloseTo(0.1552 * 1.6, 5);
    expect(ringRadius(paw.rim, 0, shoulder)).toBeCloseTo(0.1552 * 1.6, 5);

    // at the wrist the rim stands 0.03 outside the core
    const wrist = new Vector3(0.23, 0.11 + 0.05 * 0.89, 0.76 - 0.1 * 0.89);
    expect(ringRadius(paw.core, 48, wrist)).toBeCloseTo(0.1552 * 0.8, 5);
    expect(ringRadius(paw.rim, 48, wrist)).toBeCloseTo(0.1552 * 0.8 + 0.03, 5);

    // a resting paw's outline hull sits in its low position
    expect(paw.hull.position.toArray()).toEqual([0, -0.012, 0.022]);
  });

  it("lifts the paw's outline hull once the paw is raised", () => {
    const limbs = createLimbs();
    const paw = buildPaws(new Scene(), createMaterials(), limbs).L;
    paw.pos.set(-0.46, 1.078, 0.9);
    shapeArm(paw, new Vector3(-0.25, 1.47, 0.19), limbs);
    expect(paw.hull.position.y).toBeCloseTo(-0.036, 12);
    expect(paw.hull.position.z).toBeCloseTo(0, 12);
    expect(paw.hull.scale.toArray()).toEqual([0.206, 0.118, 0.315]);
  });
});
