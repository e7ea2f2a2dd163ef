// Carries a frame's animation state onto the cat model: the breathing and
// leaning body, the head riding on it, the tail, the ears, the eyes drawn as
// layers on the head, the front legs and the tongue.
import { Vector3 } from "three";
import type { Object3D } from "three";
import type { AnimState } from "./anim";
import type { CatModel } from "./cat/cat";
import { shapeArm } from "./cat/arms";
import { placeDecal } from "./cat/decals";
import { shape } from "./cat/shape";
import { poseTail } from "./cat/tail";
import { clamp, smoothstep } from "./helpers";
import type { PawSide } from "./layout";
import type { FrameValues } from "./life";
import type { PawFrame, PawLayer } from "./paws";

const PAW_SIDES: readonly PawSide[] = ["L", "R"];
/** The open eye's half-width. */
const EYE = 0.205 * shape.eyeSize;
const EYE_HALF_HEIGHT = 0.74 * EYE;
const EYE_X = 0.37 * shape.eyeSpread;

export interface CatPose {
  /** Everything before the paws: body, tail, head, ears and eyes. */
  body(v: FrameValues): void;
  /** Moves each paw by the paw step and rebuilds its leg from the shoulder. */
  arms(v: FrameValues): void;
  /** Shows the tongue while the cat licks its paw; runs after drawing. */
  tongue(v: FrameValues): void;
}

export function createCatPose(
  anim: AnimState,
  cat: CatModel,
  mouseGroup: Object3D,
  paws: PawLayer,
): CatPose {
  const shoulder = new Vector3();
  const pawFrame: PawFrame = {
    now: 0,
    step: 0,
    pawsUp: false,
    mouseActive: false,
    licking: false,
    lean: 0,
    mousePosition: mouseGroup.position,
    headPosition: new Vector3(),
    headSize: shape.headSize,
  };
  let headHeight = 0;

  function breathe(v: FrameValues): void {
    cat.bodyScale.scale.set(
      shape.bodyW * (1 + 0.012 * v.breath - 0.03 * v.hop),
      shape.bodyH * (1 + 0.012 * v.breath + 0.05 * v.hop - 0.012 * anim.thump),
      1 + 0.02 * v.breath,
    );
  }

  function shearBody(v: FrameValues): void {
    const { shear, lean } = v;
    // prettier-ignore
    cat.bodyShear.matrix.set(
      1, shear, 0, 0,
      0, 1 - 0.35 * lean * lean, 0, 0,
      0, lean, 1, 0,
      0, 0, 0, 1,
    );
    cat.bodyShear.matrixWorldNeedsUpdate = true;
  }

  function swayTail(v: FrameValues): void {
    const down = anim.tailDown;
    poseTail(cat.tail, down < 0.003 ? 0 : down > 0.997 ? 1 : down);
    cat.tail.tailMesh.rotation.z =
      0.05 * Math.sin(v.now / 900) * (1 - down) +
      (v.typingRecent ? 0.02 * Math.sin(v.now / 160) : 0);
  }

  function placeHead(v: FrameValues): void {
    const head = cat.headGroup;
    head.rotation.set(
      anim.nod + 0.05 * anim.thump,
      anim.turn + anim.shake,
      anim.tilt,
    );
    headHeight =
      2.3 * shape.bodyH +
      shape.neck +
      0.018 * v.breath +
      0.09 * v.hop -
      (v.asleep ? 0.14 : 0) -
      0.02 * anim.thump;
    head.position.y = headHeight;
    head.position.z = 0.1 - 0.5 * v.lean;
    // Undo the body's shear for the head, so it moves with it as one block.
    const { shear, lean } = v;
    // prettier-ignore
    cat.headUnshear.matrix.set(
      1, -shear, 0, shear * headHeight,
      0, 1, 0, 0,
      0, -lean, 1, lean * headHeight,
      0, 0, 0, 1,
    );
    cat.headUnshear.matrixWorldNeedsUpdate = true;
  }

  function twitchEars(v: FrameValues): void {
    const twitch =
      anim.act === "ear"
        ? 0.28 * Math.sin((2 * Math.PI * (anim.actUntil - v.now)) / 420)
        : 0;
    const left = cat.ears[0];
    const right = cat.ears[1];
    left.group.rotation.x = 0;
    left.group.rotation.z = 0.24 + twitch;
    right.group.rotation.x = 0;
    right.group.rotation.z = -0.24 - 0.5 * twitch;
  }

  function drawEyes(v: FrameValues): void {
    const lid = anim.lid;
    const wide = v.reacting ? 1.25 : 1;
    const h = EYE_HALF_HEIGHT * (1 - 0.7 * smoothstep(0, 0.8, lid));
    const y =
      shape.eyeY + (0.7 * h - EYE_HALF_HEIGHT) * smoothstep(0.35, 0.7, lid);
    const closed = lid > 0.7;
    const { materials } = cat;
    for (const eye of cat.eyes) {
      const s = eye.s;
      const cx = s * EYE_X;
      const tilt = s * shape.eyeTilt;
      eye.iris.material = closed ? materials.shut : materials.eye;
      placeDecal(eye.iris, cx, y, closed ? EYE * 0.92 : EYE, h, tilt, 0.008);

      eye.pupil.visible = lid < 0.45;
      if (eye.pupil.visible) {
        const a = 0.3 * EYE * wide;
        const reachX = 0.9 * EYE - a;
        const ox = clamp(anim.gazeX * 0.42 * EYE, -reachX, reachX);
        const room =
          h * Math.sqrt(Math.max(0, 1 - ((Math.abs(ox) + 0.7 * a) / EYE) ** 2));
        const b = Math.min(0.62 * EYE, 0.68 * room);
        const oy = clamp(
          -anim.gazeY * 0.34 * EYE_HALF_HEIGHT,
          -(room - b),
          room - b,
        );
        placeDecal(eye.pupil, cx + ox, y + oy, a, b, 0.5 * tilt, 0.013);
      }

      eye.lid.visible = closed;
      if (closed)
        placeDecal(eye.lid, cx, y + 0.6 * h, 1.08 * EYE, h, tilt, 0.018);
    }
  }

  return {
    body(v) {
      breathe(v);
      shearBody(v);
      swayTail(v);
      placeHead(v);
      twitchEars(v);
      drawEyes(v);
    },
    arms(v) {
      pawFrame.now = v.now;
      pawFrame.step = v.step;
      pawFrame.pawsUp = v.pawsUp;
      pawFrame.mouseActive = v.mouseActive;
      pawFrame.licking = v.licking;
      pawFrame.lean = v.lean;
      cat.headGroup.getWorldPosition(pawFrame.headPosition);
      for (const side of PAW_SIDES) {
        const paw = cat.paws[side];
        paws.pawStep(paw, pawFrame);
        shoulder.copy(cat.limbs.SHOULDERS[side]);
        shoulder.x += v.shear * shoulder.y;
        shoulder.z += v.lean * shoulder.y;
        shoulder.y =
          shoulder.y * (1 - 0.35 * v.lean * v.lean) +
          0.02 * v.breath +
          0.06 * v.hop;
        shapeArm(paw, shoulder, cat.limbs);
      }
    },
    tongue(v) {
      const tongue = cat.tongue;
      tongue.visible = v.licking && cat.paws.R.mode === "lick";
      if (!tongue.visible) return;
      const wag = Math.sin(v.now / 140);
      tongue.position.y = -0.38 - 0.05 * wag;
      tongue.scale.set(0.06, 0.085 + 0.03 * wag, 0.04);
    },
  };
}
