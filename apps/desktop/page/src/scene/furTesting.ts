// A stand-in 2D context for tests: jsdom has no canvas drawing, so fur
// painting is checked through the calls it makes.
import { furCanvas, type FurCanvases, type FurContext } from "./fur";

export type DrawCall = [string, ...(string | number)[]];

export class RecordingContext implements FurContext {
  calls: DrawCall[] = [];
  fillStyle: string | CanvasGradient | CanvasPattern = "#000000";

  fillRect(x: number, y: number, w: number, h: number): void {
    this.calls.push(["fillRect", String(this.fillStyle), x, y, w, h]);
  }
  beginPath(): void {
    this.calls.push(["beginPath"]);
  }
  ellipse(
    x: number,
    y: number,
    rx: number,
    ry: number,
    rotation: number,
    start: number,
    end: number,
  ): void {
    this.calls.push(["ellipse", x, y, rx, ry, rotation, start, end]);
  }
  fill(): void {
    this.calls.push(["fill", String(this.fillStyle)]);
  }
  moveTo(x: number, y: number): void {
    this.calls.push(["moveTo", x, y]);
  }
  quadraticCurveTo(cx: number, cy: number, x: number, y: number): void {
    this.calls.push(["quadraticCurveTo", cx, cy, x, y]);
  }
}

/** Fur canvases that record their drawing. */
export function recordingFur(): FurCanvases & {
  body: RecordingContext;
  head: RecordingContext;
} {
  const body = new RecordingContext();
  const head = new RecordingContext();
  return {
    bodyFur: furCanvas(document, body),
    headFur: furCanvas(document, head),
    body,
    head,
  };
}
