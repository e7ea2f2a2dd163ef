import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createChipLayer } from "./chips";
import type { KeyChip, ProjectPoint } from "./chips";
import { createSceneTimers } from "./timers";

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000 });
});
afterEach(() => {
  vi.useRealTimers();
});

const key = { code: "KeyA", label: "A", x: 0.5, z: 1.37 };
/** Puts every point at the middle of the screen, a quarter up. */
const project: ProjectPoint = (_x, _y, _z, out) => {
  out.x = 0;
  out.y = 0.5;
};

function fixture() {
  const host = document.createElement("div");
  const chips: KeyChip[] = [];
  const timers = createSceneTimers();
  const layer = createChipLayer(host, chips, () => Date.now(), timers);
  return { host, chips, timers, layer };
}

describe("key chips", () => {
  it("fade in over 80 ms above their key and stay while it is held", () => {
    const f = fixture();
    const chip = f.layer.spawn(key);
    expect(chip.el.className).toBe("chip");
    expect(chip.el.textContent).toBe("A");
    vi.advanceTimersByTime(40);
    f.layer.step(Date.now(), 400, 340, project);
    expect(chip.el.style.left).toBe("200px");
    expect(chip.el.style.top).toBe("85px");
    expect(chip.el.style.opacity).toBe("0.5");
    vi.advanceTimersByTime(5000);
    f.layer.step(Date.now(), 400, 340, project);
    expect(chip.el.style.opacity).toBe("1");
  });

  it("rise 8 px while fading out over 240 ms after the release, then go", () => {
    const f = fixture();
    const chip = f.layer.spawn(key);
    vi.advanceTimersByTime(100);
    f.layer.release("KeyA", Date.now());
    vi.advanceTimersByTime(120);
    f.layer.step(Date.now(), 400, 340, project);
    expect(chip.el.style.top).toBe("81px");
    expect(chip.el.style.opacity).toBe("0.5");
    vi.advanceTimersByTime(120);
    f.layer.step(Date.now(), 400, 340, project);
    expect(f.chips).toHaveLength(0);
    expect(f.host.children).toHaveLength(0);
  });

  it("fade every fully shown chip of a released key and no other", () => {
    const f = fixture();
    const first = f.layer.spawn(key);
    const second = f.layer.spawn(key);
    const other = f.layer.spawn({ ...key, code: "KeyB", label: "B" });
    f.layer.release("KeyA", 5);
    expect([first.gone, second.gone, other.gone]).toEqual([5, 5, 0]);
  });

  it("are all removed from the page at once", () => {
    const f = fixture();
    f.layer.spawn(key);
    f.layer.spawn({ ...key, code: "KeyS", label: "S" });
    f.layer.removeAll();
    expect(f.host.children).toHaveLength(0);
    expect(f.chips).toHaveLength(0);
  });
});
