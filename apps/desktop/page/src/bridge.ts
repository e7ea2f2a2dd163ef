// The page's way to the back end: commands (request and JSON reply), events (one-way, JSON payload)
// and the native drag of the page's own window. Inside the desktop program the host puts a bridge
// object on the page's global scope before this script runs; in a plain browser there is none, and
// every command and subscription then fails like a failing command.

/**
 * What the desktop host's start-up script provides as `window.__TOVIKIN_BRIDGE__`.
 *
 * - `invoke` runs one of the program's commands with one argument object whose keys are the
 *   command's argument names (`{}` when it has none). It resolves with the command's JSON reply
 *   and rejects with the command's error text.
 * - `listen` subscribes the calling window to an event by name, whatever its sender; each delivery
 *   calls the handler with the event's JSON payload. It resolves with the unsubscribe function, or
 *   rejects when the window may not listen.
 * - `startDragging` starts a native drag of the calling window; it resolves once the host has taken
 *   the request, or rejects when the window may not be dragged.
 *
 * None of them throws synchronously.
 */
export interface HostBridge {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  listen(
    event: string,
    handler: (payload: unknown) => void,
  ): Promise<() => void>;
  startDragging(): Promise<void>;
}

declare global {
  interface Window {
    __TOVIKIN_BRIDGE__?: HostBridge;
  }
}

/** The program's commands that a page may invoke. */
export type Command =
  | "get_preferences"
  | "set_preferences"
  | "set_menu_labels"
  | "show_settings"
  | "dismiss_settings"
  | "show_pet_menu"
  | "start_input"
  | "stop_input"
  | "show_input_guide"
  | "dismiss_input_guide"
  | "request_input_permission";

/** The events the back end sends to a window. */
export type EventName =
  | "tap:left"
  | "tap:right"
  | "mouse:moving"
  | "props:state"
  | "props:clear"
  | "preferences:changed"
  | "debug:state";

const NO_BRIDGE = "the page is not running inside Tovikin";

function hostBridge(): HostBridge | undefined {
  if (typeof window === "undefined") return undefined;
  const bridge = window.__TOVIKIN_BRIDGE__;
  return bridge && typeof bridge.invoke === "function" ? bridge : undefined;
}

/** True when the page runs inside the desktop program; decided once, when the script loads. */
export const inShell: boolean = hostBridge() !== undefined;

/**
 * Runs a command of the back end. The reply is whatever the command answers; the caller names its
 * type. Fails (never synchronously) with the command's error text, or when there is no bridge.
 */
export async function invoke<T = unknown>(
  command: Command,
  args: Record<string, unknown> = {},
): Promise<T> {
  const bridge = hostBridge();
  if (!bridge) throw NO_BRIDGE;
  return (await bridge.invoke(command, args)) as T;
}

/**
 * Subscribes to an event. Resolves with the unsubscribe operation; once that has run, the handler
 * is never called again, even for a delivery already on its way.
 */
export async function listen<T = unknown>(
  event: EventName,
  handler: (payload: T) => void,
): Promise<() => void> {
  const bridge = hostBridge();
  if (!bridge) throw NO_BRIDGE;
  let subscribed = true;
  const unlisten = await bridge.listen(event, (payload) => {
    if (subscribed) handler(payload as T);
  });
  return () => {
    if (!subscribed) return;
    subscribed = false;
    try {
      const pending: unknown = unlisten();
      if (pending instanceof Promise) pending.catch(() => undefined);
    } catch {
      // The handler is already cut off; a subscription the host failed to drop is harmless.
    }
  };
}

/** Starts a native drag of the page's own window; completes when the host has taken the request. */
export async function startDragging(): Promise<void> {
  const bridge = hostBridge();
  if (!bridge) throw NO_BRIDGE;
  await bridge.startDragging();
}

/**
 * Runs the drag action for the primary pointer button (number 0) and completes with it; any other
 * button completes at once without running it.
 */
export async function startDragIfPrimary(
  button: number,
  startDrag: () => Promise<void>,
): Promise<void> {
  if (button === 0) await startDrag();
}
