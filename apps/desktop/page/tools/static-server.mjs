// A static file server on 127.0.0.1 at a free port. Module scripts with
// `crossorigin` do not load from file://, so the pages are served over http.
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import path from "node:path";

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
  ".svg": "image/svg+xml",
};

function fileFor(mounts, pathname) {
  for (const [prefix, root] of mounts) {
    if (!pathname.startsWith(prefix)) continue;
    const rest = pathname.slice(prefix.length) || "index.html";
    const file = path.resolve(root, rest);
    return file.startsWith(root + path.sep) ? file : null;
  }
  return null;
}

/**
 * Serves each mount (URL prefix ending in "/" → folder), longest prefix
 * first; anything outside them is 404. `headers` go on every answer.
 * Resolves with the base URL and a `close` function.
 */
export async function serveStatic(mounts, headers = {}) {
  const sorted = Object.entries(mounts)
    .map(([prefix, root]) => [prefix, path.resolve(root)])
    .sort((a, b) => b[0].length - a[0].length);
  const server = createServer(async (request, response) => {
    const { pathname } = new URL(request.url ?? "/", "http://127.0.0.1");
    if (pathname === "/favicon.ico") {
      response.writeHead(204, headers).end();
      return;
    }
    const file = fileFor(sorted, decodeURIComponent(pathname));
    try {
      if (!file) throw new Error("outside the served folders");
      const body = await readFile(file);
      const type =
        CONTENT_TYPES[path.extname(file)] ?? "application/octet-stream";
      response
        .writeHead(200, {
          ...headers,
          "Content-Type": type,
          "Cache-Control": "no-store",
        })
        .end(body);
    } catch {
      response.writeHead(404, headers).end();
    }
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}`,
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
