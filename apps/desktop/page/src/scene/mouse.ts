// The model mouse beside the keyboard: a pale ellipsoid body with a dark
// outline, the seam between its buttons and a wheel.
import {
  BoxGeometry,
  Group,
  Mesh,
  SphereGeometry,
  Vector3,
  type MeshBasicMaterial,
  type Object3D,
} from "three";
import { MOUSE_HOME_X, MOUSE_HOME_Z } from "./layout";
import { flatMaterial, outlineMaterial } from "./materials";

export const MOUSE_COLOUR = "#fbfbf3";

export interface MouseModel {
  mouseGroup: Group;
  /** Its colour is set every frame, so it has a material of its own. */
  mouseBody: Mesh<SphereGeometry, MeshBasicMaterial>;
  /** The resting point; the group is placed from it plus a jiggle. */
  mouseHome: Vector3;
}

/**
 * Builds the mouse in the right-handed layout, its group at `mouseHome`
 * added to the parent; the buttons' end points away from the cat (+z).
 */
export function buildMouse(parent: Object3D): MouseModel {
  const mouseHome = new Vector3(-MOUSE_HOME_X, 0, MOUSE_HOME_Z);
  const mouseGroup = new Group();
  mouseGroup.position.copy(mouseHome);
  parent.add(mouseGroup);

  const shell = new SphereGeometry(0.3, 24, 16);

  const mouseBody = new Mesh(shell, flatMaterial(MOUSE_COLOUR));
  mouseBody.scale.set(0.7, 0.42, 1.2);
  mouseBody.position.y = 0.1;
  mouseGroup.add(mouseBody);

  const outline = new Mesh(shell, outlineMaterial("#1c1d1a"));
  outline.scale.set(0.77, 0.47, 1.27);
  outline.position.y = 0.1;
  mouseGroup.add(outline);

  const seam = new Mesh(
    new BoxGeometry(0.018, 0.02, 0.16),
    flatMaterial("#1c1d1a"),
  );
  seam.position.set(0, 0.215, 0.24);
  mouseGroup.add(seam);

  const wheel = new Mesh(
    new BoxGeometry(0.04, 0.03, 0.09),
    flatMaterial("#f2b25c"),
  );
  wheel.position.set(0, 0.222, 0.16);
  mouseGroup.add(wheel);

  return { mouseGroup, mouseBody, mouseHome };
}
