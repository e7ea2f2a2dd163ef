import { describe, expect, it } from "vitest";
import { COATS, coatIndex } from "./coats";
import { paintCoat, paintEllipse, paintStripe } from "./fur";
import { RecordingContext, recordingFur } from "./furTesting";
import { flatMaterial } from "./materials";

const rounded = (values: unknown[]) =>
  values.map((v) => (typeof v === "number" ? Math.round(v * 1e9) / 1e9 : v));

function painted(id: string) {
  const fur = recordingFur();
  const tail = flatMaterial("#ffffff");
  paintCoat(fur, COATS[coatIndex(id)], tail);
  return { body: fur.body.calls, head: fur.head.calls, tail };
}

describe("paintCoat", () => {
  it.each(["tuxedo", "white", "blue"])("paints %s as one flat colour", (id) => {
    const { body, head } = painted(id);
    const fill = ["fillRect", COATS[coatIndex(id)].fur, 0, 0, 256, 256];
    expect(body).toEqual([fill]);
    expect(head).toEqual([fill]);
  });

  it("paints tabby stripes: 13 on the body, 3 on the back of the head", () => {
    const { body, head } = painted("orange");
    const fills = (calls: typeof body) =>
      calls.filter((c) => c[0] === "fill").map((c) => c[1]);
    expect(fills(body)).toEqual(Array(13 * 3).fill("#c26a1f"));
    expect(fills(head)).toEqual(Array(3 * 3).fill("#c26a1f"));
  });

  it("carries the first flank stripe across the u seam to u = 1.15", () => {
    const { body } = painted("tabby");
    const ends = body
      .filter((c) => c[0] === "quadraticCurveTo")
      .map((c) => c[3] as number);
    // one copy one canvas-width to the left shows the 0.15 past the seam
    expect(ends).toContainEqual(expect.closeTo(256 * 0.15, 9));
  });

  it("paints calico patches on body and head", () => {
    const { body, head } = painted("calico");
    const ellipses = (calls: typeof body) =>
      calls.filter((c) => c[0] === "fill").map((c) => c[1]);
    expect(ellipses(body)).toEqual(
      ["#e9973f", "#1d1c1a", "#1d1c1a", "#e9973f"].flatMap((c) => [c, c, c]),
    );
    expect(ellipses(head)).toEqual(
      ["#e9973f", "#1d1c1a", "#1d1c1a"].flatMap((c) => [c, c, c]),
    );
  });
});

describe("paintEllipse", () => {
  it("paints three copies a canvas apart, turned as asked", () => {
    const context = new RecordingContext();
    paintEllipse(context, 0.04, 0.42, 0.15, 0.2, "#e9973f", 0.3);
    const ellipses = context.calls.filter((c) => c[0] === "ellipse");
    expect(ellipses.map((c) => c[1])).toEqual([
      256 * -0.96,
      256 * 0.04,
      256 * 1.04,
    ]);
    for (const c of ellipses) {
      expect(rounded(c.slice(2))).toEqual(
        rounded([256 * 0.58, 256 * 0.15, 256 * 0.2, 0.3, 0, 2 * Math.PI]),
      );
    }
  });
});

describe("paintStripe", () => {
  it("draws a lens bulging the width to one side and 0.9 of it to the other", () => {
    const context = new RecordingContext();
    paintStripe(context, "#4d3d2b", 0.5, 0.5, 0.5, 0.75, 0.02);
    const copy = context.calls.slice(6, 10).map(rounded);
    // A = (128, 128), B = (128, 64): the perpendicular points along +x
    expect(copy).toEqual([
      ["moveTo", 128, 128],
      ["quadraticCurveTo", 128 + 5.12, 96, 128, 64],
      ["quadraticCurveTo", 128 - 0.9 * 5.12, 96, 128, 128],
      ["fill", "#4d3d2b"],
    ]);
  });
});
