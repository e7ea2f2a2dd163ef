import { describe, expect, it } from "vitest";
import {
  createCamera,
  createRenderer,
  fieldOfViewFor,
  outlineFilter,
  pixelRatioFor,
} from "./renderer";

describe("renderer set-up", () => {
  it.each([
    [3, 2],
    [2, 2],
    [1.5, 1.5],
    [undefined, 1],
    [0, 1],
  ])("draws a device pixel ratio of %s at %s", (dpr, ratio) => {
    expect(pixelRatioFor(dpr)).toBe(ratio);
  });

  it.each([
    [300, 400, 38],
    [400, 340, 31],
    [400, 400, 31],
  ])("gives a %i × %i host %i°", (w, h, fov) => {
    expect(fieldOfViewFor(w, h)).toBe(fov);
  });

  it("returns null and leaves the host untouched without WebGL", () => {
    const host = document.createElement("div");
    expect(createRenderer(host, 1)).toBeNull();
    expect(host.childNodes).toHaveLength(0);
  });

  it("creates the camera looking at the cat", () => {
    const camera = createCamera();
    expect([camera.fov, camera.aspect, camera.near, camera.far]).toEqual([
      29, 1, 0.1, 100,
    ]);
    expect(camera.position.toArray()).toEqual([0, 5, 10.2]);
  });

  it.each([
    [
      "#f1eee2",
      1,
      "drop-shadow(1px 0px 0px #f1eee2) drop-shadow(-1px 0px 0px #f1eee2) " +
        "drop-shadow(0px 1px 0px #f1eee2) drop-shadow(0px -1px 0px #f1eee2)",
    ],
    [
      "#b5b1a2",
      0.7,
      "drop-shadow(0.7px 0px 0px #b5b1a2) drop-shadow(-0.7px 0px 0px #b5b1a2) " +
        "drop-shadow(0px 0.7px 0px #b5b1a2) drop-shadow(0px -0.7px 0px #b5b1a2)",
    ],
  ])("outlines in %s with four unblurred shadows of %s px", (c, o, filter) => {
    expect(outlineFilter(c, o)).toBe(filter);
  });
});
