import { Group, Scene } from "three";
import { describe, expect, it } from "vitest";
import { createAnimState } from "./anim";
import { buildCat } from "./cat/cat";
import { applyShape } from "./cat/shape";
import { createFrameValues } from "./life";
import type { FrameValues } from "./life";
import { createMaterials } from "./materials";
import { createCatPose } from "./pose";
import { recordingFur } from "./furTesting";
import { createPawFixture } from "./testFixtures";

function fixture() {
  const base = createPawFixture();
  const cat = buildCat(new Scene(), createMaterials(), recordingFur());
  applyShape(cat);
  const anim = base.anim;
  const pose = createCatPose(anim, cat, new Group(), base.layer);
  const v: FrameValues = { ...createFrameValues(), now: 20_000, step: 0.016 };
  return { anim, cat, pose, v };
}

describe("the cat's pose", () => {
  it("holds the head at 2.274 at rest and 0.081 lower in the crouch before the hop", () => {
    const f = fixture();
    f.pose.body(f.v);
    expect(f.cat.headGroup.position.y).toBeCloseTo(2.274);
    f.v.hop = Math.sin(Math.PI * (-150 / 420));
    f.pose.body(f.v);
    expect(f.cat.headGroup.position.y).toBeCloseTo(2.274 - 0.081, 3);
  });

  it("swaps the open eye for the shut one with its lid once the lid passes 0.7", () => {
    const f = fixture();
    const eye = f.cat.eyes[0];
    f.anim.lid = 0.4;
    f.pose.body(f.v);
    expect(eye.iris.material).toBe(f.cat.materials.eye);
    expect([eye.pupil.visible, eye.lid.visible]).toEqual([true, false]);
    f.anim.lid = 0.5;
    f.pose.body(f.v);
    expect([eye.pupil.visible, eye.lid.visible]).toEqual([false, false]);
    f.anim.lid = 0.75;
    f.pose.body(f.v);
    expect(eye.iris.material).toBe(f.cat.materials.shut);
    expect(eye.lid.visible).toBe(true);
  });

  it("shows the tongue only while licking with the paw at the muzzle", () => {
    const f = fixture();
    f.v.licking = true;
    f.pose.tongue(f.v);
    expect(f.cat.tongue.visible).toBe(false);
    f.cat.paws.R.mode = "lick";
    f.pose.tongue(f.v);
    expect(f.cat.tongue.visible).toBe(true);
    f.v.licking = false;
    f.pose.tongue(f.v);
    expect(f.cat.tongue.visible).toBe(false);
  });

  it("carries the shoulders with the body's shear and lean", () => {
    const f = fixture();
    f.v.shear = 0.1;
    f.v.lean = 0.2;
    f.pose.arms(f.v);
    const ball = f.cat.paws.L.root.position;
    expect(ball.x).toBeCloseTo(-0.25 + 0.1 * 1.47);
    expect(ball.z).toBeCloseTo(0.19 + 0.2 * 1.47);
    expect(ball.y).toBeCloseTo(1.47 * (1 - 0.35 * 0.04));
  });
});
