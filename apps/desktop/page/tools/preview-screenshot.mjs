// Renders the built page in headless Chromium and saves a screenshot of its stand-alone preview.
// Usage: node tools/preview-screenshot.mjs <distDir> <pngPath>

import { existsSync } from "node:fs";
import { mkdir, readFile } from "node:fs/promises";
import { createServer } from "node:http";
import path from "node:path";
import { chromium } from "playwright-core";

const CHROMIUM = "/usr/bin/chromium";
const VIEWPORT = { width: 400, height: 340 };
const RENDER_TIMEOUT_MS = 15_000;
const SETTLE_MS = 1_000;

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".ico": "image/x-icon",
  ".woff2": "font/woff2",
};

function fail(message) {
  console.error(`preview-screenshot: ${message}`);
  process.exit(1);
}

// Serves the files below `root` only; anything else is 404.
function serve(root) {
  const server = createServer(async (request, response) => {
    const pathname = decodeURIComponent(
      new URL(request.url ?? "/", "http://127.0.0.1").pathname,
    );
    const file = path.join(
      root,
      pathname === "/" ? "index.html" : path.normalize(pathname),
    );
    if (pathname === "/favicon.ico") {
      response.writeHead(204).end();
      return;
    }
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      const type =
        CONTENT_TYPES[path.extname(file).toLowerCase()] ??
        "application/octet-stream";
      response
        .writeHead(200, { "Content-Type": type, "Cache-Control": "no-store" })
        .end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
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
  if (!existsSync(CHROMIUM)) {
    fail(
      `${CHROMIUM} is missing. Run "make setup", which installs Debian's chromium package (or: sudo apt-get install chromium).`,
    );
  }

  const server = await serve(distDir);
  let browser;
  try {
    browser = await chromium.launch({
      executablePath: CHROMIUM,
      args: [
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--use-angle=swiftshader",
        "--enable-unsafe-swiftshader",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
      ],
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

    const { port } = server.address();
    await page.goto(`http://127.0.0.1:${port}/index.html`, {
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
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  }
}

main().catch((error) =>
  fail(error instanceof Error ? error.message : String(error)),
);
