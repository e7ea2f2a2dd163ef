// How the tests, the benchmark and the preview start Debian's headless Chromium:
// software WebGL through SwiftShader, and nothing that reaches the network.
export const CHROMIUM_PATH = "/usr/bin/chromium";

export const CHROMIUM_ARGS = [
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
];

/** The window size of the pet. */
export const VIEWPORT = { width: 400, height: 340 };
