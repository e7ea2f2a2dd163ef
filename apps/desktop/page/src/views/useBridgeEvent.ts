import { useEffect, useRef } from "react";
import type { EventName } from "../bridge";
import { createLifetime } from "./lifetime";
import { subscribe } from "./subscribe";

/**
 * Calls `handler` with the payload of every delivery of `event` while the component is mounted.
 * A failure to listen is not reported: the component then simply hears nothing.
 */
export function useBridgeEvent<T>(
  event: EventName,
  handler: (payload: T) => void,
): void {
  const handlerRef = useRef(handler);
  useEffect(() => {
    handlerRef.current = handler;
  });
  useEffect(() => {
    const lifetime = createLifetime();
    subscribe<T>(lifetime, event, (payload) =>
      handlerRef.current(payload),
    ).catch(() => undefined);
    return () => lifetime.end();
  }, [event]);
}
