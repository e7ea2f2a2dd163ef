// The built page in Chromium without the desktop program: the pet view's
// stand-alone preview and the settings view's fallback.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { STRINGS } from "../../src/strings";
import { boundsOf, countColour } from "./pixels";
import type { Region } from "./pixels";
import { advance, shoot, target, useChromium } from "./session";

const SLAB = "#22231f";
const MOUSE = "#fbfbf3";
const TUXEDO_FUR = "#151515";
const TUXEDO_EYE = "#e2b93b";

const openInChromium = useChromium();

function open(query = ""): Promise<Page> {
  return openInChromium(`${target.baseUrl}/index.html${query}`);
}

/** The preview with its scene mounted and its first frames drawn. */
async function openPreview(query = ""): Promise<Page> {
  const page = await open(query);
  await page.waitForSelector("main.pet.preview .pet-scene canvas");
  await advance(page, 100);
  return page;
}

function chipTexts(page: Page): Promise<string[]> {
  return page.$$eval(".pet-scene .chip", (chips) =>
    chips.map((chip) => chip.textContent ?? ""),
  );
}

describe("the stand-alone preview", () => {
  it("draws the cat at its keyboard and shows no alert", async () => {
    const page = await openPreview();
    const pixels = await shoot(page, "preview");
    expect(countColour(pixels, TUXEDO_FUR)).toBeGreaterThan(5000);
    expect(boundsOf(pixels, SLAB)).not.toBeNull();
    expect(await page.locator("[role=alert]").count()).toBe(0);
    expect(await page.getAttribute(".pet-scene", "aria-label")).toBe(
      STRINGS.en.pet.aria,
    );
  });

  it("strikes the keys typed on the page", async () => {
    const page = await openPreview();
    await page.keyboard.down("KeyF");
    await page.keyboard.down("KeyJ");
    await advance(page, 200);
    expect((await chipTexts(page)).sort()).toEqual(["F", "J"]);
    await shoot(page, "preview-typing");

    await page.keyboard.up("KeyF");
    await page.keyboard.up("KeyJ");
    await advance(page, 400);
    expect(await chipTexts(page)).toEqual([]);
  });

  it("presses the model mouse on a right-click and opens no context menu", async () => {
    const page = await openPreview();
    const before = await shoot(page);
    const keyboard = boundsOf(before, SLAB) as Region;
    const mouse: Region = {
      ...keyboard,
      top: 0,
      left: 0,
      right: keyboard.left,
    };
    expect(countColour(before, MOUSE, mouse)).toBeGreaterThan(100);
    expect(countColour(before, TUXEDO_EYE, mouse)).toBe(0);

    // Away from the head, so that the press does not pet the cat.
    await page.mouse.move(keyboard.left - 20, keyboard.bottom + 20);
    await page.mouse.down({ button: "right" });
    await advance(page, 100);
    const pressed = await shoot(page, "preview-right-click");
    expect(countColour(pressed, TUXEDO_EYE, mouse)).toBeGreaterThan(100);
    expect(await page.evaluate(() => window.pageProbe.contextMenus)).toEqual([
      true,
    ]);

    await page.mouse.up({ button: "right" });
    await advance(page, 100);
    expect(countColour(await shoot(page), TUXEDO_EYE, mouse)).toBe(0);
  });

  it("puts the mouse on the viewer's right with ?left", async () => {
    const right = await shoot(await openPreview());
    const left = await shoot(await openPreview("?left"), "preview-left");
    const slabRight = boundsOf(right, SLAB) as Region;
    const slabLeft = boundsOf(left, SLAB) as Region;
    expect(slabLeft.left).toBeLessThan(slabRight.left - 20);
    expect(slabLeft.right).toBeLessThan(slabRight.right - 20);
    const rightOf = (slab: Region): Region => ({
      ...slab,
      left: slab.right,
      right: right.width,
    });
    expect(countColour(right, MOUSE, rightOf(slabRight))).toBe(0);
    expect(countColour(left, MOUSE, rightOf(slabLeft))).toBeGreaterThan(100);
  });
});

describe("the settings view outside the desktop program", () => {
  it("says that the settings are unavailable", async () => {
    const page = await open("?view=settings");
    await page
      .getByText(STRINGS.en.settings.unavailable, { exact: true })
      .waitFor();
    await shoot(page, "settings-unavailable");
  });
});
