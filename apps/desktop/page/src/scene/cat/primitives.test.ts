import { describe, expect, it } from "vitest";
import { earProfile } from "./ears";
import { profileFunction } from "./primitives";

describe("profileFunction", () => {
  it("passes through its points and stays flat beyond the ends", () => {
    const f = profileFunction([
      [0, 1],
      [1, 3],
      [2, 2],
    ]);
    expect(f(0)).toBeCloseTo(1, 12);
    expect(f(1)).toBeCloseTo(3, 6);
    expect(f(2)).toBeCloseTo(2, 12);
    expect(f(-5)).toBeCloseTo(1, 12);
    expect(f(7)).toBeCloseTo(2, 12);
  });

  it("rises smoothly between points rather than in straight lines", () => {
    const f = profileFunction([
      [0, 0],
      [1, 1],
      [2, 0],
    ]);
    expect(f(0.5)).toBeGreaterThan(0.5);
  });

  it("closes the ear at its tip", () => {
    expect(earProfile(0)).toBeCloseTo(0.3, 12);
    expect(earProfile(0.588)).toBeCloseTo(0, 12);
    expect(earProfile(0.3)).toBeLessThan(0.285);
    expect(earProfile(0.3)).toBeGreaterThan(0.22);
  });
});
