// The pet scene in headless Chromium, through a page that mounts only the
// scene and leaves its `PetScene` on the window.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { SceneOptions } from "../../src/scene";
import { alphaAt, boundsOf, countColour, differingPixels, rgb } from "./pixels";
import type { Pixels, Region } from "./pixels";
import { advance, shoot, target, useChromium } from "./session";

const SLAB = "#22231f";
const MOUSE = "#fbfbf3";
const TUXEDO_FUR = "#151515";
const TUXEDO_PATCH = "#f8f6ef";

const openInChromium = useChromium();

/** The scene page with the scene built and its first frames drawn. */
async function openScene(query = "", deviceScaleFactor = 1): Promise<Page> {
  const page = await openInChromium(
    `${target.scenePage}${query}`,
    deviceScaleFactor,
  );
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

/** The share of the silhouette's outermost pixels that show the rim colour. */
function rimShare(pixels: Pixels, hex: string): number {
  const [r0, g0, b0] = rgb(hex);
  const edges = silhouetteEdges(pixels);
  const rim = edges.filter(
    ([r, g, b]) => Math.abs(r - r0) + Math.abs(g - g0) + Math.abs(b - b0) <= 24,
  );
  return rim.length / edges.length;
}

/** The share of the silhouette's outermost pixels nearer `rim` than `fur`. */
function leaningShare(pixels: Pixels, rim: string, fur: string): number {
  const distance = ([r, g, b]: number[], hex: string) => {
    const [r0, g0, b0] = rgb(hex);
    return Math.abs(r - r0) + Math.abs(g - g0) + Math.abs(b - b0);
  };
  const edges = silhouetteEdges(pixels);
  const leaning = edges.filter((p) => distance(p, rim) < distance(p, fur));
  return leaning.length / edges.length;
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
    expect(rimShare(pixels, "#f1eee2")).toBeGreaterThan(0.9);
  });

  it("raises a held key's chip while the paw presses the key, and lets go on release", async () => {
    const page = await openScene();
    const before = await shoot(page);
    await setInput(page, ["KeyA"]);
    await advance(page, 200);

    expect(await sceneState(page)).toBe("typing");
    const [chip, ...others] = await chipsShown(page);
    expect(others).toEqual([]);
    expect(chip).toMatchObject({ text: "A", opacity: "1" });
    // The key lies below its chip; the right paw's white patch now covers it.
    const key: Region = {
      left: chip.x - 20,
      top: chip.y,
      right: chip.x + 20,
      bottom: chip.y + 50,
    };
    const held = await shoot(page, "held-key-a");
    expect(countColour(before, TUXEDO_PATCH, key)).toBe(0);
    expect(countColour(held, TUXEDO_PATCH, key)).toBeGreaterThan(30);

    await setInput(page, []);
    await advance(page, 400);
    expect(await chipsShown(page)).toEqual([]);
    expect(countColour(await shoot(page), TUXEDO_PATCH, key)).toBe(0);
  });

  it.each([
    ["tuxedo", "#e2b93b"],
    ["white", "#5aa9c9"],
  ])(
    "sinks a held key and lights it in the %s coat's eye colour %s",
    async (coat, eye) => {
      const page = await openScene(`?coat=${coat}`);
      // The space bar is struck off-centre, so most of it stays in sight.
      await setInput(page, ["Space"]);
      await advance(page, 150);
      const pressed = await shoot(page, `held-space-${coat}`);
      await setInput(page, []);
      await advance(page, 400);
      const released = await shoot(page);

      const keyboard = boundsOf(pressed, SLAB) as Region;
      const lit = boundsOf(pressed, eye, keyboard);
      expect(lit).not.toBeNull();
      expect(countColour(pressed, eye, keyboard)).toBeGreaterThan(20);
      expect(countColour(released, eye, keyboard)).toBe(0);

      // Pressed, the bar's top edge lies lower than once it has risen.
      const band = lit as Region;
      const drops: number[] = [];
      for (let x = band.left; x < band.right; x++) {
        const column = { left: x, right: x + 1, bottom: band.bottom };
        const down = boundsOf(pressed, eye, { ...column, top: band.top });
        const up = boundsOf(released, "#fbfbf3", {
          ...column,
          top: band.top - 8,
        });
        if (down && up) drops.push(down.top - up.top);
      }
      drops.sort((a, b) => a - b);
      expect(drops.length).toBeGreaterThan(10);
      expect(drops[drops.length >> 1]).toBeGreaterThanOrEqual(1);
    },
  );

  it("gives each of the six coats its own look", async () => {
    const page = await openScene();
    const furs: [string, string][] = [
      ["tuxedo", TUXEDO_FUR],
      ["orange", "#e9973f"],
      ["tabby", "#a08a6c"],
      ["calico", "#f8f6ef"],
      ["white", "#f8f6ef"],
      ["blue", "#8090a0"],
    ];
    expect(await page.evaluate(() => window.petScene?.coats)).toEqual(
      furs.map(([id]) => id),
    );
    const looks: Pixels[] = [];
    for (const [coat, fur] of furs) {
      await setOptions(page, { coat });
      await advance(page, 50);
      const look = await shoot(page, `coat-${coat}`);
      expect(countColour(look, fur)).toBeGreaterThan(3000);
      if (fur === "#f8f6ef") {
        // Pale coats get a darker rim of 0.7 px, which covers the outermost
        // pixel only in part: it shows there as a blend leaning to the rim.
        expect(leaningShare(look, "#b5b1a2", fur)).toBeGreaterThan(0.75);
      } else {
        expect(rimShare(look, "#f1eee2")).toBeGreaterThan(0.75);
      }
      looks.push(look);
    }
    for (let a = 0; a < looks.length; a++) {
      for (let b = a + 1; b < looks.length; b++) {
        expect(differingPixels(looks[a], looks[b])).toBeGreaterThan(200);
      }
    }

    // An id no coat has, in whatever letter case, gives the first coat.
    await setOptions(page, { coat: "Tabby" });
    await advance(page, 50);
    const fallback = await shoot(page);
    expect(countColour(fallback, TUXEDO_FUR)).toBeGreaterThan(5000);
    expect(countColour(fallback, "#a08a6c")).toBe(0);
  });

  it("falls asleep with the sleep letters and wakes on input", async () => {
    const page = await openScene();
    expect(await sceneState(page)).toBe("idle");
    expect((await badgeShown(page)).display).toBe("none");

    await page.evaluate(() => window.petScene?.fastForwardToSleep());
    await advance(page, 600);
    expect(await sceneState(page)).toBe("sleeping");
    const badge = await badgeShown(page);
    expect(badge).toMatchObject({ display: "block", text: "ZZZ" });
    expect(badge.left).toBeGreaterThan(200);
    expect(badge.left).toBeLessThan(400);
    expect(badge.top).toBeGreaterThan(0);
    expect(badge.top).toBeLessThan(170);
    await shoot(page, "sleeping");

    await page.evaluate(() => window.petScene?.mouseMoved());
    await advance(page, 50);
    expect(await sceneState(page)).toBe("mouse");
    expect((await badgeShown(page)).display).toBe("none");

    // Without input it sleeps again once the chosen minutes have passed.
    await setOptions(page, { sleepMinutes: 1 });
    await page.clock.fastForward(55_000);
    await advance(page, 50);
    expect(await sceneState(page)).toBe("idle");
    await page.clock.fastForward(6_000);
    await advance(page, 50);
    expect(await sceneState(page)).toBe("sleeping");
  });

  it("is petted while the head is pressed and for a moment after", async () => {
    const page = await openScene();
    const pixels = await shoot(page);
    const cat = boundsOf(pixels, TUXEDO_FUR) as Region;
    const x = Math.round((cat.left + cat.right) / 2);
    const crown = boundsOf(pixels, TUXEDO_FUR, {
      left: x,
      right: x + 1,
      top: 0,
      bottom: pixels.height,
    }) as Region;

    // A press beside the cat is no petting.
    await page.mouse.move(20, 20);
    await page.mouse.down();
    await advance(page, 50);
    expect(await sceneState(page)).not.toBe("petting");
    await page.mouse.up();

    await page.mouse.move(x + 10, crown.top + 20);
    await page.mouse.down();
    await advance(page, 300);
    expect(await sceneState(page)).toBe("petting");
    await shoot(page, "petting");
    await page.mouse.up();
    await advance(page, 500);
    expect(await sceneState(page)).toBe("petting");
    await advance(page, 500);
    expect(await sceneState(page)).not.toBe("petting");
  });

  it("mirrors keyboard and mouse for a left-handed mouse", async () => {
    const right = await shoot(await openScene(), "layout-right");
    const leftPage = await openScene("?left");
    const left = await shoot(leftPage, "layout-left");

    const slabRight = boundsOf(right, SLAB) as Region;
    const slabLeft = boundsOf(left, SLAB) as Region;
    expect(slabLeft.left).toBeLessThan(slabRight.left - 20);
    expect(slabLeft.right).toBeLessThan(slabRight.right - 20);
    const beside = (pixels: Pixels, slab: Region, side: "left" | "right") =>
      countColour(
        pixels,
        MOUSE,
        side === "left"
          ? { ...slab, left: 0, right: slab.left }
          : { ...slab, left: slab.right, right: pixels.width },
      );
    expect(beside(right, slabRight, "left")).toBeGreaterThan(100);
    expect(beside(right, slabRight, "right")).toBe(0);
    expect(beside(left, slabLeft, "right")).toBeGreaterThan(100);
    expect(beside(left, slabLeft, "left")).toBe(0);

    await setOptions(leftPage, { leftMouse: false });
    await advance(leftPage, 100);
    expect(boundsOf(await shoot(leftPage), SLAB)).toEqual(slabRight);
  });

  it("removes its canvas, chips and badge and stops its frames, timer and listeners on destroy", async () => {
    const page = await openScene();
    await setInput(page, ["KeyA"]);
    await advance(page, 150);
    const contents = () =>
      page.evaluate(() =>
        Array.from(window.sceneHost?.children ?? [], (el) =>
          el.tagName === "CANVAS" ? "canvas" : el.className,
        ),
      );
    const probe = () => page.evaluate(() => ({ ...window.pageProbe }));
    expect((await contents()).sort()).toEqual(["canvas", "chip", "zzz"]);
    expect(await probe()).toMatchObject({ intervals: 1, pointerListeners: 5 });

    await page.evaluate(() => window.petScene?.destroy());
    expect(await contents()).toEqual([]);
    const after = await probe();
    expect(after).toMatchObject({ intervals: 0, pointerListeners: 0 });
    await advance(page, 200);
    expect((await probe()).frameRequests).toBe(after.frameRequests);
  });

  it.each([
    [1.5, [601, 510], [450, 600]],
    [3, [802, 680], [600, 800]],
  ])(
    "draws at a device pixel ratio of %s into %j device pixels, and %j once the host is 300 × 400",
    async (ratio, wide, tall) => {
      const page = await openScene("", ratio);
      const surface = () =>
        page.evaluate(() => {
          const canvas = window.sceneHost?.querySelector("canvas");
          const host = window.sceneHost?.getBoundingClientRect();
          const shown = canvas?.getBoundingClientRect();
          return {
            buffer: [canvas?.width, canvas?.height],
            fills:
              shown?.width === host?.width && shown?.height === host?.height,
          };
        });
      await page.setViewportSize({ width: 401, height: 340 });
      await advance(page, 50);
      expect(await surface()).toEqual({ buffer: wide, fills: true });
      await page.setViewportSize({ width: 300, height: 400 });
      await advance(page, 50);
      expect(await surface()).toEqual({ buffer: tall, fills: true });
      await shoot(page, `portrait-${ratio}`);
    },
  );
});
