// The head group: the textured head, the tongue, ears, eyes, forehead
// stripes and whiskers, all riding on the head's motion and scale.
import {
  DoubleSide,
  Group,
  type Mesh,
  type MeshBasicMaterial,
  type SphereGeometry,
  type Texture,
} from "three";
import { flatMaterial, type SharedMaterials } from "../materials";
import { HEAD_RADII, headDecal, type DecalMesh } from "./decals";
import { buildEars, type Ear } from "./ears";
import { attach, ellipsoid } from "./primitives";
import { buildWhiskers, type Whisker } from "./whiskers";

export interface Eye {
  /** −1 for the viewer's left eye, +1 for the right. */
  s: -1 | 1;
  iris: DecalMesh;
  pupil: DecalMesh;
  lid: DecalMesh;
}

export interface ForeheadStripe {
  mesh: DecalMesh;
  /** Its place across the forehead before the shape spreads it. */
  x: number;
}

export interface Head {
  headGroup: Group;
  head: Mesh<SphereGeometry, MeshBasicMaterial>;
  tongue: Mesh<SphereGeometry, MeshBasicMaterial>;
  ears: [Ear, Ear];
  eyes: [Eye, Eye];
  foreheadStripes: ForeheadStripe[];
  whiskers: Whisker[];
  /** The head's fur-textured material. */
  headMaterial: MeshBasicMaterial;
  /** The ear shells' material. */
  earMaterial: MeshBasicMaterial;
}

/**
 * Builds the head group at its resting place in the parent, the head
 * textured with the given fur.
 */
export function buildHead(
  parent: Group,
  materials: SharedMaterials,
  headFur: Texture,
): Head {
  const headGroup = attach(parent, new Group(), 0, 2.3, 0.1);

  const headMaterial = flatMaterial("#ffffff");
  headMaterial.map = headFur;
  const head = ellipsoid(
    1,
    headMaterial,
    HEAD_RADII.x,
    HEAD_RADII.y,
    HEAD_RADII.z,
  );
  attach(headGroup, head, 0, 0, 0);

  const tongue = ellipsoid(1, flatMaterial("#f08a98"), 0.06, 0.085, 0.04);
  tongue.visible = false;
  attach(headGroup, tongue, 0.02, -0.36, 0.6);

  const earMaterial = flatMaterial("#ffffff");
  earMaterial.side = DoubleSide;
  const ears = buildEars(headGroup, earMaterial, materials.inner);

  const eye = (s: -1 | 1): Eye => ({
    s,
    iris: headDecal(headGroup, materials.eye, 3),
    pupil: headDecal(headGroup, materials.pupil, 4),
    lid: headDecal(headGroup, materials.lid, 5),
  });
  const eyes: [Eye, Eye] = [eye(-1), eye(1)];

  const foreheadStripes = [-0.2, 0, 0.2].map((x) => ({
    mesh: headDecal(headGroup, materials.stripe, 3),
    x,
  }));

  const whiskers = buildWhiskers(
    headGroup,
    materials.whisker,
    materials.whiskerOut,
  );

  return {
    headGroup,
    head,
    tongue,
    ears,
    eyes,
    foreheadStripes,
    whiskers,
    headMaterial,
    earMaterial,
  };
}
