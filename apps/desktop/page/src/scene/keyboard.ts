// The model keyboard: a dark slab and 60 key caps in one geometry, each cap
// with a record the paws strike and light.
import {
  BufferGeometry,
  Color,
  ExtrudeGeometry,
  Float32BufferAttribute,
  FrontSide,
  Group,
  Mesh,
  MeshBasicMaterial,
  Shape,
  type Object3D,
} from "three";
import {
  KEYBOARD_METRICS,
  KEY_COLOURS,
  keyboardCentreX,
  layoutKeys,
} from "./layout";

/** A key cap's y at rest; a pressed cap sits at KEY_DOWN_Y. */
export const KEY_REST_Y = 0.145;
export const KEY_DOWN_Y = 0.1;

const SLAB_COLOUR = "#22231f";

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
  /** The cap's vertices in the keyboard's geometry: the first and how many. */
  firstVertex: number;
  vertexCount: number;
}

export interface KeyboardModel {
  keyboardGroup: Group;
  /**
   * The slab and every cap in one geometry with a colour per vertex, drawn in
   * one call; placed at the keyboard's centre, which follows the handedness.
   */
  keyboardMesh: Mesh<BufferGeometry, MeshBasicMaterial>;
  /** Every cap in table order. */
  keys: SceneKey[];
  keyMap: Map<string, SceneKey>;
  /** The colour struck keys and the pressed mouse blend toward. */
  highlightColour: Color;
}

/**
 * Adds a part's vertices, moved by (x, y, z) and all of one colour, to the
 * arrays being merged; returns the index of its first vertex.
 */
function appendPart(
  positions: number[],
  colours: number[],
  part: ExtrudeGeometry,
  offset: { x: number; y: number; z: number },
  colour: Color,
): number {
  const first = positions.length / 3;
  const source = part.getAttribute("position");
  for (let i = 0; i < source.count; i++) {
    positions.push(
      source.getX(i) + offset.x,
      source.getY(i) + offset.y,
      source.getZ(i) + offset.z,
    );
    colours.push(colour.r, colour.g, colour.b);
  }
  part.dispose();
  return first;
}

/**
 * Builds the keyboard in the right-handed layout and adds its group to the
 * parent: the slab first, then the caps row by row, merged into one mesh.
 */
export function buildKeyboard(parent: Object3D): KeyboardModel {
  const { unit, z0 } = KEYBOARD_METRICS;
  const keyboardGroup = new Group();
  parent.add(keyboardGroup);
  const positions: number[] = [];
  const colours: number[] = [];

  appendPart(
    positions,
    colours,
    roundedSlab(15 * unit + 0.2, 5 * unit + 0.2, 0.11, 0.1),
    { x: 0, y: 0, z: z0 + 2.5 * unit },
    new Color(SLAB_COLOUR),
  );

  const keys: SceneKey[] = [];
  const keyMap = new Map<string, SceneKey>();
  const centre = keyboardCentreX(1);
  for (const placement of layoutKeys(1)) {
    const geometry = roundedSlab(
      placement.width * unit - 0.03,
      unit - 0.03,
      0.035,
      0.09,
    );
    geometry.translate(0, -0.045, 0);
    const vertexCount = geometry.getAttribute("position").count;
    const base = new Color(placement.base);
    const firstVertex = appendPart(
      positions,
      colours,
      geometry,
      { x: placement.ox, y: KEY_REST_Y, z: placement.z },
      base,
    );
    const sceneKey: SceneKey = {
      code: placement.code,
      label: placement.label,
      base,
      ox: placement.ox,
      x: placement.x,
      z: placement.z,
      down: false,
      glow: 0,
      firstVertex,
      vertexCount,
    };
    keys.push(sceneKey);
    keyMap.set(sceneKey.code, sceneKey);
  }

  const geometry = new BufferGeometry();
  geometry.setAttribute("position", new Float32BufferAttribute(positions, 3));
  geometry.setAttribute("color", new Float32BufferAttribute(colours, 3));
  const keyboardMesh = new Mesh(
    geometry,
    new MeshBasicMaterial({ vertexColors: true, side: FrontSide }),
  );
  keyboardMesh.position.x = centre;
  keyboardGroup.add(keyboardMesh);

  return {
    keyboardGroup,
    keyboardMesh,
    keys,
    keyMap,
    highlightColour: new Color(KEY_COLOURS.plain),
  };
}
