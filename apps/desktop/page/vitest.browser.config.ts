import { defineConfig } from "vitest/config";

// The page in headless Chromium: the tests run in node and drive the browser,
// one file at a time so that only one Chromium runs at once.
export default defineConfig({
  test: {
    environment: "node",
    include: ["tests/browser/**/*.test.ts"],
    globalSetup: ["tests/browser/harness/globalSetup.mjs"],
    fileParallelism: false,
    maxWorkers: 1,
    testTimeout: 60_000,
    hookTimeout: 180_000,
  },
});
