// The pet scene in headless Chromium, through a page that mounts only the
// scene and leaves its `PetScene` on the window.
import type { Browser, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import type { SceneOptions } from "../../src/scene";
import { alphaAt, boundsOf, countColour, differingPixels } from "./pixels";
import type { Pixels, Region } from "./pixels";
import {
  advance,
  openPage,
  pageErrors,
  shoot,
  startBrowser,
  target,
} from "./session";

const SLAB = "#22231f";
const MOUSE = "#fbfbf3";
const TUXEDO_FUR = "#151515";
const TUXEDO_PATCH = "#f8f6ef";

let browser: Browser;
let pages: Page[] = [];

beforeAll(async () => {
  browser = await startBrowser();
});
afterAll(async () => {
  await browser?.close();
});
afterEach(async () => {
  const opened = pages;
  pages = [];
  for (const page of opened) {
    expect(pageErrors(page)).toEqual([]);
    await page.close();
  }
});

/** The scene page with the scene built and its first frames drawn. */
async function openScene(query = ""): Promise<Page> {
  const page = await openPage(browser, `${target.scenePage}${query}`);
  pages.push(page);
  expect(await page.evaluate(() => window.petScene !== null)).toBe(true);
  await advance(page, 100);
  return page;
}

function setInput(page: Page, keys: string[], buttons: string[] = []) {
  return page.evaluate(
    ([k, b]) => window.petScene?.setInput(new Set(k), new Set(b)),
    [keys, buttons] as const,
  );
}

function setOptions(page: Page, options: SceneOptions) {
  return page.evaluate((o) => window.petScene?.setOptions(o), options);
}

function sceneState(page: Page) {
  return page.evaluate(() => window.petScene?.state());
}

interface ChipView {
  text: string;
  opacity: string;
  /** The point the chip stands on: its bottom centre. */
  x: number;
  y: number;
}

function chipsShown(page: Page): Promise<ChipView[]> {
  return page.evaluate(() =>
    Array.from(
      window.sceneHost?.querySelectorAll<HTMLElement>(".chip") ?? [],
      (chip) => {
        const rect = chip.getBoundingClientRect();
        return {
          text: chip.textContent ?? "",
          opacity: chip.style.opacity,
          x: rect.left + rect.width / 2,
          y: rect.bottom,
        };
      },
    ),
  );
}

function badgeShown(page: Page) {
  return page.evaluate(() => {
    const badge = window.sceneHost?.querySelector<HTMLElement>(".zzz");
    return {
      display: badge?.style.display,
      text: badge?.textContent,
      left: Number.parseFloat(badge?.style.left ?? ""),
      top: Number.parseFloat(badge?.style.top ?? ""),
    };
  });
}

/** The rim colour of the outermost drawn pixel of every row and column. */
function silhouetteEdges(pixels: Pixels): number[][] {
  const edges: number[][] = [];
  const at = (x: number, y: number) => {
    const i = (y * pixels.width + x) * 4;
    return Array.from(pixels.data.subarray(i, i + 4));
  };
  const scan = (
    length: number,
    count: number,
    pick: (a: number, b: number) => number[],
  ) => {
    for (let line = 0; line < count; line++) {
      const opaque = [];
      for (let i = 0; i < length; i++) {
        if (pick(line, i)[3] >= 200) opaque.push(i);
      }
      if (opaque.length === 0) continue;
      edges.push(pick(line, opaque[0]), pick(line, opaque[opaque.length - 1]));
    }
  };
  scan(pixels.width, pixels.height, (y, x) => at(x, y));
  scan(pixels.height, pixels.width, (x, y) => at(x, y));
  return edges;
}

describe("the pet scene", () => {
  it("draws the cat, keyboard and mouse on a transparent background inside a thin rim", async () => {
    const page = await openScene();
    const pixels = await shoot(page, "scene-tuxedo");
    const { width, height } = pixels;

    for (const [x, y] of [
      [0, 0],
      [width - 1, 0],
      [0, height - 1],
      [width - 1, height - 1],
    ]) {
      expect(alphaAt(pixels, x, y)).toBe(0);
    }
    expect(alphaAt(pixels, width / 2, height / 2)).toBe(255);

    expect(countColour(pixels, TUXEDO_FUR)).toBeGreaterThan(5000);
    const slab = boundsOf(pixels, SLAB);
    expect(slab).not.toBeNull();
    const keyboard = slab as Region;
    expect(countColour(pixels, "#fbfbf3", keyboard)).toBeGreaterThan(1500);
    // The mouse lies beside the keyboard on the viewer's left.
    expect(
      countColour(pixels, MOUSE, {
        ...keyboard,
        left: 0,
        right: keyboard.left,
      }),
    ).toBeGreaterThan(100);

    // Every outline seen from outside is the light rim of the tuxedo coat.
    const edges = silhouetteEdges(pixels);
    const rim = edges.filter(
      ([r, g, b]) =>
        Math.abs(r - 0xf1) + Math.abs(g - 0xee) + Math.abs(b - 0xe2) <= 24,
    );
    expect(rim.length / edges.length).toBeGreaterThan(0.9);
  });
});
