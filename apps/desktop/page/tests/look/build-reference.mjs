// Builds the look's reference page into the folder given as the only argument,
// for the program's picture test; it is never shipped.
import path from "node:path";
import { fileURLToPath } from "node:url";
import { buildTestPage } from "../browser/harness/build.mjs";

const [outDir] = process.argv.slice(2);
if (!outDir) {
  console.error("usage: node build-reference.mjs OUTPUT-FOLDER");
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));
await buildTestPage(
  path.join(here, "reference-page"),
  path.resolve(outDir),
  "/",
);
