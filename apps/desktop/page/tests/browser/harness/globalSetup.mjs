// Once per browser test run: make sure the shipped page exists, build the
// scene-only page, serve both and tell the test files where to find them.
import { existsSync } from "node:fs";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import {
  CHROMIUM_ARGS,
  CHROMIUM_PATH,
  VIEWPORT,
} from "../../../tools/chromium.mjs";
import {
  buildDir,
  buildScenePage,
  distDir,
  ensurePageBuilt,
} from "./build.mjs";
import { serveStatic } from "../../../tools/static-server.mjs";

export const SCENE_PAGE_BASE = "/scene-page/";

export default async function setup(project) {
  if (!existsSync(CHROMIUM_PATH)) {
    throw new Error(
      `${CHROMIUM_PATH} is missing: run "make setup" (Debian package chromium)`,
    );
  }
  const folder = path.join(buildDir(), "page-browser");
  const screenshots = path.join(folder, "screenshots");
  await mkdir(screenshots, { recursive: true });
  await ensurePageBuilt();
  await buildScenePage(path.join(folder, "scene-page"), SCENE_PAGE_BASE);
  const server = await serveStatic({
    "/": distDir,
    [SCENE_PAGE_BASE]: path.join(folder, "scene-page"),
  });
  console.log(`browser tests: screenshots go to ${screenshots}`);
  project.provide("browserTarget", {
    baseUrl: server.url,
    scenePage: `${server.url}${SCENE_PAGE_BASE}index.html`,
    screenshotDir: screenshots,
    executablePath: CHROMIUM_PATH,
    args: CHROMIUM_ARGS,
    viewport: VIEWPORT,
  });
  return () => server.close();
}
