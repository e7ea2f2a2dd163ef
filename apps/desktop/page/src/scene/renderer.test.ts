import { describe, expect, it } from "vitest";
import {
  createCamera,
  createRenderer,
  fieldOfViewFor,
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
});
