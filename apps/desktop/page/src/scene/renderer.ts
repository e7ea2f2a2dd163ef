// The drawing surface: a transparent WebGL renderer that draws the scene with
// the thin outline around everything on the canvas, and the perspective camera.
import { PerspectiveCamera, Vector3, WebGLRenderer } from "three";
import type { Camera, Object3D } from "three";
import { createOutlinePass } from "./outline";

export const CAMERA_POSITION = new Vector3(0, 5, 10.2);
export const CAMERA_TARGET = new Vector3(0, 1.35, 0.45);

/** The page's device pixel ratio, at most 2; 1 when the page reports none. */
export function pixelRatioFor(devicePixelRatio: number | undefined): number {
  return Math.min(2, devicePixelRatio || 1);
}

/** A taller-than-wide host gets a wider view so that the cat still fits. */
export function fieldOfViewFor(width: number, height: number): number {
  return width / height < 1 ? 38 : 31;
}

/** What the scene draws with: a canvas, its size and its outline. */
export interface SceneRenderer {
  readonly domElement: HTMLCanvasElement;
  getPixelRatio(): number;
  /** Sizes the drawing surface to CSS pixels, leaving the canvas's style alone. */
  setSize(width: number, height: number): void;
  /** The rim drawn around everything: its colour and width in CSS pixels. */
  setOutline(colour: string, width: number): void;
  render(scene: Object3D, camera: Camera): void;
  /** Frees the drawing's GPU resources and lets go of its context. */
  dispose(): void;
}

/**
 * Creates the transparent renderer and appends its canvas to the host; null,
 * with the host untouched, when WebGL is not available. The scene is drawn
 * antialiased into the outline's offscreen target, so the canvas itself needs
 * no multisampling, depth or stencil of its own.
 */
export function createRenderer(
  host: HTMLElement,
  devicePixelRatio: number | undefined = window.devicePixelRatio,
): SceneRenderer | null {
  let renderer: WebGLRenderer;
  try {
    renderer = new WebGLRenderer({
      antialias: false,
      alpha: true,
      depth: false,
      stencil: false,
    });
  } catch {
    return null;
  }
  renderer.setPixelRatio(pixelRatioFor(devicePixelRatio));
  host.appendChild(renderer.domElement);
  const outline = createOutlinePass(renderer);
  return {
    domElement: renderer.domElement,
    getPixelRatio: () => renderer.getPixelRatio(),
    setSize(width, height) {
      renderer.setSize(width, height, false);
      outline.setSize(renderer.domElement.width, renderer.domElement.height);
    },
    setOutline: outline.setOutline,
    render: outline.render,
    dispose() {
      outline.dispose();
      renderer.dispose();
      renderer.forceContextLoss();
    },
  };
}

/**
 * The camera as created; the frame loop fits its aspect and field of view to
 * the host and places it at `CAMERA_POSITION` facing `CAMERA_TARGET`.
 */
export function createCamera(): PerspectiveCamera {
  const camera = new PerspectiveCamera(29, 1, 0.1, 100);
  camera.position.copy(CAMERA_POSITION);
  camera.lookAt(CAMERA_TARGET);
  return camera;
}
