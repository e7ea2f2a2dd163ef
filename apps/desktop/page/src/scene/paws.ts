// The paw layer: key presses and side-only taps become strikes of the cat's
// front paws on the model keyboard; a landing lights the key and raises its
// chip; between strikes each paw rests, hovers over the keys, serves the
// mouse or washes the cat's face.
import type { Vector3 } from "three";
import { approach, noteInput } from "./anim";
import type { AnimState } from "./anim";
import type { PawMode } from "./cat/arms";
import type { ChipKey, ChipLayer } from "./chips";
import { randomBetween } from "./helpers";
import type { PawSide } from "./layout";

/** A key cap as the strikes see it: where it lies and how it is shown. */
export interface StrikeKey extends ChipKey {
  down: boolean;
  glow: number;
}

/** The motion fields of one front paw. */
export interface PawMotion {
  side: PawSide;
  pos: Vector3;
  to: Vector3;
  from: Vector3;
  tapAt: number;
  landed: boolean;
  pending: StrikeKey | null;
  held: number;
  mode: PawMode;
}

export interface PawLayerDeps {
  anim: AnimState;
  paws: Record<PawSide, PawMotion>;
  keys: ReadonlyMap<string, StrikeKey>;
  pawForKey(code: string): PawSide;
  /** The paw that serves the mouse; changes with the mouse's handedness. */
  mousePaw(): PawSide;
  rest: Record<PawSide, Vector3>;
  ready: Record<PawSide, Vector3>;
  /** The z of the key rows' edge on the cat's side. */
  z0: number;
  chips: ChipLayer;
  clock(): number;
}

/** What the paw step needs to know about the current frame. */
export interface PawFrame {
  now: number;
  step: number;
  pawsUp: boolean;
  mouseActive: boolean;
  licking: boolean;
  lean: number;
  /** The model mouse's position this frame. */
  mousePosition: Vector3;
  /** The head's world position as last drawn. */
  headPosition: Vector3;
  headSize: number;
}

export interface PawLayer {
  /** Start time of the latest strike, from a key or a tap. */
  readonly lastStrikeAt: number;
  keyDown(code: string, time?: number): void;
  keyUp(code: string): void;
  strike(
    side: PawSide,
    x: number,
    z: number,
    time: number,
    key: StrikeKey | null,
  ): void;
  landPaw(paw: PawMotion, time: number): void;
  /** A keystroke known only by its half of the keyboard: "Left" or "Right". */
  tapPaw(side: string): void;
  pawStep(paw: PawMotion, frame: PawFrame): void;
}

/** How long a strike flies: 30 ms up, 46 ms down onto the key. */
const RISE_MS = 30;
const FLIGHT_MS = 76;
const GLIDE_MS = 60;
/** After landing a paw lingers this long before it moves on. */
const SETTLE_MS = 186;
const STRIKE_HEIGHT = 0.29;
/** A Space press this soon after mouse activity leaves the mouse paw on the mouse. */
const SPACE_MOUSE_MS = 1600;
/** A chip of a key let go before its landing stays up this long. */
const EARLY_RELEASE_CHIP_MS = 160;

function otherPaw(side: PawSide): PawSide {
  return side === "L" ? "R" : "L";
}

function sideSign(side: PawSide): number {
  return side === "L" ? -1 : 1;
}

function approachPoint(
  point: Vector3,
  x: number,
  y: number,
  z: number,
  rate: number,
  step: number,
): void {
  point.set(
    approach(point.x, x, rate, step),
    approach(point.y, y, rate, step),
    approach(point.z, z, rate, step),
  );
}

export function createPawLayer(deps: PawLayerDeps): PawLayer {
  const { anim, paws, keys, chips, clock } = deps;
  let lastStrikeAt = -1_000_000_000;

  function landPaw(paw: PawMotion, time: number): void {
    paw.landed = true;
    anim.thump = 1;
    anim.thumpSide = sideSign(paw.side);
    anim.jolt = time;
    const key = paw.pending;
    paw.pending = null;
    if (!key) return;
    key.glow = 1;
    key.down = anim.down.has(key.code);
    const chip = chips.spawn(key);
    if (!key.down) chips.fadeLater(chip, EARLY_RELEASE_CHIP_MS);
  }

  function strike(
    side: PawSide,
    x: number,
    z: number,
    time: number,
    key: StrikeKey | null,
  ): void {
    const paw = paws[side];
    if (!paw.landed) landPaw(paw, time);
    const fromRaised = paw.mode === "up";
    if (fromRaised) paw.pos.copy(deps.ready[side]);
    paw.from.copy(paw.pos);
    paw.to.set(x, STRIKE_HEIGHT, z);
    // From the raised pose the rise is already done: skip it.
    paw.tapAt = fromRaised ? time - RISE_MS : time;
    paw.landed = false;
    paw.pending = key;
    paw.mode = "key";
    anim.lastKey = time;
    lastStrikeAt = time;
    anim.rate = Math.min(12, anim.rate + 1);
    anim.lastSide = side;
  }

  function keyDown(code: string, time: number = clock()): void {
    if (anim.down.has(code)) return;
    noteInput(anim, time);
    const side =
      code === "Space" && time - anim.lastMouse < SPACE_MOUSE_MS
        ? otherPaw(deps.mousePaw())
        : deps.pawForKey(code);
    const key = keys.get(code) ?? null;
    let x: number;
    let z: number;
    if (key) {
      x = key.x + (code === "Space" ? 0.3 * sideSign(side) : 0);
      z = key.z;
    } else {
      x = 0.8 * sideSign(side);
      z = deps.z0 + 0.55;
    }
    anim.down.set(code, side);
    strike(side, x, z, time, key);
    paws[side].held = 1;
  }

  function keyUp(code: string): void {
    const side = anim.down.get(code);
    if (side === undefined) return;
    anim.down.delete(code);
    const key = keys.get(code);
    if (key) key.down = false;
    let pawStillHeld = false;
    for (const other of anim.down.values()) {
      if (other === side) pawStillHeld = true;
    }
    if (!pawStillHeld) paws[side].held = 0;
    chips.release(code, clock());
  }

  function tapPaw(sideName: string): void {
    const side: PawSide = sideName === "Left" ? "R" : "L";
    const now = clock();
    noteInput(anim, now);
    strike(
      side,
      sideSign(side) * randomBetween(0.45, 1),
      deps.z0 + randomBetween(0.35, 0.7),
      now,
      null,
    );
  }

  function pawStep(paw: PawMotion, frame: PawFrame): void {
    const { now, step } = frame;
    const r = now - paw.tapAt;
    if (r < FLIGHT_MS) {
      const glide = 1 - (1 - Math.min(1, r / GLIDE_MS)) ** 3;
      paw.pos.copy(paw.from).lerp(paw.to, glide);
      const apex = Math.max(paw.from.y, paw.to.y + 0.7);
      paw.pos.y =
        r < RISE_MS
          ? paw.from.y + ((apex - paw.from.y) * r) / RISE_MS
          : apex +
            (paw.to.y - 0.03 - apex) *
              ((r - RISE_MS) / (FLIGHT_MS - RISE_MS)) ** 2;
      return;
    }
    if (!paw.landed) landPaw(paw, now);
    const settled = r > SETTLE_MS;
    if (paw.held) {
      approachPoint(paw.pos, paw.to.x, paw.to.y - 0.04, paw.to.z, 30, step);
    } else if (settled && paw.side === deps.mousePaw() && frame.mouseActive) {
      paw.mode = "mouse";
      const m = frame.mousePosition;
      approachPoint(
        paw.pos,
        m.x,
        anim.mouseDown ? 0.25 : 0.3,
        m.z + 0.02,
        16,
        step,
      );
    } else if (settled && frame.licking && paw.side === "R") {
      paw.mode = "lick";
      const h = frame.headPosition;
      const size = frame.headSize;
      approachPoint(
        paw.pos,
        h.x + 0.06,
        h.y - 0.5 * size - 0.06 * Math.sin(now / 140),
        h.z + 0.66 * size,
        12,
        step,
      );
    } else if (settled && frame.pawsUp) {
      paw.mode = "up";
      const ready = deps.ready[paw.side];
      approachPoint(
        paw.pos,
        ready.x,
        ready.y,
        ready.z + 0.6 * frame.lean,
        20,
        step,
      );
      paw.pos.y += 0.004 * Math.sin(now / 240 + (paw.side === "L" ? 0 : 1.8));
    } else if (settled) {
      paw.mode = "rest";
      const rest = deps.rest[paw.side];
      approachPoint(paw.pos, rest.x, rest.y, rest.z, 9, step);
    }
  }

  return {
    get lastStrikeAt() {
      return lastStrikeAt;
    },
    keyDown,
    keyUp,
    strike,
    landPaw,
    tapPaw,
    pawStep,
  };
}
