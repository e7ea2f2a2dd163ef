// A stand-in for the desktop program's page bridge, for view tests: commands answer as a test
// scripts them (null by default), events are delivered on request, and every call is recorded.
import { act } from "react";
import type { HostBridge } from "../../bridge";

/** The text a failing command rejects with; no view may ever show it. */
export const BACK_END_ERROR = "后端错误";

export interface Pending {
  resolve(value: unknown): void;
  reject(): void;
}

export interface FakeBridge extends HostBridge {
  /** Every command invoked, in order. */
  readonly calls: { command: string; args: Record<string, unknown> }[];
  /** The names of the commands invoked, in order. */
  commands(): string[];
  /** The argument objects of every call of `command`. */
  argsOf(command: string): Record<string, unknown>[];
  /** Makes `command` answer with what `answer` returns for the arguments (throwing fails it). */
  answer(
    command: string,
    answer: (args: Record<string, unknown>) => unknown,
  ): void;
  /** Makes `command` fail. */
  fail(command: string): void;
  /** Makes the next call of `command` wait until the test settles it. */
  hold(command: string): Pending;
  /** Delivers an event to its current listeners. */
  emit(event: string, payload: unknown): void;
  /** Number of handlers currently subscribed to `event`. */
  listenerCount(event: string): number;
  /** Makes subscribing to `event` fail. */
  refuseListen(event: string): void;
  /** Makes the next subscription to `event` complete only when the test says so. */
  holdListen(event: string): () => void;
  readonly dragCount: number;
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export function installFakeBridge(): FakeBridge {
  const calls: { command: string; args: Record<string, unknown> }[] = [];
  const answers = new Map<string, (args: Record<string, unknown>) => unknown>();
  const held = new Map<string, ReturnType<typeof deferred<unknown>>[]>();
  const handlers = new Map<string, Set<(payload: unknown) => void>>();
  const refused = new Set<string>();
  const heldListens = new Map<string, Promise<void>>();
  let dragCount = 0;

  const bridge: FakeBridge = {
    calls,
    commands: () => calls.map((call) => call.command),
    argsOf: (command) =>
      calls.filter((call) => call.command === command).map((call) => call.args),
    answer: (command, answer) => answers.set(command, answer),
    fail: (command) =>
      answers.set(command, () => {
        throw BACK_END_ERROR;
      }),
    hold(command) {
      const next = deferred<unknown>();
      held.set(command, [...(held.get(command) ?? []), next]);
      return {
        resolve: (value) => next.resolve(value),
        reject: () => next.reject(BACK_END_ERROR),
      };
    },
    emit(event, payload) {
      act(() => {
        for (const handler of [...(handlers.get(event) ?? [])])
          handler(payload);
      });
    },
    listenerCount: (event) => handlers.get(event)?.size ?? 0,
    refuseListen: (event) => refused.add(event),
    holdListen(event) {
      const gate = deferred<void>();
      heldListens.set(event, gate.promise);
      return () => gate.resolve();
    },
    get dragCount() {
      return dragCount;
    },

    async invoke(command, args) {
      calls.push({ command, args });
      const waiting = held.get(command)?.shift();
      if (waiting) return waiting.promise;
      const answer = answers.get(command);
      return answer ? answer(args) : null;
    },
    async listen(event, handler) {
      if (refused.has(event)) throw BACK_END_ERROR;
      const gate = heldListens.get(event);
      if (gate) {
        heldListens.delete(event);
        await gate;
      }
      const set = handlers.get(event) ?? new Set();
      handlers.set(event, set);
      set.add(handler);
      return () => {
        set.delete(handler);
      };
    },
    async startDragging() {
      dragCount += 1;
      const answer = answers.get("startDragging");
      if (answer) answer({});
    },
  };
  window.__TOVIKIN_BRIDGE__ = bridge;
  return bridge;
}

export function removeFakeBridge(): void {
  delete window.__TOVIKIN_BRIDGE__;
}

/** Lets every pending reply and the renders it causes run to their end. */
export async function settle(): Promise<void> {
  await act(() => new Promise<void>((done) => setTimeout(done, 0)));
}
