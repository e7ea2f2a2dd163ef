// The drawing surface: a transparent, antialiased WebGL renderer with the thin
// outline around everything on its canvas, and the perspective camera.
import { PerspectiveCamera, Vector3, WebGLRenderer } from "three";
import type { Camera, Object3D } from "three";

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
 * Creates the antialiased, transparent renderer and appends its canvas to the
 * host; null, with the host untouched, when WebGL is not available.
 */
export function createRenderer(
  host: HTMLElement,
  devicePixelRatio: number | undefined = window.devicePixelRatio,
): SceneRenderer | null {
  let renderer: WebGLRenderer;
  try {
    renderer = new WebGLRenderer({ antialias: true, alpha: true });
  } catch {
    return null;
  }
  renderer.setPixelRatio(pixelRatioFor(devicePixelRatio));
  const canvas = renderer.domElement;
  host.appendChild(canvas);
  return {
    domElement: canvas,
    getPixelRatio: () => renderer.getPixelRatio(),
    setSize: (width, height) => renderer.setSize(width, height, false),
    setOutline(colour, width) {
      canvas.style.filter = outlineFilter(colour, width);
    },
    render: (scene, camera) => renderer.render(scene, camera),
    dispose() {
      renderer.dispose();
      renderer.forceContextLoss();
    },
  };
}

/**
 * A CSS filter that draws a rim of `colour`, `offset` pixels wide, around
 * everything drawn: four unblurred drop shadows, right, left, down and up.
 * The page compositor draws it over the antialiased canvas, so the rim keeps
 * the drawing's soft edges.
 */
export function outlineFilter(colour: string, offset: number): string {
  return [
    [offset, 0],
    [-offset, 0],
    [0, offset],
    [0, -offset],
  ]
    .map(([x, y]) => `drop-shadow(${x}px ${y}px 0px ${colour})`)
    .join(" ");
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
