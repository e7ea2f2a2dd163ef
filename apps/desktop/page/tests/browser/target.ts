// Where the global set-up put the pages and how it asks Chromium to start.

export interface BrowserTarget {
  /** The shipped page's origin; its entry is `${baseUrl}/index.html`. */
  baseUrl: string;
  /** The scene-only page. */
  scenePage: string;
  /** Where the tests save their screenshots. */
  screenshotDir: string;
  executablePath: string;
  args: string[];
  viewport: { width: number; height: number };
}

declare module "vitest" {
  export interface ProvidedContext {
    browserTarget: BrowserTarget;
  }
}
