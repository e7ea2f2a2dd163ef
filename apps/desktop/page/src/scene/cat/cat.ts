// Assembles the cat: the group hierarchy the animation drives, the body,
// hind feet, head, tail and the two front legs with their paws.
import { DoubleSide, Group, type Object3D } from "three";
import type { FurCanvases } from "../fur";
import type { PawSide } from "../layout";
import {
  flatMaterial,
  type MaterialTable,
  type SharedMaterials,
} from "../materials";
import { buildPaws, createLimbs, type Limbs, type Paw } from "./arms";
import { createBody, type Body } from "./body";
import { buildHead, type Head } from "./head";
import { attach, ellipsoid } from "./primitives";
import { shape } from "./shape";
import { createTail, type Tail } from "./tail";

/** The head's parts; its two materials live in the material table. */
type HeadParts = Omit<Head, "headMaterial" | "earMaterial">;

export interface CatModel extends HeadParts {
  catRoot: Group;
  /** Its matrix is written directly to lean the body; no automatic update. */
  bodyShear: Group;
  /** Scaled every frame for breathing and squash. */
  bodyScale: Group;
  body: Body;
  /** Its matrix is written directly so the head rides the lean unsheared. */
  headUnshear: Group;
  /** Index 0 is the viewer's left foot. */
  hindFeet: [Group, Group];
  tail: Tail;
  /** The front paws; their legs and feet hang directly in the scene. */
  paws: Record<PawSide, Paw>;
  limbs: Limbs;
  /** Every shared material, the cat's own ones included. */
  materials: MaterialTable;
}

function hindFoot(
  parent: Object3D,
  materials: SharedMaterials,
  side: -1 | 1,
): Group {
  const foot = attach(parent, new Group(), side * 0.6 * shape.bodyW, 0.1, 0.25);
  foot.scale.setScalar(shape.footSize);
  const hull = ellipsoid(1, materials.line, 0.216, 0.118, 0.325);
  hull.renderOrder = 0;
  attach(foot, hull, 0, -0.012, 0.022);
  const pad = ellipsoid(1, materials.patch, 0.2, 0.11, 0.31);
  pad.renderOrder = 1;
  attach(foot, pad, 0, 0, 0);
  return foot;
}

/**
 * Builds the cat into the scene, textured with the fur canvases; the shape
 * is applied afterwards by `applyShape`, once the coat is on.
 */
export function buildCat(
  scene: Object3D,
  shared: SharedMaterials,
  fur: FurCanvases,
): CatModel {
  const catRoot = attach(scene, new Group(), 0, 0, 0.08);

  // body, leaning through a sheared group and breathing through a scaled one

  const bodyShear = new Group();
  bodyShear.matrixAutoUpdate = false;
  catRoot.add(bodyShear);
  const bodyScale = new Group();
  bodyShear.add(bodyScale);

  const bodyMaterial = flatMaterial("#ffffff");
  bodyMaterial.side = DoubleSide;
  bodyMaterial.map = fur.bodyFur.texture;
  const body = createBody(bodyMaterial, shape.neckW, shape.shoulderW);
  bodyScale.add(body.bodyMesh);

  // head, carried by the body's lean without its shear or breathing

  const headUnshear = new Group();
  headUnshear.matrixAutoUpdate = false;
  bodyShear.add(headUnshear);
  const { headMaterial, earMaterial, ...head } = buildHead(
    headUnshear,
    shared,
    fur.headFur.texture,
  );

  // hind feet and tail

  const hindFeet: [Group, Group] = [
    hindFoot(catRoot, shared, -1),
    hindFoot(catRoot, shared, 1),
  ];

  const tailMaterial = flatMaterial("#ffffff");
  const tail = createTail(tailMaterial);
  catRoot.add(tail.tailMesh);

  // front legs and paws, in world coordinates

  const limbs = createLimbs();
  const paws = buildPaws(scene, shared, limbs);

  return {
    catRoot,
    bodyShear,
    bodyScale,
    body,
    headUnshear,
    ...head,
    hindFeet,
    tail,
    paws,
    limbs,
    materials: {
      ...shared,
      body: bodyMaterial,
      head: headMaterial,
      tail: tailMaterial,
      ear: earMaterial,
    },
  };
}
