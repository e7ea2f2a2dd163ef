import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { assemblePetScene, createPetScene } from "./createPetScene";
import type { SceneRenderer } from "./renderer";
import { recordingFur } from "./furTesting";

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000 });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

/** A stand-in for the WebGL renderer that sizes its canvas like the real one. */
function fakeRenderer(ratio = 1) {
  const domElement = document.createElement("canvas");
  const renderer = {
    domElement,
    getPixelRatio: () => ratio,
    setSize: vi.fn((width: number, height: number) => {
      domElement.width = Math.floor(width * ratio);
      domElement.height = Math.floor(height * ratio);
    }),
    setOutline: vi.fn<SceneRenderer["setOutline"]>(),
    render: vi.fn<SceneRenderer["render"]>(),
    dispose: vi.fn<() => void>(),
  };
  return renderer satisfies SceneRenderer;
}

function sizedHost(width: number, height: number): HTMLElement {
  const host = document.createElement("div");
  Object.defineProperty(host, "clientWidth", { get: () => width });
  Object.defineProperty(host, "clientHeight", { get: () => height });
  host.getBoundingClientRect = () => new DOMRect(0, 0, width, height);
  document.body.append(host);
  return host;
}

function fixture({
  width = 400,
  height = 340,
  ratio = 1,
  coat = "tuxedo" as string | undefined,
} = {}) {
  const host = sizedHost(width, height);
  const renderer = fakeRenderer(ratio);
  host.append(renderer.domElement);
  let queued: (() => void) | null = null;
  const frames = {
    request: vi.fn((run: () => void) => {
      queued = run;
      return 7;
    }),
    cancel: vi.fn(() => {
      queued = null;
    }),
  };
  const scene = assemblePetScene(
    host,
    { coat, sleepMinutes: 5 },
    renderer,
    recordingFur(),
    { clock: () => Date.now(), frames, reducedMotion: false, window },
  );
  /** Lets `ms` pass in steps of 16 ms, running each animation frame. */
  function run(ms: number) {
    for (let t = 0; t < ms; t += 16) {
      vi.advanceTimersByTime(16);
      const next = queued;
      queued = null;
      next?.();
    }
  }
  return { host, renderer, frames, scene, run, pending: () => queued };
}

describe("createPetScene", () => {
  it("gives null and leaves the host alone where WebGL is missing", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const host = document.createElement("div");
    expect(createPetScene(host)).toBeNull();
    expect(host.childNodes).toHaveLength(0);
  });
});

describe("an assembled scene", () => {
  it("fits the drawing to the host once and draws", () => {
    const f = fixture({ width: 401, height: 340, ratio: 1.5 });
    f.run(64);
    expect(f.renderer.setSize).toHaveBeenCalledTimes(1);
    expect(f.renderer.domElement.width).toBe(601);
    expect(f.renderer.render).toHaveBeenCalled();
    expect(f.scene.coats).toEqual([
      "tuxedo",
      "orange",
      "tabby",
      "calico",
      "white",
      "blue",
    ]);
    expect(f.renderer.setOutline).toHaveBeenLastCalledWith("#f1eee2", 1);
  });

  it("draws nothing in a host without size but keeps the loop going", () => {
    const f = fixture({ width: 0, height: 340 });
    f.run(64);
    expect(f.renderer.render).not.toHaveBeenCalled();
    expect(f.pending()).not.toBeNull();
  });

  it("strikes a held key, lights it and raises its chip over the host", () => {
    const f = fixture();
    f.run(32);
    f.scene.setInput(new Set(["KeyA"]), new Set());
    expect(f.scene.state()).toBe("typing");
    f.run(112);
    const chip = f.host.querySelector<HTMLElement>(".chip");
    expect(chip?.textContent).toBe("A");
    expect(parseFloat(chip!.style.left)).toBeGreaterThan(200);
    f.run(1600); // the watchdog lets go of the key
    f.run(300);
    expect(f.host.querySelector(".chip")).toBeNull();
  });

  it("shows the sleep badge while asleep and hides it on waking", () => {
    const f = fixture();
    f.run(32);
    const badge = f.host.querySelector<HTMLElement>(".zzz")!;
    expect(badge.children).toHaveLength(3);
    expect(badge.style.display).toBe("none");
    f.scene.fastForwardToSleep();
    f.run(48);
    expect(f.scene.state()).toBe("sleeping");
    expect(badge.style.display).toBe("block");
    expect(badge.style.fontSize).toBe(`${400 * 0.063}px`);
    f.scene.mouseMoved();
    f.run(32);
    expect(badge.style.display).toBe("none");
  });

  it("takes the first coat for an unknown coat id", () => {
    const f = fixture({ coat: "plaid" });
    f.scene.setOptions({ coat: "white" });
    expect(f.renderer.setOutline).toHaveBeenLastCalledWith("#b5b1a2", 0.7);
    f.scene.setOptions({ coat: "Tabby" });
    expect(f.renderer.setOutline).toHaveBeenLastCalledWith("#f1eee2", 1);
  });

  it("releases everything it made on destroy", () => {
    const f = fixture();
    const removed = vi.spyOn(window, "removeEventListener");
    f.run(32);
    f.scene.setInput(new Set(["KeyA"]), new Set());
    f.run(112);
    f.scene.destroy();
    expect(f.host.childNodes).toHaveLength(0);
    expect(f.frames.cancel).toHaveBeenCalledWith(7);
    expect(f.renderer.dispose).toHaveBeenCalled();
    expect(removed.mock.calls.map(([type]) => type).sort()).toEqual([
      "pointercancel",
      "pointerdown",
      "pointermove",
      "pointerout",
      "pointerup",
    ]);
    expect(vi.getTimerCount()).toBe(0);
  });
});
