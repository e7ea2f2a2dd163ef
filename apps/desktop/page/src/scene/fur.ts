// The two fur canvases that texture the body and the head, and the painting
// of a coat's colours and patterns onto them in texture coordinates.
import { CanvasTexture, type MeshBasicMaterial } from "three";
import type { Coat } from "./coats";

export const FUR_SIZE = 256;

/** The part of a 2D drawing context that fur painting uses. */
export type FurContext = Pick<
  CanvasRenderingContext2D,
  | "fillStyle"
  | "fillRect"
  | "beginPath"
  | "ellipse"
  | "fill"
  | "moveTo"
  | "quadraticCurveTo"
>;

export interface FurCanvas {
  canvas: HTMLCanvasElement;
  /** Absent where the page offers no 2D drawing; then nothing is painted. */
  context: FurContext | null;
  texture: CanvasTexture;
}

export interface FurCanvases {
  bodyFur: FurCanvas;
  headFur: FurCanvas;
}

/** A 256 × 256 canvas, its 2D context and a texture made from it. */
export function furCanvas(
  doc: Document = document,
  context?: FurContext,
): FurCanvas {
  const canvas = doc.createElement("canvas");
  canvas.width = FUR_SIZE;
  canvas.height = FUR_SIZE;
  return {
    canvas,
    context: context ?? canvas.getContext("2d"),
    texture: new CanvasTexture(canvas),
  };
}

const SHIFTS = [-1, 0, 1] as const;

/**
 * Fills an ellipse centred at (u, v) with radii (rx, ry) in texture
 * coordinates, turned by `rotation`; copies one canvas-width to either side
 * let an ellipse that crosses the u seam continue on the other edge.
 */
export function paintEllipse(
  context: FurContext,
  u: number,
  v: number,
  rx: number,
  ry: number,
  colour: string,
  rotation = 0,
): void {
  context.fillStyle = colour;
  for (const d of SHIFTS) {
    context.beginPath();
    context.ellipse(
      FUR_SIZE * (u + d),
      FUR_SIZE * (1 - v),
      FUR_SIZE * rx,
      FUR_SIZE * ry,
      rotation,
      0,
      2 * Math.PI,
    );
    context.fill();
  }
}

/**
 * Fills one tabby stripe from (uFrom, vFrom) to (uTo, vTo): a lens bulging
 * `width` to one side and a little less to the other, repeated across the
 * u seam like `paintEllipse`.
 */
export function paintStripe(
  context: FurContext,
  colour: string,
  uFrom: number,
  vFrom: number,
  uTo: number,
  vTo: number,
  width: number,
): void {
  context.fillStyle = colour;
  for (const d of SHIFTS) {
    const ax = FUR_SIZE * (uFrom + d);
    const ay = FUR_SIZE * (1 - vFrom);
    const bx = FUR_SIZE * (uTo + d);
    const by = FUR_SIZE * (1 - vTo);
    const mx = (ax + bx) / 2;
    const my = (ay + by) / 2;
    const length = Math.hypot(bx - ax, by - ay);
    const qx = (-(by - ay) / length) * FUR_SIZE * width;
    const qy = ((bx - ax) / length) * FUR_SIZE * width;
    context.beginPath();
    context.moveTo(ax, ay);
    context.quadraticCurveTo(mx + qx, my + qy, bx, by);
    context.quadraticCurveTo(mx - 0.9 * qx, my - 0.9 * qy, ax, ay);
    context.fill();
  }
}

/** (v, du, dv) of the stripe pairs that run down and around the flanks. */
const FLANK_STRIPES = [
  [0.2, 0.17, 0.05],
  [0.285, 0.1, 0.03],
  [0.37, 0.19, 0.06],
  [0.455, 0.12, 0.035],
  [0.54, 0.16, 0.05],
  [0.62, 0.09, 0.03],
] as const;

function paintTabby(body: FurContext, head: FurContext, stripe: string): void {
  for (const [v, du, dv] of FLANK_STRIPES) {
    paintStripe(body, stripe, 0.86, v + 0.02, 0.86 + du + 0.12, v - dv, 0.02);
    paintStripe(body, stripe, 0.64, v + 0.02, 0.64 - du - 0.12, v - dv, 0.02);
  }
  paintStripe(body, stripe, 0.75, 0.12, 0.75, 0.7, 0.02);

  paintStripe(head, stripe, 0.75, 0.35, 0.75, 0.85, 0.022);
  paintStripe(head, stripe, 0.68, 0.45, 0.62, 0.72, 0.016);
  paintStripe(head, stripe, 0.82, 0.45, 0.88, 0.72, 0.016);
}

function paintCalico(
  body: FurContext,
  head: FurContext,
  a: string,
  b: string,
): void {
  paintEllipse(body, 0.04, 0.42, 0.15, 0.2, a);
  paintEllipse(body, 0.56, 0.22, 0.13, 0.13, b);
  paintEllipse(body, 0.78, 0.5, 0.16, 0.22, b);
  paintEllipse(body, 0.5, 0.56, 0.1, 0.12, a);

  paintEllipse(head, 0.11, 0.7, 0.13, 0.24, a, 0.3);
  paintEllipse(head, 0.42, 0.72, 0.11, 0.22, b, -0.3);
  paintEllipse(head, 0.75, 0.5, 0.2, 0.3, b, 0);
}

/**
 * Repaints both fur canvases for a coat, starting from a full fill so that
 * nothing of an earlier coat remains, and gives the tail its colour.
 */
export function paintCoat(
  fur: FurCanvases,
  coat: Coat,
  tail: MeshBasicMaterial,
): void {
  const body = fur.bodyFur.context;
  const head = fur.headFur.context;
  const pattern = coat.pattern ?? "";

  for (const context of [body, head]) {
    if (!context) continue;
    context.fillStyle = coat.fur;
    context.fillRect(0, 0, FUR_SIZE, FUR_SIZE);
  }

  if (body && head) {
    if (pattern.includes("tabby")) paintTabby(body, head, coat.stripe);
    if (pattern.includes("calico") && coat.patchA && coat.patchB) {
      paintCalico(body, head, coat.patchA, coat.patchB);
    }
  }

  fur.bodyFur.texture.needsUpdate = true;
  fur.headFur.texture.needsUpdate = true;
  tail.color.set(coat.tail ?? coat.fur);
}
