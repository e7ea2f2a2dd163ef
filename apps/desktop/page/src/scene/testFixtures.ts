// Scene pieces for unit tests: the real keyboard and mouse models and the
// paw layer on a clock that follows the fake timers, without any renderer.
import { Box3, Group, Vector3 } from "three";
import { createLimbs } from "./cat/arms";
import { createAnimState } from "./anim";
import { createChipLayer } from "./chips";
import { buildKeyboard } from "./keyboard";
import type { KeyboardModel, SceneKey } from "./keyboard";
import { KEYBOARD_METRICS, createDesk, pawForKey } from "./layout";
import type { PawSide } from "./layout";
import { buildMouse } from "./mouse";
import { createPawLayer } from "./paws";
import type { PawMotion } from "./paws";
import { createSceneTimers } from "./timers";

const limbs = createLimbs();
export const REST = limbs.REST;
export const READY = limbs.READY;

export function restingPaw(side: PawSide): PawMotion {
  return {
    side,
    pos: REST[side].clone(),
    to: REST[side].clone(),
    from: new Vector3(),
    tapAt: -1_000_000_000,
    landed: true,
    pending: null,
    held: 0,
    mode: "rest",
  };
}

/** The bounds of a run of the keyboard's vertices, in the keyboard mesh's frame. */
export function vertexBounds(
  keyboard: KeyboardModel,
  first: number,
  count: number,
): Box3 {
  const position = keyboard.keyboardMesh.geometry.getAttribute("position");
  const box = new Box3();
  const point = new Vector3();
  for (let i = first; i < first + count; i++) {
    box.expandByPoint(point.fromBufferAttribute(position, i));
  }
  return box;
}

/** The bounds of a cap's vertices, relative to the keyboard's centre. */
export function capBounds(keyboard: KeyboardModel, key: SceneKey): Box3 {
  return vertexBounds(keyboard, key.firstVertex, key.vertexCount);
}

/** Call after `vi.useFakeTimers`: the clock is the fake `Date.now`. */
export function createPawFixture() {
  const clock = () => Date.now();
  const anim = createAnimState(clock());
  const host = document.createElement("div");
  const keyboard = buildKeyboard(new Group());
  const mouse = buildMouse(new Group());
  const desk = createDesk(keyboard, mouse);
  const paws = { L: restingPaw("L"), R: restingPaw("R") };
  const timers = createSceneTimers();
  const chips = createChipLayer(host, anim.chips, clock, timers);
  const layer = createPawLayer({
    anim,
    paws,
    keys: keyboard.keyMap,
    pawForKey,
    mousePaw: () => desk.mousePaw,
    rest: REST,
    ready: READY,
    z0: KEYBOARD_METRICS.z0,
    chips,
    clock,
  });
  return {
    clock,
    anim,
    host,
    keyboard,
    mouse,
    desk,
    paws,
    timers,
    chips,
    layer,
  };
}
