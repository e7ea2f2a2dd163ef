// The pet scene factory: builds the procedural cat behind its model keyboard
// and mouse into a host element and hands back the `PetScene` that drives it.
import { Mesh, MeshBasicMaterial, Scene, Vector3 } from "three";
import type { Material } from "three";
import { createAnimState } from "./anim";
import { buildCat } from "./cat/cat";
import { applyShape } from "./cat/shape";
import { createChipLayer } from "./chips";
import type { ProjectPoint } from "./chips";
import { COATS, applyCoat, coatIndex } from "./coats";
import { createFrameLoop, halfRateApplies } from "./frameLoop";
import type { FrameScheduler } from "./frameLoop";
import { furCanvas } from "./fur";
import type { FurCanvases } from "./fur";
import { createHeldInput } from "./heldInput";
import { createWindowListeners } from "./helpers";
import { buildKeyboard } from "./keyboard";
import { createKeyCapStep } from "./keyCaps";
import {
  KEYBOARD_METRICS,
  createDesk,
  pawForKey,
  setLeftHanded,
} from "./layout";
import { beginFrame, createFrameValues, lifeStep } from "./life";
import type { LifeEnv } from "./life";
import { createMaterials } from "./materials";
import { buildMouse } from "./mouse";
import { createMouseMotion } from "./mouseMotion";
import { createPawLayer } from "./paws";
import { createPetSceneInterface, sleepDelayFor } from "./petScene";
import type { PetScene } from "./petScene";
import { createPetting } from "./petting";
import { createCatPose } from "./pose";
import {
  CAMERA_POSITION,
  CAMERA_TARGET,
  createCamera,
  createRenderer,
  fieldOfViewFor,
} from "./renderer";
import type { SceneRenderer } from "./renderer";
import { createSleepBadge } from "./sleepBadge";
import { createSceneTimers } from "./timers";

/** The options of a new scene; the pet view passes the default preferences'. */
export interface PetSceneOptions {
  /** A coat id; one that no coat has gives the first coat. */
  coat?: string;
  /** Idle minutes before sleep; missing or 0 gives 5. */
  sleepMinutes?: number;
}

/** The page facilities the scene runs on. */
export interface SceneEnvironment {
  clock(): number;
  frames: FrameScheduler;
  reducedMotion: boolean;
  window: Window;
}

const WATCHDOG_MS = 200;

function browserEnvironment(): SceneEnvironment {
  return {
    clock: () => performance.now(),
    frames: {
      request: (run) => window.requestAnimationFrame(run),
      cancel: (handle) => window.cancelAnimationFrame(handle),
    },
    reducedMotion: window.matchMedia("(prefers-reduced-motion: reduce)")
      .matches,
    window,
  };
}

function disposeMaterial(material: Material): void {
  if (material instanceof MeshBasicMaterial) material.map?.dispose();
  material.dispose();
}

/** Frees the GPU side of every mesh: geometries, materials and textures. */
function disposeScene(scene: Scene): void {
  scene.traverse((object) => {
    if (!(object instanceof Mesh)) return;
    object.geometry.dispose();
    const material: Material | Material[] = object.material;
    if (Array.isArray(material)) material.forEach(disposeMaterial);
    else disposeMaterial(material);
  });
}

/**
 * Builds the scene into `host`. Returns null, leaving the host untouched,
 * where the page lacks either 3D drawing or 2D canvas drawing.
 */
export function createPetScene(
  host: HTMLElement,
  options: PetSceneOptions = {},
): PetScene | null {
  const renderer = createRenderer(host);
  if (!renderer) return null;
  const fur = { bodyFur: furCanvas(), headFur: furCanvas() };
  if (!fur.bodyFur.context || !fur.headFur.context) {
    renderer.domElement.remove();
    renderer.dispose();
    return null;
  }
  return assemblePetScene(host, options, renderer, fur, browserEnvironment());
}

/** Assembles a scene around a renderer whose canvas is already in the host. */
export function assemblePetScene(
  host: HTMLElement,
  options: PetSceneOptions,
  renderer: SceneRenderer,
  fur: FurCanvases,
  env: SceneEnvironment,
): PetScene {
  const { clock } = env;
  const listeners = createWindowListeners(env.window);
  const timers = createSceneTimers();
  let sleepDelay = sleepDelayFor(options.sleepMinutes);
  const canvas = renderer.domElement;

  // scene and camera

  const scene = new Scene();
  const camera = createCamera();

  // keyboard, mouse and cat

  const materials = createMaterials();
  const keyboard = buildKeyboard(scene);
  const keyCapStep = createKeyCapStep(keyboard);
  const mouse = buildMouse(scene);
  const desk = createDesk(keyboard, mouse);
  const cat = buildCat(scene, materials, fur);

  // animation state, overlays and input handling

  const anim = createAnimState(clock());
  const badge = createSleepBadge(host);
  const chips = createChipLayer(host, anim.chips, clock, timers);
  const paws = createPawLayer({
    anim,
    paws: cat.paws,
    keys: keyboard.keyMap,
    pawForKey,
    mousePaw: () => desk.mousePaw,
    rest: cat.limbs.REST,
    ready: cat.limbs.READY,
    z0: KEYBOARD_METRICS.z0,
    chips,
    clock,
  });
  const mouseMotion = createMouseMotion(anim, desk, host, clock);
  const held = createHeldInput(anim, paws, clock);
  const petting = createPetting(
    anim,
    { host, surface: canvas, camera, head: cat.headGroup },
    clock,
  );
  listeners.addWindowListener("pointermove", mouseMotion.pointerMove);
  listeners.addWindowListener("pointerdown", petting.pointerDown);
  listeners.addWindowListener("pointerup", petting.endPetting);
  listeners.addWindowListener("pointercancel", petting.endPetting);
  listeners.addWindowListener("pointerout", petting.pointerOut);

  // the frame

  const values = createFrameValues();
  const pose = createCatPose(anim, cat, mouse.mouseGroup, paws);
  const scratch = new Vector3();
  const headNdc: LifeEnv["headNdc"] = (out) => {
    scratch.setFromMatrixPosition(cat.headGroup.matrixWorld).project(camera);
    out.x = scratch.x;
    out.y = scratch.y;
  };
  const projectPoint: ProjectPoint = (x, y, z, out) => {
    scratch.set(x, y, z).project(camera);
    out.x = scratch.x;
    out.y = scratch.y;
  };
  const lifeEnv: LifeEnv = {
    reducedMotion: env.reducedMotion,
    handSign: () => desk.handSign,
    paws: cat.paws,
    rest: cat.limbs.REST,
    z0: KEYBOARD_METRICS.z0,
    headNdc,
  };

  function fitToHost(width: number, height: number): void {
    const ratio = renderer.getPixelRatio();
    if (
      canvas.width === Math.floor(width * ratio) &&
      canvas.height === Math.floor(height * ratio)
    ) {
      return;
    }
    renderer.setSize(width, height);
    camera.aspect = width / height;
    camera.fov = fieldOfViewFor(width, height);
    camera.updateProjectionMatrix();
  }

  const loop = createFrameLoop(
    {
      now: clock,
      always(now) {
        beginFrame(anim, values, now, sleepDelay, mouse.mouseGroup.visible);
        mouseMotion.step(values.step, values.mouseActive);
      },
      halfRate: (now) => halfRateApplies(anim, now),
      draw(now) {
        const width = host.clientWidth;
        const height = host.clientHeight;
        if (width === 0 || height === 0) return;
        badge.fit(width);
        fitToHost(width, height);
        camera.position.copy(CAMERA_POSITION);
        camera.lookAt(CAMERA_TARGET);
        keyCapStep(now, values.step, anim.jolt);
        lifeStep(anim, values, lifeEnv);
        pose.body(values);
        pose.arms(values);
        renderer.render(scene, camera);
        pose.tongue(values);
        badge.place(values.asleep, cat.headGroup, camera, width, height);
        chips.step(now, width, height, projectPoint);
      },
    },
    env.frames,
  );

  const coatTarget = {
    materials: cat.materials,
    fur,
    whiskers: cat.whiskers,
    setOutline: renderer.setOutline,
    highlightColour: keyboard.highlightColour,
  };
  const petScene = createPetSceneInterface({
    anim,
    held,
    timers,
    clock,
    coats: COATS.map((coat) => coat.id),
    lastStrikeAt: () => paws.lastStrikeAt,
    tapPaw: paws.tapPaw,
    mouseMoved: mouseMotion.moved,
    showKeyboard(shown) {
      keyboard.keyboardGroup.visible = shown;
    },
    showMouse(shown) {
      mouse.mouseGroup.visible = shown;
    },
    mouseShown: () => mouse.mouseGroup.visible,
    setLeftHanded: (on) => setLeftHanded(desk, on),
    applyCoat: (id) => applyCoat(coatTarget, coatIndex(id)),
    setSleepDelay(ms) {
      sleepDelay = ms;
    },
    teardown() {
      loop.stop();
      listeners.removeAll();
      chips.removeAll();
      badge.el.remove();
      canvas.remove();
      disposeScene(scene);
      renderer.dispose();
    },
  });

  // the first picture already shows the coat and the shape

  applyCoat(coatTarget, coatIndex(options.coat));
  applyShape(cat);
  loop.start();
  timers.every(WATCHDOG_MS, held.watchdog);
  return petScene;
}
