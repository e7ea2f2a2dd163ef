// The animation state shared by every moving part of the pet scene: input
// times, the held keys, the head's eased angles, the idle act and the sleep
// clock. One record per scene; the paw layer, the idle life and the scene
// interface each write their own fields of it.
import type { KeyChip } from "./chips";
import type { PawSide } from "./layout";

export type IdleAct = "lookL" | "lookR" | "tilt" | "ear" | "lick";
export type PetState = "idle" | "typing" | "mouse" | "petting" | "sleeping";

/** A time so far back that anything measured from it has long expired. */
export const LONG_AGO = -1_000_000_000;

/** The pointer over the host element, -1..1 across it, y growing downward. */
export interface PointerSpot {
  x: number;
  y: number;
}

export interface AnimState {
  last: number;
  lastKey: number;
  lastMouse: number;
  lastInput: number;
  sleepAt: number;
  /** Null until the cat has woken for the first time. */
  wokeAt: number | null;
  down: Map<string, PawSide>;
  thump: number;
  thumpSide: number;
  jolt: number;
  rate: number;
  lastSide: PawSide;
  mouseDown: boolean;
  wigX: number;
  wigZ: number;
  mouseLean: number;
  pointer: PointerSpot | null;
  chips: KeyChip[];
  turn: number;
  nod: number;
  tilt: number;
  shake: number;
  lid: number;
  blinkAt: number;
  blinkUntil: number;
  happyUntil: number;
  pet: boolean;
  petSide: number;
  bounceAt: number;
  act: IdleAct | null;
  actUntil: number;
  nextAct: number;
  gazeX: number;
  gazeY: number;
  phase: number;
  sx: number;
  fwd: number;
  fwdGoal: number;
  tailDown: number;
}

export function createAnimState(now: number): AnimState {
  return {
    last: now,
    lastKey: LONG_AGO,
    lastMouse: LONG_AGO,
    lastInput: now,
    sleepAt: 0,
    wokeAt: null,
    down: new Map(),
    thump: 0,
    thumpSide: 0,
    jolt: LONG_AGO,
    rate: 0,
    lastSide: "L",
    mouseDown: false,
    wigX: 0,
    wigZ: 0,
    mouseLean: 0,
    pointer: null,
    chips: [],
    turn: 0,
    nod: 0,
    tilt: 0,
    shake: 0,
    lid: 0,
    blinkAt: now + 2500,
    blinkUntil: 0,
    happyUntil: 0,
    pet: false,
    petSide: 1,
    bounceAt: LONG_AGO,
    act: null,
    actUntil: 0,
    nextAct: now + 6000,
    gazeX: 0,
    gazeY: 0,
    phase: 0,
    sx: 0,
    fwd: 0,
    fwdGoal: 0,
    tailDown: 0,
  };
}

export function isAsleep(anim: AnimState, time: number): boolean {
  return anim.sleepAt !== 0 && time > anim.sleepAt;
}

/** Eases a value toward a target: the share 1 − e^(−rate × step) of the way. */
export function approach(
  value: number,
  target: number,
  rate: number,
  step: number,
): number {
  return value + (target - value) * (1 - Math.exp(-rate * step));
}

/**
 * Records input at `time`, waking a sleeping cat: its eyes open 320 ms
 * later, it hops, and the sleep countdown starts over.
 */
export function noteInput(anim: AnimState, time: number): void {
  if (anim.sleepAt !== 0) {
    anim.sleepAt = 0;
    anim.blinkUntil = time + 320;
    anim.blinkAt = time + 620;
    anim.wokeAt = time;
    anim.bounceAt = time + 150;
  }
  anim.lastInput = time;
}

/** The pet's state as the debug display reports it. */
export function petState(
  anim: AnimState,
  time: number,
  mouseShown: boolean,
): PetState {
  if (isAsleep(anim, time)) return "sleeping";
  if (anim.pet || time < anim.happyUntil) return "petting";
  if (time - anim.lastKey < 3000) return "typing";
  if (mouseShown && time - anim.lastMouse < 2200) return "mouse";
  return "idle";
}
