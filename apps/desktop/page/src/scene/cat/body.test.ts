import { Vector3 } from "three";
import { describe, expect, it } from "vitest";
import { flatMaterial } from "../materials";
import { bodyPoint, createBody, rebuildBody } from "./body";

describe("bodyPoint", () => {
  it("closes the bottom and puts the chest in front", () => {
    const bottom = bodyPoint(1.31, 1.15, 0.3, 0, new Vector3());
    expect(bottom.x).toBeCloseTo(0, 12);
    expect(bottom.y).toBe(0);
    const chest = bodyPoint(1.31, 1.15, 0.25, 0.3, new Vector3());
    const back = bodyPoint(1.31, 1.15, 0.75, 0.3, new Vector3());
    const flank = bodyPoint(1.31, 1.15, 0, 0.3, new Vector3());
    expect(chest.z).toBeGreaterThan(0.4);
    expect(back.z).toBeLessThan(-1);
    expect(flank.x).toBeGreaterThan(0.8);
  });

  it("widens around the shoulders", () => {
    // at y = 1.4 the shoulder widening is complete
    const plain = bodyPoint(1, 1, 0, 0.56, new Vector3());
    const wide = bodyPoint(1, 1.15, 0, 0.56, new Vector3());
    expect(wide.x).toBeCloseTo(plain.x * 1.15, 12);
  });
});

describe("rebuildBody", () => {
  it("rebuilds only when a width changed, releasing the old surface", () => {
    const body = createBody(flatMaterial("#ffffff"), 1.31, 1.15);
    const first = body.bodyMesh.geometry;
    let disposed = 0;
    first.addEventListener("dispose", () => disposed++);
    rebuildBody(body);
    rebuildBody(body);
    expect(body.bodyMesh.geometry).toBe(first);
    body.neckW = 1.2;
    rebuildBody(body);
    expect(body.bodyMesh.geometry).not.toBe(first);
    expect(disposed).toBe(1);
  });
});
