import { defineConfig } from "vitest/config";

// One script bundle and one stylesheet: the shell embeds exactly three files.
export default defineConfig({
  server: { port: 1420, strictPort: true },
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    // The whole page is one bundle by design (three.js is most of it).
    chunkSizeWarningLimit: 1024,
    rolldownOptions: {
      output: { codeSplitting: false },
    },
  },
  oxc: { jsx: { runtime: "automatic" } },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    globals: true,
    setupFiles: ["src/test-setup.ts"],
  },
});
