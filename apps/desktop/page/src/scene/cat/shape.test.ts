import { BufferAttribute, Scene, Vector3 } from "three";
import { describe, expect, it } from "vitest";
import { recordingFur } from "../furTesting";
import { createMaterials } from "../materials";
import { shapeArm } from "./arms";
import { buildCat } from "./cat";
import { applyShape } from "./shape";

function shapedCat() {
  const scene = new Scene();
  const cat = buildCat(scene, createMaterials(), recordingFur());
  applyShape(cat);
  return { scene, cat };
}

const close = (got: number[], want: number[]) =>
  got.forEach((v, i) => expect(v).toBeCloseTo(want[i], 4));

describe("applyShape", () => {
  const { cat } = shapedCat();

  it("scales the head and places the ears and hind feet", () => {
    close(cat.headGroup.scale.toArray(), [0.8084, 0.8686, 0.86]);
    close(
      cat.ears.map((ear) => ear.group.position.x),
      [-0.437, 0.437],
    );
    for (const ear of cat.ears)
      close(ear.group.scale.toArray(), [1.05, 1.05, 1.05]);
    close(
      cat.hindFeet.map((foot) => foot.position.x),
      [-0.516, 0.516],
    );
    for (const foot of cat.hindFeet) expect(foot.scale.x).toBeCloseTo(0.89, 12);
  });

  it("sets the front legs' points and thickness", () => {
    const { limbs } = cat;
    expect(limbs.legRadius).toBeCloseTo(0.1552, 12);
    expect(limbs.footScale).toBe(0.89);
    close(limbs.SHOULDERS.L.toArray(), [-0.25, 1.47, 0.19]);
    close(limbs.SHOULDERS.R.toArray(), [0.25, 1.47, 0.19]);
    close(limbs.REST.L.toArray(), [-0.23, 0.11, 0.76]);
    close(limbs.READY.R.toArray(), [0.46, 1.078, 0.9]);
    expect(cat.paws.L.foot.scale.x).toBe(0.89);
    shapeArm(cat.paws.L, limbs.SHOULDERS.L, limbs);
    expect(cat.paws.L.root.scale.x).toBeCloseTo(0.2532864, 12);
  });

  it("thins the tail: 0.19856 at the root, 0.1168 from t = 0.16", () => {
    const position = cat.tail.tailMesh.geometry.getAttribute(
      "position",
    ) as BufferAttribute;
    const radiusAt = (t: number) => {
      const centre = cat.tail.tailCurve.getPoint(t);
      const e = Math.round(t * 48);
      return new Vector3()
        .fromBufferAttribute(position, 14 * e)
        .distanceTo(centre);
    };
    expect(radiusAt(0)).toBeCloseTo(0.19856, 5);
    expect(radiusAt(0.5)).toBeCloseTo(0.1168, 5);
  });

  it("places the whisker pivots just in front of the face", () => {
    const right = cat.whiskers.filter((w) => w.s === 1);
    close(
      right.map((w) => w.pivot.position.y),
      [-0.0115, -0.0965, -0.1815],
    );
    close(
      right.map((w) => w.pivot.position.z),
      [0.6276, 0.6192, 0.597],
    );
    for (const w of cat.whiskers) {
      expect(w.pivot.position.x).toBeCloseTo(0.4 * w.s, 12);
      expect(w.pivot.rotation.order).toBe("XYZ");
      close(w.pivot.rotation.toArray().slice(0, 3) as number[], [
        0,
        -0.52 * w.s,
        w.s * (0.2 - 0.2 * w.i),
      ]);
    }
  });

  it("centres the forehead stripes above the eyes", () => {
    const centres = cat.foreheadStripes.map(({ mesh }) => {
      const position = mesh.geometry.getAttribute("position");
      return [position.getX(0), position.getY(0)];
    });
    // the centre vertex is lifted off the surface, so compare loosely
    centres.forEach(([x, y], i) => {
      expect(x).toBeCloseTo([-0.16, 0, 0.16][i], 2);
      expect(y).toBeCloseTo([0.45, 0.5, 0.45][i], 2);
    });
  });

  it("keeps the body built once for unchanged widths", () => {
    const geometry = cat.body.bodyMesh.geometry;
    applyShape(cat);
    expect(cat.body.bodyMesh.geometry).toBe(geometry);
  });
});

describe("buildCat", () => {
  it("hangs the paws in the scene and the rest under the cat's root", () => {
    const { scene, cat } = shapedCat();
    expect(cat.catRoot.position.toArray()).toEqual([0, 0, 0.08]);
    expect(cat.headGroup.position.toArray()).toEqual([0, 2.3, 0.1]);
    expect(cat.bodyShear.matrixAutoUpdate).toBe(false);
    expect(cat.headUnshear.matrixAutoUpdate).toBe(false);
    expect(cat.headUnshear.parent).toBe(cat.bodyShear);
    expect(cat.bodyScale.parent).toBe(cat.bodyShear);
    expect(cat.tongue.visible).toBe(false);
    for (const paw of [cat.paws.L, cat.paws.R]) {
      for (const part of [paw.rim, paw.core, paw.root, paw.foot]) {
        expect(part.parent).toBe(scene);
      }
    }
    expect(cat.materials.body.map).not.toBeNull();
    expect(cat.materials.head.map).not.toBeNull();
  });
});
