// Adds up the results of every test layer and prints the closing line "N passed, N failed".
// Exits non-zero when anything failed or a layer left no result.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";

const dir = process.argv[2];
let passed = 0;
let failed = 0;
const problems = [];

function junit(file) {
  const xml = readFileSync(file, "utf8");
  for (const m of xml.matchAll(/<testcase\b[^>]*?(\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const body = m[2] ?? "";
    if (/<skipped/.test(body) || /status="(notrun|disabled)"/.test(m[0])) continue;
    if (/<(failure|error)\b/.test(body)) failed++;
    else passed++;
  }
}

function vitest(file) {
  const report = JSON.parse(readFileSync(file, "utf8"));
  passed += report.numPassedTests;
  failed += report.numFailedTests;
  if (report.numFailedTestSuites > 0 && report.numFailedTests === 0) {
    failed += report.numFailedTestSuites;
    problems.push(`${file}: a test file failed to load`);
  }
}

const layers = [
  ["ctest.xml", junit],
  ["vitest-unit.json", vitest],
];
if (existsSync(join(dir, "vitest-browser.log")))
  layers.push(["vitest-browser.json", vitest]);

for (const [name, read] of layers) {
  const file = join(dir, name);
  if (!existsSync(file)) {
    failed++;
    problems.push(`${name}: the layer left no result`);
    continue;
  }
  read(file);
}
const checks = join(dir, "checks.txt");
if (existsSync(checks)) {
  for (const line of readFileSync(checks, "utf8").split("\n").filter(Boolean)) {
    if (line.startsWith("ok ")) passed++;
    else failed++;
  }
}

for (const p of problems) console.log(p);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
