import { afterEach, describe, expect, it, vi } from "vitest";
import {
  inShell,
  invoke,
  listen,
  startDragIfPrimary,
  startDragging,
  type HostBridge,
} from "./bridge";

// Resolves once the promise has settled, telling how; never rejects.
function settle(promise: Promise<unknown>) {
  return promise.then(
    (value) => ({ ok: true as const, value }),
    (reason: unknown) => ({ ok: false as const, reason }),
  );
}

function fakeBridge() {
  const handlers = new Map<string, (payload: unknown) => void>();
  const unlisten = vi.fn();
  const bridge = {
    invoke: vi.fn(async (command: string, args: Record<string, unknown>) => ({
      command,
      args,
    })),
    listen: vi.fn(
      async (event: string, handler: (payload: unknown) => void) => {
        handlers.set(event, handler);
        return unlisten;
      },
    ),
    startDragging: vi.fn(async () => undefined),
  } satisfies HostBridge;
  window.__TOVIKIN_BRIDGE__ = bridge;
  return { bridge, handlers, unlisten };
}

afterEach(() => {
  delete window.__TOVIKIN_BRIDGE__;
  vi.resetModules();
});

describe("outside the shell", () => {
  it("is not in the shell", () => {
    expect(inShell).toBe(false);
  });

  it.each([
    ["invoke", () => invoke("get_preferences")],
    ["invoke with arguments", () => invoke("set_menu_labels", { labels: {} })],
    ["listen", () => listen("props:state", () => undefined)],
    ["startDragging", () => startDragging()],
  ])("%s fails, asynchronously", async (_, call) => {
    const order: string[] = [];
    let result: Promise<unknown> | undefined;
    expect(() => {
      result = call();
    }).not.toThrow();
    const outcome = settle(result!).then((settled) => {
      order.push("settled");
      return settled;
    });
    order.push("returned");
    expect((await outcome).ok).toBe(false);
    expect(order).toEqual(["returned", "settled"]);
  });
});

describe("with the host's bridge", () => {
  it("is in the shell when the bridge exists as the script loads", async () => {
    fakeBridge();
    vi.resetModules();
    const fresh = await import("./bridge");
    expect(fresh.inShell).toBe(true);
  });

  it("invokes a command with an empty argument object by default", async () => {
    const { bridge } = fakeBridge();
    await expect(invoke("get_preferences")).resolves.toEqual({
      command: "get_preferences",
      args: {},
    });
    await invoke("set_preferences", { preferences: { scale: 1 } });
    expect(bridge.invoke).toHaveBeenLastCalledWith("set_preferences", {
      preferences: { scale: 1 },
    });
  });

  it("passes a command's error text on as the failure", async () => {
    const { bridge } = fakeBridge();
    bridge.invoke.mockRejectedValueOnce("设置不可用");
    await expect(invoke("get_preferences")).rejects.toBe("设置不可用");
  });

  it("stops calling a handler once unsubscribed", async () => {
    const { handlers, unlisten } = fakeBridge();
    const handler = vi.fn();
    const unsubscribe = await listen("debug:state", handler);
    handlers.get("debug:state")!(true);
    expect(handler).toHaveBeenCalledWith(true);

    unsubscribe();
    unsubscribe();
    handlers.get("debug:state")!(false);
    expect(handler).toHaveBeenCalledTimes(1);
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  it("fails a subscription the host refuses", async () => {
    const { bridge } = fakeBridge();
    bridge.listen.mockRejectedValueOnce("not allowed");
    await expect(listen("props:clear", () => undefined)).rejects.toBe(
      "not allowed",
    );
  });

  it("starts dragging through the host", async () => {
    const { bridge } = fakeBridge();
    await startDragging();
    expect(bridge.startDragging).toHaveBeenCalledTimes(1);
  });
});

describe("startDragIfPrimary", () => {
  it.each([1, 2, 3, -1])(
    "never runs the action for button %d",
    async (button) => {
      const action = vi.fn(async () => undefined);
      await expect(startDragIfPrimary(button, action)).resolves.toBeUndefined();
      expect(action).not.toHaveBeenCalled();
    },
  );

  it("runs the action for the primary button and completes with it", async () => {
    let finish!: () => void;
    const action = vi.fn(
      () => new Promise<void>((resolve) => (finish = resolve)),
    );
    let done = false;
    const drag = startDragIfPrimary(0, action).then(() => (done = true));
    expect(action).toHaveBeenCalledTimes(1);
    await Promise.resolve();
    expect(done).toBe(false);
    finish();
    await drag;
    expect(done).toBe(true);
  });

  it("fails when the action fails", async () => {
    await expect(
      startDragIfPrimary(0, () => Promise.reject("refused")),
    ).rejects.toBe("refused");
  });
});
