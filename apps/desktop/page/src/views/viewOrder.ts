// The settings window hears of the stored preferences through replies and events that arrive in no
// fixed order. A request is stamped when it is sent and an event when it arrives, and nothing older
// replaces what is on screen: a late answer to the first load must not bring back a record that a
// later save or a change made elsewhere has replaced, or the next save would send it back.
import type { Preferences, View } from "../models";

export interface ViewOrder {
  /** Stamps a request about to be sent. */
  stamp(): number;
  /**
   * What to show after the reply to the request stamped `sent`, given what is shown; null when a
   * later request has already been answered. A record that an event brought after `sent` stays,
   * but the reply's `shortcutAvailable` is taken: only replies carry it.
   */
  reply(sent: number, reply: View, shown: View): View | null;
  /** Whether the failure of the request stamped `sent` still counts: no later request has been answered. */
  current(sent: number): boolean;
  /** What to show after an event brought `preferences`. */
  event(preferences: Preferences, shown: View): View;
  /** A stored record has been shown: the screen no longer holds only the defaults. */
  readonly seen: boolean;
}

export function createViewOrder(): ViewOrder {
  let clock = 0;
  let answered = 0; // stamp of the latest request whose reply was taken
  let shownRecord = 0; // stamp of the record on screen; 0 while it is the defaults

  return {
    stamp: () => ++clock,
    reply(sent, reply, shown) {
      if (sent <= answered) return null;
      answered = sent;
      if (sent < shownRecord) {
        return { ...shown, shortcutAvailable: reply.shortcutAvailable };
      }
      shownRecord = sent;
      return reply;
    },
    current: (sent) => sent > answered,
    event(preferences, shown) {
      shownRecord = ++clock;
      return { ...shown, preferences };
    },
    get seen() {
      return shownRecord > 0;
    },
  };
}
