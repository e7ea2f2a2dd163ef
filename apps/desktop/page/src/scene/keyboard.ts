// The model keyboard: a dark slab and 60 key caps, each cap with a record the
// paws strike and light.
import {
  Color,
  ExtrudeGeometry,
  Group,
  Mesh,
  Shape,
  type Object3D,
} from "three";
import {
  KEYBOARD_METRICS,
  KEY_COLOURS,
  keyboardCentreX,
  layoutKeys,
} from "./layout";
import { flatMaterial } from "./materials";

/** A key cap's y at rest; a pressed cap sits at KEY_DOWN_Y. */
export const KEY_REST_Y = 0.145;
export const KEY_DOWN_Y = 0.1;

/**
 * A rounded rectangle of width (x) by depth (z) centred on the origin,
 * extruded upward so that it spans y from 0 to height.
 */
export function roundedSlab(
  width: number,
  depth: number,
  radius: number,
  height: number,
): ExtrudeGeometry {
  const curveSegments = 6;
  const w = width / 2;
  const d = depth / 2;
  const r = radius;

  // outline in the x–y plane; each corner a quadratic curve through the corner

  const shape = new Shape();
  shape.moveTo(-w + r, -d);
  shape.lineTo(w - r, -d);
  shape.quadraticCurveTo(w, -d, w, -d + r);
  shape.lineTo(w, d - r);
  shape.quadraticCurveTo(w, d, w - r, d);
  shape.lineTo(-w + r, d);
  shape.quadraticCurveTo(-w, d, -w, d - r);
  shape.lineTo(-w, -d + r);
  shape.quadraticCurveTo(-w, -d, -w + r, -d);

  // extrude along +z, then stand the extrusion up along +y

  const geometry = new ExtrudeGeometry(shape, {
    depth: height,
    bevelEnabled: false,
    curveSegments,
  });
  geometry.rotateX(-Math.PI / 2);
  return geometry;
}

/** A key cap with the state the paws and the frame loop change. */
export interface SceneKey {
  code: string;
  label: string;
  mesh: Mesh<ExtrudeGeometry, ReturnType<typeof flatMaterial>>;
  /** The cap's resting colour. */
  base: Color;
  /** x of its centre relative to the keyboard centre; never changes. */
  ox: number;
  /** World x of its centre; follows the handedness. */
  x: number;
  /** World z of its row. */
  z: number;
  /** Whether the cap is shown pressed. */
  down: boolean;
  /** Highlight strength from 0 to 1. */
  glow: number;
}

export interface KeyboardModel {
  keyboardGroup: Group;
  baseSlab: Object3D;
  /** Every cap in table order. */
  keys: SceneKey[];
  keyMap: Map<string, SceneKey>;
  /** The colour struck keys and the pressed mouse blend toward. */
  highlightColour: Color;
}

/**
 * Builds the keyboard in the right-handed layout and adds its group to the
 * parent: the slab first, then the caps row by row.
 */
export function buildKeyboard(parent: Object3D): KeyboardModel {
  const { unit, z0 } = KEYBOARD_METRICS;
  const keyboardGroup = new Group();
  parent.add(keyboardGroup);

  const baseSlab = new Mesh(
    roundedSlab(15 * unit + 0.2, 5 * unit + 0.2, 0.11, 0.1),
    flatMaterial("#22231f"),
  );
  baseSlab.position.set(keyboardCentreX(1), 0, z0 + 2.5 * unit);
  keyboardGroup.add(baseSlab);

  const keys: SceneKey[] = [];
  const keyMap = new Map<string, SceneKey>();
  for (const placement of layoutKeys(1)) {
    const geometry = roundedSlab(
      placement.width * unit - 0.03,
      unit - 0.03,
      0.035,
      0.09,
    );
    geometry.translate(0, -0.045, 0);
    const mesh = new Mesh(geometry, flatMaterial(KEY_COLOURS.plain));
    mesh.position.set(placement.x, KEY_REST_Y, placement.z);
    keyboardGroup.add(mesh);
    const sceneKey: SceneKey = {
      code: placement.code,
      label: placement.label,
      mesh,
      base: new Color(placement.base),
      ox: placement.ox,
      x: placement.x,
      z: placement.z,
      down: false,
      glow: 0,
    };
    keys.push(sceneKey);
    keyMap.set(sceneKey.code, sceneKey);
  }

  return {
    keyboardGroup,
    baseSlab,
    keys,
    keyMap,
    highlightColour: new Color(KEY_COLOURS.plain),
  };
}
