import { listen, type EventName } from "../bridge";
import type { Lifetime } from "./lifetime";

/**
 * Listens to a back-end event for as long as `lifetime` lasts: deliveries after its end are
 * dropped, and a subscription that completes after its end is undone at once. Fails when the
 * page may not listen (or runs outside the desktop program).
 */
export async function subscribe<T>(
  lifetime: Lifetime,
  event: EventName,
  handler: (payload: T) => void,
): Promise<void> {
  const unlisten = await listen<T>(event, (payload) => {
    if (!lifetime.ended) handler(payload);
  });
  lifetime.add(unlisten);
}
