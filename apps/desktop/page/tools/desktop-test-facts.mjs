// What the desktop program's tests need to know of the page, taken from the
// page's own modules so that the tests follow the page:
// - where parts of the pet scene appear in a pet window of a given size: the
//   keyboard and the cat built as the page builds them, seen through the
//   camera fitted as the page fits it, as boxes in window pixels
//   { left, top, right, bottom } (right and bottom exclusive);
// - where the chip of the A key stands, as a point;
// - each coat's eye colour, which is also the colour of a lit key;
// - the menu texts of every language.
//   node tools/desktop-test-facts.mjs WIDTH HEIGHT OUTPUT.json
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Box3, Scene, Texture, Vector3 } from "three";
import { runnerImport } from "vite";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const [width, height] = process.argv.slice(2, 4).map(Number);
const output = process.argv[4];
if (!(width > 0 && height > 0 && output)) {
  console.error("usage: desktop-test-facts.mjs WIDTH HEIGHT OUTPUT.json");
  process.exit(2);
}

async function load(file) {
  const loaded = await runnerImport(path.join(root, "src", file), {
    configFile: false,
    root,
    logLevel: "silent",
  });
  return loaded.module;
}

const { KEY_DOWN_Y, KEY_REST_Y, buildKeyboard } =
  await load("scene/keyboard.ts");
const { capBounds, vertexBounds } = await load("scene/testFixtures.ts");
const { LEFT_HALF_KEYS } = await load("scene/layout.ts");
const { CHIP_HEIGHT } = await load("scene/chips.ts");
const { COATS } = await load("scene/coats.ts");
const { createCamera, fieldOfViewFor } = await load("scene/renderer.ts");
const { buildCat } = await load("scene/cat/cat.ts");
const { applyShape } = await load("scene/cat/shape.ts");
const { createMaterials } = await load("scene/materials.ts");
const { STRINGS } = await load("strings/index.ts");

const scene = new Scene();
const keyboard = buildKeyboard(scene);
const fur = {
  bodyFur: { texture: new Texture() },
  headFur: { texture: new Texture() },
};
const cat = buildCat(scene, createMaterials(), fur);
applyShape(cat);
scene.updateMatrixWorld(true);

const camera = createCamera();
camera.aspect = width / height;
camera.fov = fieldOfViewFor(width, height);
camera.updateProjectionMatrix();
camera.updateMatrixWorld(true);

function windowPoint(point) {
  const ndc = point.clone().project(camera);
  return { x: ((ndc.x + 1) / 2) * width, y: ((1 - ndc.y) / 2) * height };
}

/** The window box that holds every corner of the given scene boxes. */
function windowBox(boxes) {
  const box = {
    left: Infinity,
    top: Infinity,
    right: -Infinity,
    bottom: -Infinity,
  };
  for (const { min, max } of boxes) {
    for (const x of [min.x, max.x]) {
      for (const y of [min.y, max.y]) {
        for (const z of [min.z, max.z]) {
          const point = windowPoint(new Vector3(x, y, z));
          box.left = Math.min(box.left, Math.floor(point.x));
          box.top = Math.min(box.top, Math.floor(point.y));
          box.right = Math.max(box.right, Math.ceil(point.x));
          box.bottom = Math.max(box.bottom, Math.ceil(point.y));
        }
      }
    }
  }
  return box;
}

/** A key cap's box at rest, stretched down to where a pressed cap sits. */
function capBox(key) {
  const box = capBounds(keyboard, key).applyMatrix4(
    keyboard.keyboardMesh.matrixWorld,
  );
  box.min.y -= KEY_REST_Y - KEY_DOWN_Y;
  return box;
}

const keyA = keyboard.keyMap.get("KeyA");
const chip = windowPoint(new Vector3(keyA.x, CHIP_HEIGHT, keyA.z));
const facts = {
  width,
  height,
  keyA: windowBox([capBox(keyA)]),
  keyAChip: { x: Math.round(chip.x), y: Math.round(chip.y) },
  keyboard: windowBox([
    // the slab: the vertices before the first cap
    vertexBounds(keyboard, 0, keyboard.keys[0].firstVertex).applyMatrix4(
      keyboard.keyboardMesh.matrixWorld,
    ),
    ...keyboard.keys.map(capBox),
  ]),
  leftHalf: windowBox(
    keyboard.keys.filter((key) => LEFT_HALF_KEYS.has(key.code)).map(capBox),
  ),
  head: windowBox([new Box3().setFromObject(cat.head)]),
  eyes: Object.fromEntries(COATS.map((coat) => [coat.id, coat.eye])),
  menus: Object.fromEntries(
    Object.entries(STRINGS).map(([language, table]) => [language, table.menu]),
  ),
};
mkdirSync(path.dirname(output), { recursive: true });
writeFileSync(output, `${JSON.stringify(facts, null, 2)}\n`);
