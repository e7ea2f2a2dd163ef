// The scene's three kinds of unlit material and the table of materials that
// several parts share and the coats recolour in place.
import { BackSide, DoubleSide, FrontSide, MeshBasicMaterial } from "three";

/** One colour on front faces. */
export function flatMaterial(colour: string): MeshBasicMaterial {
  return new MeshBasicMaterial({ color: colour, side: FrontSide });
}

/**
 * One colour on back faces only: on a slightly enlarged copy of a part it
 * leaves a rim of that colour around the part's silhouette.
 */
export function outlineMaterial(colour: string): MeshBasicMaterial {
  return new MeshBasicMaterial({ color: colour, side: BackSide });
}

/**
 * One colour on front faces, pulled toward the camera in depth so that a thin
 * layer laid on a surface wins against it and against layers of lower level.
 */
export function decalMaterial(
  colour: string,
  level: number,
): MeshBasicMaterial {
  return new MeshBasicMaterial({
    color: colour,
    side: FrontSide,
    polygonOffset: true,
    polygonOffsetFactor: -4 * level,
    polygonOffsetUnits: -4 * level,
  });
}

function bothSides(material: MeshBasicMaterial): MeshBasicMaterial {
  material.side = DoubleSide;
  return material;
}

/** The shared materials made before any part of the cat is built. */
export interface SharedMaterials {
  lid: MeshBasicMaterial;
  shut: MeshBasicMaterial;
  fur: MeshBasicMaterial;
  patch: MeshBasicMaterial;
  line: MeshBasicMaterial;
  eye: MeshBasicMaterial;
  pupil: MeshBasicMaterial;
  whisker: MeshBasicMaterial;
  whiskerOut: MeshBasicMaterial;
  stripe: MeshBasicMaterial;
  inner: MeshBasicMaterial;
}

/** The shared materials made together with the parts that wear them. */
export interface CatMaterials {
  body: MeshBasicMaterial;
  head: MeshBasicMaterial;
  tail: MeshBasicMaterial;
  ear: MeshBasicMaterial;
}

export type MaterialTable = SharedMaterials & CatMaterials;

/**
 * Creates the first eleven shared materials. They start white until a coat
 * is applied, except the pupils, which are always near-black.
 */
export function createMaterials(): SharedMaterials {
  const white = "#ffffff";
  return {
    lid: decalMaterial(white, 3),
    shut: decalMaterial(white, 1),
    fur: flatMaterial(white),
    patch: flatMaterial(white),
    line: outlineMaterial(white),
    eye: bothSides(decalMaterial(white, 1)),
    pupil: bothSides(decalMaterial("#0b0b0b", 2)),
    whisker: flatMaterial(white),
    whiskerOut: flatMaterial(white),
    stripe: bothSides(decalMaterial(white, 1)),
    inner: bothSides(flatMaterial(white)),
  };
}
