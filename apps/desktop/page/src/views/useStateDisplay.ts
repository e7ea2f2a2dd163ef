import { useEffect, useState, type RefObject } from "react";
import type { PetScene, PetState } from "../scene";

/** How often the shown state is refreshed. */
export const STATE_POLL_MS = 200;

/**
 * The pet's state, asked of the scene every 200 ms while the display is shown. Until the first
 * answer after the display appears, the state it last showed stays (none at first).
 */
export function useStateDisplay(
  sceneRef: RefObject<PetScene | null>,
  shown: boolean,
): PetState | null {
  const [state, setState] = useState<PetState | null>(null);
  useEffect(() => {
    if (!shown) return;
    const timer = setInterval(() => {
      const scene = sceneRef.current;
      if (scene) setState(scene.state());
    }, STATE_POLL_MS);
    return () => clearInterval(timer);
  }, [sceneRef, shown]);
  return state;
}
