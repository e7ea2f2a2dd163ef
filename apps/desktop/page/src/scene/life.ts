// The cat's idle life, frame by frame: the clock, falling asleep, breathing,
// the wake hop, leaning toward its work, the tail, the idle acts, where the
// head and eyes turn, and blinking. Only the animation state changes here;
// the pose step carries the result onto the model.
import { approach, isAsleep } from "./anim";
import type { AnimState, IdleAct } from "./anim";
import { clamp, randomBetween } from "./helpers";
import type { PawSide } from "./layout";
import type { PawMotion } from "./paws";

/** The values one frame computes and every later step of it reads. */
export interface FrameValues {
  now: number;
  /** Seconds since the previous frame, at most 1. */
  rawStep: number;
  /** `rawStep`, at most 0.05. */
  step: number;
  typingRecent: boolean;
  pawsUp: boolean;
  asleep: boolean;
  mouseActive: boolean;
  mouseFocus: boolean;
  breath: number;
  hop: number;
  reach: number;
  licking: boolean;
  lean: number;
  shear: number;
  happy: boolean;
  idleActsAllowed: boolean;
  reacting: boolean;
  watchPointer: boolean;
  /** How far right of and below the head's centre the pointer is. */
  dx: number;
  dy: number;
}

export function createFrameValues(): FrameValues {
  return {
    now: 0,
    rawStep: 0,
    step: 0,
    typingRecent: false,
    pawsUp: false,
    asleep: false,
    mouseActive: false,
    mouseFocus: false,
    breath: 0,
    hop: 0,
    reach: 0,
    licking: false,
    lean: 0,
    shear: 0,
    happy: false,
    idleActsAllowed: false,
    reacting: false,
    watchPointer: false,
    dx: 0,
    dy: 0,
  };
}

export interface LifeEnv {
  reducedMotion: boolean;
  handSign(): number;
  paws: Record<PawSide, PawMotion>;
  rest: Record<PawSide, { x: number }>;
  /** The z of the key rows' edge on the cat's side. */
  z0: number;
  /** Writes the head's position as last drawn, in device coordinates. */
  headNdc(out: { x: number; y: number }): void;
}

const PAW_SIDES: readonly PawSide[] = ["L", "R"];
const headScratch = { x: 0, y: 0 };

const TYPING_RECENT_MS = 3000;
const PAWS_UP_MS = 900;
const REACTING_MS = 1000;
const MOUSE_ACTIVE_MS = 1600;
const MOUSE_FOCUS_MS = 2200;
const HOP_MS = 420;
const SHAKE_MS = 750;
const IDLE_ACTS: readonly IdleAct[] = [
  "lookL",
  "lookR",
  "tilt",
  "ear",
  "ear",
  "lick",
  "lick",
];
const ACT_MS: Record<IdleAct, number> = {
  lookL: 1700,
  lookR: 1700,
  tilt: 1700,
  ear: 420,
  lick: 3200,
};

/**
 * The part of a frame that runs whether or not it is drawn: time, the sleep
 * test, the frame's flags and the decays of the lean, typing rate and thump.
 */
export function beginFrame(
  anim: AnimState,
  v: FrameValues,
  now: number,
  sleepDelay: number,
  mouseShown: boolean,
): void {
  v.now = now;
  v.rawStep = Math.min(1, (now - anim.last) / 1000);
  v.step = Math.min(0.05, v.rawStep);
  anim.last = now;
  if (anim.sleepAt === 0 && now - anim.lastInput > sleepDelay) {
    anim.sleepAt = now;
  }
  v.typingRecent = now - anim.lastKey < TYPING_RECENT_MS;
  v.pawsUp = now - anim.lastKey < PAWS_UP_MS;
  v.asleep = isAsleep(anim, now);
  v.mouseActive =
    mouseShown && now - anim.lastMouse < MOUSE_ACTIVE_MS && !v.asleep;
  v.mouseFocus =
    mouseShown &&
    now - anim.lastMouse < MOUSE_FOCUS_MS &&
    anim.lastMouse > anim.lastKey &&
    !v.asleep;
  anim.mouseLean = approach(anim.mouseLean, v.mouseFocus ? 1 : 0, 6, v.step);
  anim.rate *= Math.exp(-1.2 * v.step);
  anim.thump *= Math.exp(-13 * v.step);
}

function leanToWork(anim: AnimState, v: FrameValues, env: LifeEnv): void {
  let zmax = -Infinity;
  for (const side of PAW_SIDES) {
    const paw = env.paws[side];
    if (paw.held || v.now - paw.tapAt < 260) zmax = Math.max(zmax, paw.to.z);
  }
  if (zmax > -Infinity) {
    anim.fwdGoal = clamp(0.14 + 0.32 * (zmax - env.z0), 0.14, 0.42);
  }
  const fwdTarget = v.asleep
    ? 0
    : v.mouseFocus
      ? 0.2
      : v.pawsUp
        ? anim.fwdGoal
        : 0;
  anim.fwd = approach(anim.fwd, fwdTarget, 7, v.step);
  const sxTarget =
    clamp(0.13 * v.reach, -0.2, 0.2) - 0.24 * env.handSign() * anim.mouseLean;
  anim.sx = approach(anim.sx, sxTarget, 9, v.step);
  v.shear = anim.sx + 0.012 * anim.thump * anim.thumpSide;
  v.lean = anim.fwd;
}

function idleActs(anim: AnimState, v: FrameValues, env: LifeEnv): void {
  v.happy = v.now < anim.happyUntil;
  v.idleActsAllowed = !v.typingRecent && !v.asleep && !v.happy && !v.mouseFocus;
  if (v.idleActsAllowed && !env.reducedMotion && v.now > anim.nextAct) {
    const act = IDLE_ACTS[Math.floor(Math.random() * IDLE_ACTS.length)];
    anim.act = act;
    anim.actUntil = v.now + ACT_MS[act];
    anim.nextAct = v.now + randomBetween(6000, 14000);
  }
  if (anim.act && (v.now > anim.actUntil || !v.idleActsAllowed)) {
    anim.act = null;
  }
}

function headTargets(anim: AnimState, v: FrameValues, env: LifeEnv): void {
  const pointer = anim.pointer;
  const idlePointer = pointer !== null && !v.typingRecent;
  const towardLastPaw = anim.lastSide === "L" ? -1 : 1;
  let turn = 0;
  if (v.asleep) turn = 0;
  else if (v.watchPointer) turn = clamp(0.5 * v.dx, -0.4, 0.4);
  else if (v.mouseFocus) turn = -0.36 * env.handSign();
  else if (v.reacting) turn = 0.3 * towardLastPaw;
  else if (anim.act === "lookL") turn = -0.45;
  else if (anim.act === "lookR") turn = 0.45;
  else if (idlePointer) turn = 0.22 * clamp(pointer.x, -1, 1);

  let nod = 0;
  if (v.asleep) nod = 0.5;
  else if (v.happy) nod = -0.12;
  else if (v.licking) nod = 0.34 + 0.09 * Math.sin(v.now / 140);
  else if (v.reacting) nod = 0.3;
  else if (v.watchPointer) nod = clamp(0.5 * v.dy, -0.28, 0.4);
  else if (v.mouseFocus) nod = 0.22;
  else if (idlePointer) nod = clamp(0.2 * pointer.y, -0.16, 0.2);

  let tilt = 0;
  if (v.asleep) tilt = 0.16;
  else if (v.licking) tilt = -0.12;
  else if (anim.act === "tilt") tilt = 0.2;
  else if (v.happy) tilt = 0.1 * anim.petSide + 0.06 * Math.sin(v.now / 330);

  anim.turn = approach(anim.turn, turn, 7, v.step);
  anim.nod = approach(anim.nod, nod, 6, v.step);
  anim.tilt = approach(anim.tilt, tilt, 5, v.step);
}

function blink(anim: AnimState, v: FrameValues): void {
  if (v.now > anim.blinkAt) {
    anim.blinkUntil = v.now + 130;
    anim.blinkAt = v.now + randomBetween(2600, 5600);
  }
  const closed =
    v.asleep || v.now < anim.blinkUntil || v.happy || v.licking ? 1 : 0;
  const k = closed > anim.lid ? 34 : 16;
  // The lids follow the uncapped step so a blink is never slowed down.
  anim.lid += (closed - anim.lid) * (1 - Math.exp(-v.rawStep * k));
}

function gaze(anim: AnimState, v: FrameValues, env: LifeEnv): void {
  const pointer = anim.pointer;
  let gx = 0;
  if (v.watchPointer) gx = clamp(2.2 * v.dx, -1, 1);
  else if (v.mouseFocus) gx = -0.8 * env.handSign();
  else if (v.reacting) gx = anim.lastSide === "L" ? -0.5 : 0.5;
  else if (pointer) gx = clamp(1.2 * pointer.x, -1, 1);

  let gy = 0;
  if (v.watchPointer) gy = clamp(2.2 * v.dy, -1, 1);
  else if (v.reacting || v.mouseFocus) gy = 1;
  else if (pointer) gy = clamp(1.3 * pointer.y, -1, 1);

  anim.gazeX = approach(anim.gazeX, gx, 9, v.step);
  anim.gazeY = approach(anim.gazeY, gy, 9, v.step);
}

/** The idle life of a drawn frame, after the key caps and before the pose. */
export function lifeStep(anim: AnimState, v: FrameValues, env: LifeEnv): void {
  const { now, step } = v;
  anim.phase += step * (v.asleep ? 0.9 : 1.7 + Math.min(1.4, 0.14 * anim.rate));
  v.breath = env.reducedMotion ? 0 : Math.sin(anim.phase);

  // Negative in the 150 ms before the hop begins: the cat crouches first.
  const h = (now - anim.bounceAt) / HOP_MS;
  v.hop = h < 1 ? Math.sin(Math.PI * h) : 0;

  v.reach = 0;
  for (const side of PAW_SIDES) {
    const paw = env.paws[side];
    if (paw.pos.z > 0.86) v.reach += paw.pos.x - env.rest[side].x;
  }
  v.licking = anim.act === "lick";

  leanToWork(anim, v, env);
  anim.tailDown = approach(anim.tailDown, v.asleep ? 1 : 0, 2.6, step);
  idleActs(anim, v, env);

  v.reacting = now - anim.lastKey < REACTING_MS;
  v.watchPointer = v.mouseFocus && anim.pointer !== null;
  if (v.watchPointer && anim.pointer) {
    env.headNdc(headScratch);
    v.dx = anim.pointer.x - headScratch.x;
    v.dy = anim.pointer.y + headScratch.y;
  }
  headTargets(anim, v, env);

  const t = (now - (anim.wokeAt ?? -1_000_000_000)) / SHAKE_MS;
  anim.shake = t > 0.15 && t < 1 ? Math.sin(26 * t) * 0.16 * (1 - t) : 0;

  blink(anim, v);
  gaze(anim, v, env);
}
