// Petting: a press held on the cat's head makes it happy; it leans into the
// hand, closes its eyes and stays content for a moment after the press ends.
import { Raycaster, Vector2, Vector3 } from "three";
import type { Camera, Object3D } from "three";
import { noteInput } from "./anim";
import type { AnimState } from "./anim";

/** Stays "happy" this long after the press ends. */
const AFTERGLOW_MS = 900;
/** While the press lasts the happy period has no end. */
const PRESS_LASTS = 1e18;
/** Presses on these controls are meant for them, never for the cat. */
const CONTROLS = "button, input, a";

export interface HeadTarget {
  host: HTMLElement;
  surface: HTMLElement;
  camera: Camera;
  head: Object3D;
}

export interface Petting {
  /** −1 for a press right of the head's centre, +1 left of it, 0 off the head. */
  headHitSide(event: PointerEvent): number;
  pointerDown(event: PointerEvent): void;
  endPetting(): void;
  pointerOut(event: PointerEvent): void;
}

export function createPetting(
  anim: AnimState,
  target: HeadTarget,
  clock: () => number,
): Petting {
  const raycaster = new Raycaster();
  const pointer = new Vector2();
  const headCentre = new Vector3();

  function headHitSide(event: PointerEvent): number {
    const el = event.target;
    if (!(el instanceof Element) || !target.host.contains(el)) return 0;
    if (el.closest(CONTROLS)) return 0;
    const rect = target.surface.getBoundingClientRect();
    pointer.set(
      ((event.clientX - rect.left) / rect.width) * 2 - 1,
      -(((event.clientY - rect.top) / rect.height) * 2 - 1),
    );
    raycaster.setFromCamera(pointer, target.camera);
    if (raycaster.intersectObject(target.head, true).length === 0) return 0;
    headCentre.setFromMatrixPosition(target.head.matrixWorld);
    headCentre.project(target.camera);
    return pointer.x > headCentre.x ? -1 : 1;
  }

  return {
    headHitSide,
    pointerDown(event) {
      const side = headHitSide(event);
      if (side === 0) return;
      noteInput(anim, clock());
      anim.pet = true;
      anim.petSide = side;
      anim.happyUntil = PRESS_LASTS;
    },
    endPetting() {
      if (!anim.pet) return;
      anim.pet = false;
      anim.happyUntil = clock() + AFTERGLOW_MS;
    },
    pointerOut(event) {
      if (!event.relatedTarget) anim.pointer = null;
    },
  };
}
