import { useEffect, useRef, type RefObject } from "react";
import { inShell } from "../bridge";
import { DEFAULT_PREFERENCES } from "../models";
import { createPetScene, type PetScene } from "../scene";
import { createLifetime } from "./lifetime";
import { createPetFeed, type PetFeedOutput } from "./petFeed";
import { startPetPreview } from "./petPreview";
import { startPetSession, type PetStartupOutput } from "./petStartup";

export interface PetSceneOutput extends PetFeedOutput, PetStartupOutput {
  showNoGraphics(): void;
}

/**
 * Creates the pet scene in the host element once it is drawn and feeds it, from the back end inside
 * the desktop program or from the page's own input in the preview; everything is undone at unmount.
 * `output` must keep its identity for the life of the view.
 */
export function usePetScene(
  hostRef: RefObject<HTMLElement | null>,
  output: PetSceneOutput,
): RefObject<PetScene | null> {
  const sceneRef = useRef<PetScene | null>(null);
  useEffect(() => {
    const host = hostRef.current;
    if (!host) return;
    const scene = createPetScene(host, {
      coat: DEFAULT_PREFERENCES.coatId,
      sleepMinutes: DEFAULT_PREFERENCES.sleepMinutes,
    });
    if (!scene) {
      output.showNoGraphics();
      return;
    }
    sceneRef.current = scene;
    const lifetime = createLifetime();
    const feed = createPetFeed(scene, output, inShell);
    if (inShell) startPetSession(lifetime, scene, feed, output);
    else startPetPreview(lifetime, scene, feed, window);
    return () => {
      lifetime.end();
      feed.release();
      scene.destroy();
      sceneRef.current = null;
    };
  }, [hostRef, output]);
  return sceneRef;
}
