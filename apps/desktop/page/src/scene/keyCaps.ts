// The key-cap step: the keyboard dips at each landing, struck keys sink while
// held and glow in the highlight colour, fading once released. A cap's state
// is written into the keyboard's merged geometry only when it changed.
import { Color } from "three";
import type { BufferAttribute } from "three";
import { KEY_DOWN_Y, KEY_REST_Y } from "./keyboard";
import type { KeyboardModel, SceneKey } from "./keyboard";

const DIP = 0.03;
const DIP_RECOVERY_MS = 55;
const GLOW_FADE_PER_S = 5;

/** Runs on every drawn frame; `jolt` is the time of the latest landing. */
export type KeyCapStep = (now: number, step: number, jolt: number) => void;

/** Where a run of changed caps begins and ends, in vertices. */
interface ChangedSpan {
  first: number;
  end: number;
}

function markChanged(span: ChangedSpan, key: SceneKey): void {
  span.first = Math.min(span.first, key.firstVertex);
  span.end = Math.max(span.end, key.firstVertex + key.vertexCount);
}

function upload(attribute: BufferAttribute, span: ChangedSpan): void {
  if (span.end <= span.first) return;
  attribute.updateRange.offset = span.first * attribute.itemSize;
  attribute.updateRange.count = (span.end - span.first) * attribute.itemSize;
  attribute.needsUpdate = true;
}

/** Creates the step for a keyboard as built, every cap at rest in its colour. */
export function createKeyCapStep(keyboard: KeyboardModel): KeyCapStep {
  const geometry = keyboard.keyboardMesh.geometry;
  const position = geometry.getAttribute("position") as BufferAttribute;
  const colour = geometry.getAttribute("color") as BufferAttribute;
  // The caps' resting heights, so that a pressed cap is placed from them
  // rather than moved by a running sum.
  const restY = Float32Array.from({ length: position.count }, (_, i) =>
    position.getY(i),
  );
  // What the geometry shows of each cap.
  const shown = keyboard.keys.map((key) => ({
    down: false,
    colour: key.base.clone(),
  }));
  const wanted = new Color();
  const moved: ChangedSpan = { first: 0, end: 0 };
  const recoloured: ChangedSpan = { first: 0, end: 0 };

  return (now, step, jolt) => {
    keyboard.keyboardGroup.position.y =
      -DIP * Math.exp(-(now - jolt) / DIP_RECOVERY_MS);
    moved.first = recoloured.first = position.count;
    moved.end = recoloured.end = 0;
    keyboard.keys.forEach((key, index) => {
      if (!key.down && key.glow > 0) {
        key.glow = Math.max(0, key.glow - GLOW_FADE_PER_S * step);
      }
      const cap = shown[index];
      const end = key.firstVertex + key.vertexCount;
      if (cap.down !== key.down) {
        const drop = key.down ? KEY_DOWN_Y - KEY_REST_Y : 0;
        for (let i = key.firstVertex; i < end; i++) {
          position.setY(i, restY[i] + drop);
        }
        cap.down = key.down;
        markChanged(moved, key);
      }
      wanted.copy(key.base).lerp(keyboard.highlightColour, key.glow);
      if (!cap.colour.equals(wanted)) {
        for (let i = key.firstVertex; i < end; i++) {
          colour.setXYZ(i, wanted.r, wanted.g, wanted.b);
        }
        cap.colour.copy(wanted);
        markChanged(recoloured, key);
      }
    });
    upload(position, moved);
    upload(colour, recoloured);
  };
}
