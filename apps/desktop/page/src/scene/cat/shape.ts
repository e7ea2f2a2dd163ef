// The cat's proportions and how they are applied to the built model.
import { clamp } from "../helpers";
import type { PawSide } from "../layout";
import { rebuildBody } from "./body";
import type { CatModel } from "./cat";
import { placeDecal } from "./decals";
import { setTailThickness } from "./tail";

/** The nineteen proportions of the cat, fixed for the whole run. */
export const shape = {
  headSize: 0.86,
  headW: 0.94,
  headH: 1.01,
  neck: 0.02,
  neckW: 1.31,
  earSize: 1.05,
  earSpread: 0.95,
  eyeSize: 1.2,
  eyeSpread: 0.9,
  eyeY: 0.31,
  eyeTilt: -0.08,
  bodyW: 0.86,
  bodyH: 0.98,
  legThick: 0.97,
  legGap: 1,
  footSize: 0.89,
  tailThick: 0.73,
  shoulderW: 1.15,
  whiskY: 0.08,
} as const;

const SIDES: readonly [PawSide, -1 | 1][] = [
  ["L", -1],
  ["R", 1],
];

/** Applies `shape` to the model; run once, after the coat. */
export function applyShape(cat: CatModel): void {
  const s = shape;

  cat.headGroup.scale.set(
    s.headSize * s.headW,
    s.headSize * s.headH,
    s.headSize,
  );

  for (const ear of cat.ears) {
    ear.group.position.x = ear.side * 0.46 * s.earSpread;
    ear.group.scale.setScalar(s.earSize);
  }

  cat.body.neckW = s.neckW;
  cat.body.shoulderW = s.shoulderW;
  rebuildBody(cat.body);

  const stripeY = clamp(s.eyeY + 0.3, 0.34, 0.5);
  for (const { mesh, x } of cat.foreheadStripes) {
    placeDecal(
      mesh,
      0.8 * x,
      stripeY - 0.25 * Math.abs(x),
      0.04,
      0.09,
      0,
      0.006,
    );
  }

  // whiskers just in front of the head's surface, fanning from level
  for (const { s: side, i, pivot } of cat.whiskers) {
    const x = 0.4 * side;
    const y = 0.35 * s.eyeY - 0.2 + s.whiskY - 0.085 * i;
    const z =
      0.7 * Math.sqrt(Math.max(0.03, 1 - (x / 0.86) ** 2 - (y / 0.66) ** 2)) +
      0.008;
    pivot.position.set(x, y, z);
    pivot.rotation.set(0, -0.52 * side, side * (0.2 - 0.2 * i), "XYZ");
  }

  cat.hindFeet.forEach((foot, index) => {
    foot.position.x = (index === 0 ? -1 : 1) * 0.6 * s.bodyW;
    foot.scale.setScalar(s.footSize);
  });

  const limbs = cat.limbs;
  limbs.legRadius = 0.16 * s.legThick;
  limbs.footScale = s.footSize;
  for (const [side, sign] of SIDES) {
    cat.paws[side].foot.scale.setScalar(s.footSize);
    limbs.SHOULDERS[side].x = sign * Math.min(0.25 * s.legGap, 0.42 * s.bodyW);
    limbs.SHOULDERS[side].y = 1.5 * s.bodyH;
    limbs.REST[side].x = sign * 0.23 * s.legGap;
    limbs.READY[side].x = sign * 0.46 * s.legGap;
    limbs.READY[side].y = 1.1 * s.bodyH;
  }

  setTailThickness(cat.tail, s.tailThick);
}
