// Key label chips: small page elements that rise above a struck key, stay
// while it is held and fade out once it is released.
import type { SceneTimers } from "./timers";

/** What a chip needs of a key: its label and where it lies on the keyboard. */
export interface ChipKey {
  code: string;
  label: string;
  x: number;
  z: number;
}

export interface KeyChip {
  el: HTMLDivElement;
  k: ChipKey;
  code: string;
  born: number;
  /** When the chip began to fade; 0 while it is fully shown. */
  gone: number;
}

/** Writes the normalised device coordinates of a scene point into `out`. */
export type ProjectPoint = (
  x: number,
  y: number,
  z: number,
  out: { x: number; y: number },
) => void;

const FADE_IN_MS = 80;
const FADE_OUT_MS = 240;
const RISE_PX = 8;
/** The height above the keyboard where a chip stands over its key. */
export const CHIP_HEIGHT = 0.75;

export interface ChipLayer {
  spawn(key: ChipKey): KeyChip;
  /** Starts fading the fully shown chips of a released key. */
  release(code: string, time: number): void;
  /** Starts fading a chip `ms` from now. */
  fadeLater(chip: KeyChip, ms: number): void;
  /** Places, fades and retires the chips; runs after each drawn frame. */
  step(now: number, width: number, height: number, project: ProjectPoint): void;
  removeAll(): void;
}

export function createChipLayer(
  host: HTMLElement,
  chips: KeyChip[],
  clock: () => number,
  timers: SceneTimers,
): ChipLayer {
  const ndc = { x: 0, y: 0 };
  // Chips of keys let go before their paw landed already have a fade on the
  // way; a later release of the same key belongs to the chip of a newer press.
  const fadeScheduled = new WeakSet<KeyChip>();
  return {
    spawn(key) {
      const el = document.createElement("div");
      el.className = "chip";
      el.textContent = key.label;
      host.appendChild(el);
      const chip: KeyChip = {
        el,
        k: key,
        code: key.code,
        born: clock(),
        gone: 0,
      };
      chips.push(chip);
      return chip;
    },
    release(code, time) {
      // A key is held only once at a time, so every chip of it still shown
      // belongs to the press that ends here (a re-press during the flight of
      // the earlier strike lands that strike as held).
      for (const chip of chips) {
        if (chip.code === code && chip.gone === 0 && !fadeScheduled.has(chip)) {
          chip.gone = time;
        }
      }
    },
    fadeLater(chip, ms) {
      fadeScheduled.add(chip);
      timers.later(ms, () => {
        if (chip.gone === 0) chip.gone = clock();
      });
    },
    step(now, width, height, project) {
      let i = 0;
      while (i < chips.length) {
        const chip = chips[i];
        const fade = chip.gone ? (now - chip.gone) / FADE_OUT_MS : 0;
        if (fade >= 1) {
          chip.el.remove();
          chips.splice(i, 1);
          continue;
        }
        project(chip.k.x, CHIP_HEIGHT, chip.k.z, ndc);
        const style = chip.el.style;
        style.left = `${((ndc.x + 1) / 2) * width}px`;
        style.top = `${((1 - ndc.y) / 2) * height - RISE_PX * fade}px`;
        style.opacity = String(
          Math.min(1, (now - chip.born) / FADE_IN_MS) * (1 - fade),
        );
        i++;
      }
    },
    removeAll() {
      for (const chip of chips) chip.el.remove();
      chips.length = 0;
    },
  };
}
