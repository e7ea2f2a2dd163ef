// The reference picture of the pet's look, drawn the way the pet is meant to
// draw whatever the shipped renderer does: the scene on an antialiased,
// transparent WebGL canvas, with the rim left by four unblurred CSS drop
// shadows of the coat's outline. The clock stands still, so every frame draws
// the same picture. The query string picks the coat (`coat`). Never shipped.
import "../../../src/styles.css";
import { WebGLRenderer } from "three";
import { assemblePetScene } from "../../../src/scene/createPetScene";
import { furCanvas } from "../../../src/scene/fur";
import type { SceneRenderer } from "../../../src/scene/renderer";

const host = document.getElementById("host");
if (!host) throw new Error('the reference page has no element "host"');

const renderer = new WebGLRenderer({ antialias: true, alpha: true });
renderer.setPixelRatio(Math.min(2, window.devicePixelRatio || 1));
const canvas = renderer.domElement;
host.appendChild(canvas);

const reference: SceneRenderer = {
  domElement: canvas,
  getPixelRatio: () => renderer.getPixelRatio(),
  setSize: (width, height) => renderer.setSize(width, height, false),
  setOutline(colour, width) {
    canvas.style.filter = [
      `drop-shadow(${width}px 0px 0px ${colour})`,
      `drop-shadow(${-width}px 0px 0px ${colour})`,
      `drop-shadow(0px ${width}px 0px ${colour})`,
      `drop-shadow(0px ${-width}px 0px ${colour})`,
    ].join(" ");
  },
  render: (scene, camera) => renderer.render(scene, camera),
  dispose: () => renderer.dispose(),
};

const coat = new URLSearchParams(window.location.search).get("coat");
const startedAt = performance.now();
assemblePetScene(
  host,
  { coat: coat ?? undefined, sleepMinutes: 5 },
  reference,
  { bodyFur: furCanvas(), headFur: furCanvas() },
  {
    clock: () => startedAt,
    frames: {
      request: (run) => window.requestAnimationFrame(run),
      cancel: (handle) => window.cancelAnimationFrame(handle),
    },
    reducedMotion: true,
    window,
  },
);
