// The sleep badge: three floating letters "Z" beside the sleeping cat's head.
import { Vector3 } from "three";
import type { Camera, Object3D } from "three";

export interface SleepBadge {
  el: HTMLDivElement;
  /** Sizes the letters to the host's width. */
  fit(width: number): void;
  /** Shows the badge up and to the right of the head while asleep. */
  place(
    asleep: boolean,
    head: Object3D,
    camera: Camera,
    width: number,
    height: number,
  ): void;
}

export function createSleepBadge(host: HTMLElement): SleepBadge {
  const el = document.createElement("div");
  el.className = "zzz";
  for (let i = 0; i < 3; i++) {
    const letter = document.createElement("span");
    letter.textContent = "Z";
    el.appendChild(letter);
  }
  el.style.display = "none";
  host.appendChild(el);
  const spot = new Vector3();
  let fittedWidth = -1;
  return {
    el,
    fit(width) {
      if (width === fittedWidth) return;
      fittedWidth = width;
      el.style.fontSize = `${width * 0.063}px`;
    },
    place(asleep, head, camera, width, height) {
      el.style.display = asleep ? "block" : "none";
      if (!asleep) return;
      spot.setFromMatrixPosition(head.matrixWorld);
      spot.x += 0.5;
      spot.y += 0.5;
      spot.project(camera);
      el.style.left = `${((spot.x + 1) / 2) * width}px`;
      el.style.top = `${((1 - spot.y) / 2) * height}px`;
    },
  };
}
