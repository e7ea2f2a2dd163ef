// Builds what the browser tests and the scene benchmark load: the shipped page
// (only when it is missing; `make test` builds it first) and the scene-only
// page, which is built into a folder of its own and never shipped.
import { existsSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const here = path.dirname(fileURLToPath(import.meta.url));

export const pageDir = path.resolve(here, "../../..");
export const repoDir = path.resolve(pageDir, "../../..");
export const distDir = path.resolve(pageDir, "../dist");
export const scenePageSource = path.resolve(here, "../scene-page");

/** The build folder: $TOVIKIN_BUILD_DIR, else the repository's `build`. */
export function buildDir() {
  return path.resolve(
    process.env.TOVIKIN_BUILD_DIR ?? path.join(repoDir, "build"),
  );
}

/** Builds the shipped page with its own configuration unless it is there. */
export async function ensurePageBuilt() {
  if (existsSync(path.join(distDir, "index.html"))) return;
  await build({
    root: pageDir,
    configFile: path.join(pageDir, "vite.config.ts"),
    logLevel: "warn",
  });
}

/** Builds the scene-only page into `outDir`, served under `base`. */
export async function buildScenePage(outDir, base) {
  await buildTestPage(scenePageSource, outDir, base);
}

/** Builds a test page from its `source` folder into `outDir`, served under `base`. */
export async function buildTestPage(source, outDir, base) {
  await build({
    root: source,
    configFile: false,
    base,
    logLevel: "warn",
    build: {
      outDir,
      emptyOutDir: true,
      assetsInlineLimit: 0,
      // three.js alone is larger than the default warning limit.
      chunkSizeWarningLimit: 2048,
      rolldownOptions: { output: { codeSplitting: false } },
    },
  });
}
