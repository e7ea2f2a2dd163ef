// The six coats and what applying one does: the shared materials are
// recoloured in place, the fur canvases repainted, the drawing's outline and
// the highlight colour of struck keys set.
import type { Color } from "three";
import { paintCoat, type FurCanvases } from "./fur";
import type { MaterialTable } from "./materials";
import type { Whisker } from "./cat/whiskers";

export interface Coat {
  id: string;
  pattern?: "tabby" | "calico";
  fur: string;
  patch: string;
  patchA?: string;
  patchB?: string;
  tail?: string;
  line: string;
  eye: string;
  whisker: string;
  whiskerOut?: string;
  stripe: string;
  inner: string;
}

export const COATS: readonly Coat[] = [
  {
    id: "tuxedo",
    fur: "#151515",
    patch: "#f8f6ef",
    line: "#8b8f86",
    eye: "#e2b93b",
    whisker: "#f4f4ee",
    stripe: "#151515",
    inner: "#151515",
  },
  {
    id: "orange",
    pattern: "tabby",
    fur: "#e9973f",
    patch: "#fbe8c9",
    line: "#7a4312",
    eye: "#5c8a3a",
    whisker: "#fffaf0",
    stripe: "#c26a1f",
    inner: "#e9973f",
  },
  {
    id: "tabby",
    pattern: "tabby",
    fur: "#a08a6c",
    patch: "#a08a6c",
    line: "#3f3324",
    eye: "#8fae4a",
    whisker: "#f4f0e4",
    stripe: "#4d3d2b",
    inner: "#d9a79a",
  },
  {
    id: "calico",
    pattern: "calico",
    fur: "#f8f6ef",
    patch: "#f8f6ef",
    patchA: "#e9973f",
    patchB: "#1d1c1a",
    tail: "#1d1c1a",
    line: "#8a8676",
    eye: "#c79a2e",
    whisker: "#b5b1a2",
    whiskerOut: "#b5b1a2",
    stripe: "#f8f6ef",
    inner: "#f2b9b0",
  },
  {
    id: "white",
    fur: "#f8f6ef",
    patch: "#f8f6ef",
    line: "#8a8676",
    eye: "#5aa9c9",
    whisker: "#b5b1a2",
    whiskerOut: "#b5b1a2",
    stripe: "#f8f6ef",
    inner: "#f2b9b0",
  },
  {
    id: "blue",
    fur: "#8090a0",
    patch: "#8090a0",
    line: "#3c4650",
    eye: "#e0a63a",
    whisker: "#f4f4ee",
    stripe: "#667686",
    inner: "#c59aa0",
  },
];

/** The position of the coat with this id; the first coat for any other. */
export function coatIndex(id?: string): number {
  return Math.max(
    0,
    COATS.findIndex((coat) => coat.id === id),
  );
}

/** What a coat recolours and repaints. */
export interface CoatTarget {
  materials: MaterialTable;
  fur: FurCanvases;
  whiskers: readonly Whisker[];
  /** Sets the rim drawn around everything: colour and width in CSS pixels. */
  setOutline(colour: string, width: number): void;
  highlightColour: Color;
}

/** Dark coats close their eyes in the iris colour; others in the outline's. */
const DARK_FURS = new Set(["#101010", "#151515"]);
/** Pale coats get a darker, finer outline around the drawing. */
const PALE_FUR = "#f8f6ef";

/** Applies `COATS[index]` to the scene. */
export function applyCoat(target: CoatTarget, index: number): void {
  const coat = COATS[index] ?? COATS[0];
  const { materials } = target;

  materials.fur.color.set(coat.fur);
  materials.patch.color.set(coat.patch);
  materials.line.color.set(coat.line);
  materials.eye.color.set(coat.eye);
  materials.whisker.color.set(coat.whisker);
  materials.stripe.color.set(coat.stripe);
  materials.inner.color.set(coat.inner);
  materials.body.color.set("#ffffff");
  materials.ear.color.set(coat.fur);
  paintCoat(target.fur, coat, materials.tail);
  materials.lid.color.set(coat.fur);

  for (const whisker of target.whiskers) whisker.pivot.scale.setScalar(0.78);

  if (coat.fur === PALE_FUR) target.setOutline("#b5b1a2", 0.7);
  else target.setOutline("#f1eee2", 1);

  materials.shut.color.set(DARK_FURS.has(coat.fur) ? coat.eye : coat.line);
  materials.whiskerOut.color.set(coat.whiskerOut ?? coat.line);
  target.highlightColour.set(coat.eye);
}
