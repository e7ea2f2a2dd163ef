// Measures the pet scene at the pet window's size, 400 × 340, in headless
// Chromium: the median script time of one drawn frame (idle at the half rate,
// and while typing), of one skipped half-rate frame, and the growth of the
// script heap over 10 s of steady typing, after forced garbage collection.
// Usage: node bench/bench-scene.mjs <build folder>
import { existsSync } from "node:fs";
import { loadavg } from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { chromium } from "playwright-core";
import { buildScenePage } from "../tests/browser/harness/build.mjs";
import { CHROMIUM_ARGS, CHROMIUM_PATH, VIEWPORT } from "../tools/chromium.mjs";
import { serveStatic } from "../tools/static-server.mjs";

const BASE = "/scene-page/";
const QUIET_MS = 3_000; // past the 2.5 s after which only every second frame is drawn
const IDLE_MS = 5_000;
const TYPING_MS = 10_000;
const KEY_EVERY_MS = 120;
const KEY_HELD_MS = 60;
const SETTLE_MS = 1_000; // chips fade out, paws come back

// Runs in the page before the scene: times every animation-frame callback and
// tells drawn frames from skipped ones by the WebGL draw calls they make.
function instrument() {
  const bench = { recording: false, draws: 0, drawn: [], skipped: [] };
  window.bench = bench;
  for (const context of [WebGLRenderingContext, WebGL2RenderingContext]) {
    for (const name of ["drawElements", "drawArrays"]) {
      const draw = context.prototype[name];
      context.prototype[name] = function (...args) {
        bench.draws += 1;
        return draw.apply(this, args);
      };
    }
  }
  const requestFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    requestFrame((time) => {
      if (!bench.recording) return callback(time);
      const draws = bench.draws;
      const start = performance.now();
      callback(time);
      const ms = performance.now() - start;
      (bench.draws > draws ? bench.drawn : bench.skipped).push(ms);
    });
}

function record(page, on) {
  return page.evaluate((value) => {
    window.bench.recording = value;
    if (value) {
      window.bench.drawn = [];
      window.bench.skipped = [];
    }
  }, on);
}

function summary(values) {
  if (values.length === 0) return "no frames";
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) =>
    sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `min ${sorted[0].toFixed(3)} ms, median ${at(0.5).toFixed(3)} ms, p90 ${at(0.9).toFixed(3)} ms over ${sorted.length} frames`;
}

async function heapAfterGc(page, cdp) {
  await page.evaluate(() => {
    window.gc();
    window.gc();
  });
  await cdp.send("HeapProfiler.collectGarbage");
  const { usedSize } = await cdp.send("Runtime.getHeapUsage");
  return usedSize;
}

async function main() {
  const buildDir = path.resolve(process.argv[2] ?? "build");
  if (!existsSync(CHROMIUM_PATH)) {
    throw new Error(`${CHROMIUM_PATH} is missing: run "make setup"`);
  }
  const out = path.join(buildDir, "page-bench", "scene-page");
  await buildScenePage(out, BASE);
  // Cross-origin isolation gives performance.now() its finest resolution.
  const server = await serveStatic(
    { [BASE]: out },
    {
      "Cross-Origin-Opener-Policy": "same-origin",
      "Cross-Origin-Embedder-Policy": "require-corp",
    },
  );
  const browser = await chromium.launch({
    executablePath: CHROMIUM_PATH,
    args: [...CHROMIUM_ARGS, "--js-flags=--expose-gc"],
  });
  try {
    const page = await browser.newPage({ viewport: VIEWPORT });
    await page.addInitScript(instrument);
    await page.goto(`${server.url}${BASE}index.html`, { waitUntil: "load" });
    if (!(await page.evaluate(() => Boolean(window.petScene)))) {
      throw new Error("the scene could not be created (no WebGL?)");
    }
    const isolated = await page.evaluate(() => window.crossOriginIsolated);
    const cdp = await page.context().newCDPSession(page);

    await sleep(QUIET_MS);
    await record(page, true);
    await sleep(IDLE_MS);
    const idle = await page.evaluate(() => window.bench);
    await record(page, false);

    const heapBefore = await heapAfterGc(page, cdp);
    await record(page, true);
    await page.evaluate(
      ([every, held, total]) =>
        new Promise((done) => {
          const scene = window.petScene;
          const codes = [
            "KeyA",
            "KeyS",
            "KeyD",
            "KeyF",
            "KeyJ",
            "KeyK",
            "KeyL",
            "Space",
          ];
          const none = new Set();
          let n = 0;
          const typing = setInterval(() => {
            scene.setInput(new Set([codes[n++ % codes.length]]), none);
            setTimeout(() => scene.setInput(new Set(), none), held);
          }, every);
          setTimeout(() => {
            clearInterval(typing);
            setTimeout(done, held);
          }, total);
        }),
      [KEY_EVERY_MS, KEY_HELD_MS, TYPING_MS],
    );
    const typing = await page.evaluate(() => window.bench);
    await record(page, false);
    await sleep(SETTLE_MS);
    const heapAfter = await heapAfterGc(page, cdp);

    console.log(
      `pet scene at ${VIEWPORT.width} × ${VIEWPORT.height}, script time per animation frame` +
        (isolated
          ? ""
          : " (timer resolution 0.1 ms: page not cross-origin isolated)"),
    );
    console.log(`  drawn frame, idle (half rate):  ${summary(idle.drawn)}`);
    console.log(`  skipped frame, idle (half rate): ${summary(idle.skipped)}`);
    console.log(`  drawn frame, typing:             ${summary(typing.drawn)}`);
    console.log(
      `  frames while typing ${TYPING_MS / 1000} s: ${typing.drawn.length} drawn, ${typing.skipped.length} skipped`,
    );
    console.log(
      `  heap after GC: ${(heapBefore / 1024).toFixed(0)} KiB before typing, ${(heapAfter / 1024).toFixed(0)} KiB after; growth ${((heapAfter - heapBefore) / 1024).toFixed(1)} KiB`,
    );
    console.log(`  machine load average: ${loadavg()[0].toFixed(2)}`);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((error) => {
  console.error(
    `bench-scene: ${error instanceof Error ? error.message : error}`,
  );
  process.exit(1);
});
