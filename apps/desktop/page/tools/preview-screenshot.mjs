// Renders the built page in headless Chromium and saves a screenshot of its stand-alone preview.
// Usage: node tools/preview-screenshot.mjs <distDir> <pngPath>

import { existsSync } from "node:fs";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { chromium } from "playwright-core";
import { CHROMIUM_ARGS, CHROMIUM_PATH, VIEWPORT } from "./chromium.mjs";
import { serveStatic } from "./static-server.mjs";

const RENDER_TIMEOUT_MS = 15_000;
const SETTLE_MS = 1_000;

function fail(message) {
  console.error(`preview-screenshot: ${message}`);
  process.exit(1);
}

async function main() {
  const [distArg, pngArg] = process.argv.slice(2);
  if (!distArg || !pngArg) {
    fail("usage: node tools/preview-screenshot.mjs <distDir> <pngPath>");
  }
  const distDir = path.resolve(distArg);
  const pngPath = path.resolve(pngArg);
  if (!existsSync(path.join(distDir, "index.html"))) {
    fail(
      `${distDir}/index.html is missing; build the page first (make page, or npx vite build in apps/desktop/page).`,
    );
  }
  if (!existsSync(CHROMIUM_PATH)) {
    fail(
      `${CHROMIUM_PATH} is missing. Run "make setup", which installs Debian's chromium package (or: sudo apt-get install chromium).`,
    );
  }

  const server = await serveStatic({ "/": distDir });
  let browser;
  try {
    browser = await chromium.launch({
      executablePath: CHROMIUM_PATH,
      args: CHROMIUM_ARGS,
    });
    const page = await browser.newPage({ viewport: VIEWPORT });
    const problems = [];
    page.on("pageerror", (error) =>
      problems.push(`page error: ${error.message}`),
    );
    page.on("console", (message) => {
      if (message.type() === "error")
        problems.push(`console: ${message.text()}`);
    });

    await page.goto(`${server.url}/index.html`, {
      waitUntil: "load",
    });
    let rendered = true;
    try {
      await page.waitForFunction(
        () => {
          const root = document.getElementById("root");
          return Boolean(
            root?.querySelector("canvas") ?? root?.firstElementChild,
          );
        },
        undefined,
        { timeout: RENDER_TIMEOUT_MS },
      );
      // Let the first frames draw.
      await page.waitForTimeout(SETTLE_MS);
    } catch {
      rendered = false;
    }

    await mkdir(path.dirname(pngPath), { recursive: true });
    await page.screenshot({ path: pngPath, omitBackground: true });
    for (const problem of problems)
      console.error(`preview-screenshot: ${problem}`);
    console.log(pngPath);
    if (!rendered) {
      console.error(
        `preview-screenshot: the page drew nothing within ${RENDER_TIMEOUT_MS / 1000} s; the screenshot shows what there was.`,
      );
      process.exitCode = 1;
    }
  } finally {
    await browser?.close();
    await server.close();
  }
}

main().catch((error) =>
  fail(error instanceof Error ? error.message : String(error)),
);
