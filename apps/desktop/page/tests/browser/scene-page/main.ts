// A page that only mounts the pet scene, for the browser tests and the scene
// benchmark. The query string picks the coat (`coat`) and a left-handed
// mouse (`left`); the scene is left on `window.petScene` to be driven.
import "../../../src/styles.css";
import { createPetScene } from "../../../src/scene";
import type { PetScene } from "../../../src/scene";

declare global {
  interface Window {
    petScene?: PetScene | null;
    sceneHost?: HTMLElement;
  }
}

const host = document.getElementById("host");
if (!host) throw new Error('the scene page has no element "host"');
const query = new URLSearchParams(window.location.search);
const scene = createPetScene(host, {
  coat: query.get("coat") ?? undefined,
  sleepMinutes: 5,
});
if (scene && query.has("left")) scene.setOptions({ leftMouse: true });
window.sceneHost = host;
window.petScene = scene;
