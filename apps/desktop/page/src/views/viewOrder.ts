// The settings window hears of the stored preferences through replies and events that arrive in no
// fixed order. A request is stamped when it is sent and an event when it arrives, and nothing older
// replaces what is on screen: a late answer to the first load must not bring back a record that a
// later save or a change made elsewhere has replaced, or the next save would send it back.
//
// Events keep among themselves the order in which the back end applied their records, and a save's
// own event follows every record applied before the save. So while a save is out, an event is not
// known to be newer than the save: it may have been applied before it. The answer tells: when an
// event with the saved record has already come, the events from it on are the newest; when none
// has, every event so far is older than the answer, and so is every event until the own one.
import type { Preferences, View } from "../models";

export interface ViewOrder {
  /** Stamps a load about to be sent. */
  stamp(): number;
  /** Stamps a save about to be sent. */
  stampSave(): number;
  /**
   * What to show after the reply to the request stamped `sent`, given what is shown; null when a
   * later request has already been answered. A record that came after `sent` and is known to be
   * newer stays, but the reply's `shortcutAvailable` is taken: only replies carry it.
   */
  reply(sent: number, reply: View, shown: View): View | null;
  /** The request stamped `sent` failed; whether that still counts: no later request has been answered. */
  failed(sent: number): boolean;
  /** What to show after an event brought `preferences`; null when it is older than what is shown. */
  event(preferences: Preferences, shown: View): View | null;
  /** A stored record has been shown: the screen no longer holds only the defaults. */
  readonly seen: boolean;
}

function samePreferences(one: Preferences, other: Preferences): boolean {
  return (Object.keys(one) as (keyof Preferences)[]).every(
    (key) => one[key] === other[key],
  );
}

export function createViewOrder(): ViewOrder {
  let clock = 0;
  let answered = 0; // stamp of the latest request whose reply was taken
  let shownRecord = 0; // stamp of the record on screen; 0 while it is the defaults
  // The save out, with the records of the events that came since it was sent.
  let saving: { sent: number; events: Preferences[] } | null = null;
  // Records of answered saves whose own event has not come yet, oldest first.
  const awaited: Preferences[] = [];

  return {
    stamp: () => ++clock,
    stampSave() {
      saving = { sent: ++clock, events: [] };
      return saving.sent;
    },
    reply(sent, reply, shown) {
      const save = saving?.sent === sent ? saving : null;
      if (save) saving = null;
      if (sent <= answered) return null;
      answered = sent;
      const ownEventCame =
        save !== null &&
        awaited.length === 0 &&
        save.events.some((record) =>
          samePreferences(record, reply.preferences),
        );
      if (save && !ownEventCame) awaited.push(reply.preferences);
      else if (sent < shownRecord) {
        return { ...shown, shortcutAvailable: reply.shortcutAvailable };
      }
      shownRecord = sent;
      return reply;
    },
    failed(sent) {
      if (saving?.sent === sent) saving = null;
      return sent > answered;
    },
    event(preferences, shown) {
      saving?.events.push(preferences);
      if (awaited.length > 0) {
        if (!samePreferences(awaited[0], preferences)) return null;
        awaited.shift();
        if (awaited.length > 0) return null;
      }
      shownRecord = ++clock;
      return { ...shown, preferences };
    },
    get seen() {
      return shownRecord > 0;
    },
  };
}
