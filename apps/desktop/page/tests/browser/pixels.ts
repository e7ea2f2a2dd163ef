// Screenshots as pixels: decoded in the browser (the tests run in node without
// an image library) and searched for the scene's flat, unlit colours.

/** Straight (not premultiplied) RGBA, row by row from the top left. */
export interface Pixels {
  width: number;
  height: number;
  data: Uint8Array;
}

/** A rectangle of pixels; `right` and `bottom` are exclusive. */
export interface Region {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** The scene's colours reach the screen unchanged, bar antialiased edges. */
const TOLERANCE = 2;

export function rgb(hex: string): [number, number, number] {
  const value = Number.parseInt(hex.slice(1), 16);
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

export function alphaAt(pixels: Pixels, x: number, y: number): number {
  return pixels.data[(y * pixels.width + x) * 4 + 3];
}

export function colourAt(pixels: Pixels, x: number, y: number): string {
  const i = (y * pixels.width + x) * 4;
  return `#${[0, 1, 2]
    .map((c) => pixels.data[i + c].toString(16).padStart(2, "0"))
    .join("")}`;
}

/** Whether the opaque pixel at (x, y) shows `hex`. */
export function isColour(
  pixels: Pixels,
  x: number,
  y: number,
  hex: string,
  tolerance = TOLERANCE,
): boolean {
  const i = (y * pixels.width + x) * 4;
  const [r, g, b] = rgb(hex);
  return (
    pixels.data[i + 3] === 255 &&
    Math.abs(pixels.data[i] - r) <= tolerance &&
    Math.abs(pixels.data[i + 1] - g) <= tolerance &&
    Math.abs(pixels.data[i + 2] - b) <= tolerance
  );
}

function clip(pixels: Pixels, region?: Region): Region {
  const r = region ?? {
    left: 0,
    top: 0,
    right: pixels.width,
    bottom: pixels.height,
  };
  return {
    left: Math.max(0, Math.floor(r.left)),
    top: Math.max(0, Math.floor(r.top)),
    right: Math.min(pixels.width, Math.ceil(r.right)),
    bottom: Math.min(pixels.height, Math.ceil(r.bottom)),
  };
}

function* points(pixels: Pixels, region?: Region) {
  const r = clip(pixels, region);
  for (let y = r.top; y < r.bottom; y++) {
    for (let x = r.left; x < r.right; x++) yield [x, y] as const;
  }
}

/** How many pixels of the region show `hex`. */
export function countColour(
  pixels: Pixels,
  hex: string,
  region?: Region,
): number {
  let n = 0;
  for (const [x, y] of points(pixels, region)) {
    if (isColour(pixels, x, y, hex)) n++;
  }
  return n;
}

/** The smallest rectangle holding every pixel of `hex`, or null. */
export function boundsOf(
  pixels: Pixels,
  hex: string,
  region?: Region,
): Region | null {
  let found: Region | null = null;
  for (const [x, y] of points(pixels, region)) {
    if (!isColour(pixels, x, y, hex)) continue;
    found = found ?? { left: x, top: y, right: x + 1, bottom: y + 1 };
    found.left = Math.min(found.left, x);
    found.top = Math.min(found.top, y);
    found.right = Math.max(found.right, x + 1);
    found.bottom = Math.max(found.bottom, y + 1);
  }
  return found;
}

/** How many pixels differ clearly between two pictures of the same size. */
export function differingPixels(a: Pixels, b: Pixels): number {
  let n = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    for (let c = 0; c < 4; c++) {
      if (Math.abs(a.data[i + c] - b.data[i + c]) > 8) {
        n++;
        break;
      }
    }
  }
  return n;
}
