// Chromium sessions for the browser tests: pages on a paused fake clock with
// the probe installed, and screenshots saved and decoded.
import { chromium } from "playwright-core";
import type { Browser, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, expect, inject } from "vitest";
import type { Pixels } from "./pixels";
import { installProbe } from "./probe";
import "./target";

export const target = inject("browserTarget");

/** The fake clock's start; any fixed moment will do. */
const CLOCK_START = Date.UTC(2026, 0, 5, 9, 0, 0);

export function startBrowser(): Promise<Browser> {
  return chromium.launch({
    executablePath: target.executablePath,
    args: target.args,
  });
}

/**
 * One Chromium for the calling test file. Returns an opener like `openPage`
 * whose pages are closed after each test, which fails if a page reported an
 * error.
 */
export function useChromium(): (
  url: string,
  deviceScaleFactor?: number,
) => Promise<Page> {
  let browser: Browser | undefined;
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
  return async (url, deviceScaleFactor = 1) => {
    if (!browser) throw new Error("Chromium has not started");
    const page = await openPage(browser, url, deviceScaleFactor);
    pages.push(page);
    return page;
  };
}

const errors = new WeakMap<Page, string[]>();

/** Uncaught errors and console errors of the page so far. */
export function pageErrors(page: Page): string[] {
  return errors.get(page) ?? [];
}

/**
 * Opens `url` in a new 400 × 340 page at the given device pixel ratio. Its clock stands still (timers,
 * animation frames, `performance.now`) until `advance` moves it, so that no
 * test depends on how fast this machine draws.
 */
export async function openPage(
  browser: Browser,
  url: string,
  deviceScaleFactor = 1,
): Promise<Page> {
  const page = await browser.newPage({
    viewport: target.viewport,
    deviceScaleFactor,
    locale: "en-US",
  });
  const seen: string[] = [];
  errors.set(page, seen);
  page.on("pageerror", (error) => seen.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") seen.push(message.text());
  });
  // The clock runs between the two calls; nothing is loaded yet to notice the jump.
  await page.clock.install({ time: CLOCK_START });
  await page.clock.pauseAt(CLOCK_START + 60_000);
  // After the clock, so that the probe counts what the scene asks of it.
  await page.addInitScript(installProbe);
  await page.goto(url, { waitUntil: "load" });
  return page;
}

/** Moves the page's clock on, running its frames (one per 16 ms) and timers. */
export async function advance(page: Page, ms: number): Promise<void> {
  await page.clock.runFor(ms);
}

const decoders = new WeakMap<Browser, Promise<Page>>();

function decoderFor(browser: Browser): Promise<Page> {
  let decoder = decoders.get(browser);
  if (!decoder) {
    decoder = browser.newPage();
    decoders.set(browser, decoder);
  }
  return decoder;
}

async function decodePng(browser: Browser, png: string): Promise<Pixels> {
  const decoder = await decoderFor(browser);
  const raw = await decoder.evaluate(async (source) => {
    const image = new Image();
    image.src = `data:image/png;base64,${source}`;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext("2d");
    if (!context) throw new Error("no 2D canvas to decode the screenshot");
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    let binary = "";
    for (let i = 0; i < data.length; i += 0x8000) {
      binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
    }
    return { width: canvas.width, height: canvas.height, rgba: btoa(binary) };
  }, png);
  const binary = atob(raw.rgba);
  const data = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) data[i] = binary.charCodeAt(i);
  return { width: raw.width, height: raw.height, data };
}

/**
 * A screenshot with a transparent page background, saved as `<name>.png`
 * in the screenshot folder when a name is given.
 */
export async function shoot(page: Page, name?: string): Promise<Pixels> {
  const shot = await page.screenshot({
    omitBackground: true,
    path: name ? `${target.screenshotDir}/${name}.png` : undefined,
  });
  const png: string = shot.toString("base64");
  const browser = page.context().browser();
  if (!browser) throw new Error("the page has no browser");
  return decodePng(browser, png);
}
