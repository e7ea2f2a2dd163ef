import { describe, expect, it, vi } from "vitest";
import {
  clamp,
  createWindowListeners,
  lerp,
  randomBetween,
  smoothstep,
} from "./helpers";

describe("numeric helpers", () => {
  it.each([
    [clamp(5, 0, 1), 1],
    [clamp(-5, 0, 1), 0],
    [clamp(0.4, 0, 1), 0.4],
    [lerp(2, 4, 0.25), 2.5],
    [smoothstep(0, 1, -1), 0],
    [smoothstep(0, 1, 2), 1],
    [smoothstep(0, 1, 0.5), 0.5],
    [smoothstep(0, 2, 0.5), 0.15625],
  ])("gives %f = %f", (got, want) => {
    expect(got).toBeCloseTo(want, 12);
  });

  it("draws random numbers from a up to b", () => {
    const random = vi.spyOn(Math, "random");
    random.mockReturnValueOnce(0).mockReturnValueOnce(0.999999);
    expect(randomBetween(-1, 3)).toBe(-1);
    expect(randomBetween(-1, 3)).toBeLessThan(3);
    random.mockRestore();
  });
});

describe("createWindowListeners", () => {
  it("removes exactly the listeners it added, once", () => {
    const seen: string[] = [];
    const listeners = createWindowListeners(window);
    listeners.addWindowListener("pointerdown", () => seen.push("down"));
    listeners.addWindowListener("pointerup", () => seen.push("up"), {
      capture: true,
    });
    window.dispatchEvent(new Event("pointerdown"));
    window.dispatchEvent(new Event("pointerup"));
    listeners.removeAll();
    listeners.removeAll();
    window.dispatchEvent(new Event("pointerdown"));
    window.dispatchEvent(new Event("pointerup"));
    expect(seen).toEqual(["down", "up"]);
  });
});
