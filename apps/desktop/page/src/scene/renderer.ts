// The drawing surface: a transparent WebGL renderer, the perspective camera
// and the thin outline drawn around everything on the canvas.
import { PerspectiveCamera, Vector3, WebGLRenderer } from "three";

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

/**
 * Creates the antialiased, transparent renderer and appends its canvas to the
 * host; null, with the host untouched, when WebGL is not available.
 */
export function createRenderer(
  host: HTMLElement,
  devicePixelRatio: number | undefined = window.devicePixelRatio,
): WebGLRenderer | null {
  let renderer: WebGLRenderer;
  try {
    renderer = new WebGLRenderer({ antialias: true, alpha: true });
  } catch {
    return null;
  }
  renderer.setPixelRatio(pixelRatioFor(devicePixelRatio));
  host.appendChild(renderer.domElement);
  return renderer;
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

/**
 * A CSS filter that draws a rim of `colour`, `offset` pixels wide, around
 * everything drawn: four unblurred drop shadows, right, left, down and up.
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
