// The settings window hears of the stored preferences through replies and events that arrive in no
// fixed order. A request is stamped when it is sent and an event when it arrives, and nothing older
// replaces what is on screen: a late answer to the first load must not bring back a record that a
// later save or a change made elsewhere has replaced, or the next save would send it back.
//
// Events keep among themselves the order in which the back end applied their records, and a save's
// own event follows every record applied before the save. So while a save is out, an event is not
// known to be newer than the save: it may have been applied before it. The answer tells: when the
// own event or a later one has already come, the events from it on are the newest; when none has,
// every event so far is older than the answer, and so is every event until the own or a later one.
//
// The back end does not send an event again when sending it failed, so the own event may never
// come, and waiting for it would leave aside every later change. The records tell the two apart:
// besides this window's saves, the back end changes the record only by flipping privacy mode on the
// one in force (the tray, the shortcut), so a record applied before a save holds what the save
// changed only where it is the saved record itself. An event that holds the change was applied from
// the save on; when it is not the saved record, the own event was lost. An event without the change
// is taken as older. Where that may be wrong (the save changed privacy mode, which a later flip
// undoes), the wait ends when the next request is answered, since that reply is newer than the save.
import type { Preferences, View } from "../models";

export interface ViewOrder {
  /** Stamps a load about to be sent. */
  stamp(): number;
  /** Stamps a save about to be sent, made over `base`, the record on screen. */
  stampSave(base: Preferences): number;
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

const keysOf = (record: Preferences) =>
  Object.keys(record) as (keyof Preferences)[];

function samePreferences(one: Preferences, other: Preferences): boolean {
  return keysOf(one).every((key) => one[key] === other[key]);
}

/** An answered save: the record it applied, and the one on screen when it was sent. */
interface Save {
  saved: Preferences;
  base: Preferences;
}

/**
 * Whether `record` is the one `save` applied or one applied after it. A save that changed nothing
 * tells only its own record.
 */
function fromSaveOn(record: Preferences, { saved, base }: Save): boolean {
  if (samePreferences(record, saved)) return true;
  const changed = keysOf(saved).filter((key) => saved[key] !== base[key]);
  return (
    changed.length > 0 && changed.every((key) => record[key] === saved[key])
  );
}

export function createViewOrder(): ViewOrder {
  let clock = 0;
  let answered = 0; // stamp of the latest request whose reply was taken
  let shownRecord = 0; // stamp of the record on screen; 0 while it is the defaults
  // The save out, with the records of the events that came since it was sent.
  let saving: {
    sent: number;
    base: Preferences;
    events: Preferences[];
  } | null = null;
  // The answered save whose own event has not come: events older than it are left aside.
  let awaited: Save | null = null;

  return {
    stamp: () => ++clock,
    stampSave(base) {
      saving = { sent: ++clock, base, events: [] };
      return saving.sent;
    },
    reply(sent, reply, shown) {
      const save = saving?.sent === sent ? saving : null;
      if (save) saving = null;
      if (sent <= answered) return null;
      answered = sent;
      awaited = null;
      if (save) {
        const answeredSave = { saved: reply.preferences, base: save.base };
        const fromItOn = save.events.some((record) =>
          fromSaveOn(record, answeredSave),
        );
        if (!fromItOn) awaited = answeredSave;
      }
      if (!awaited && sent < shownRecord) {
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
      if (awaited) {
        if (!fromSaveOn(preferences, awaited)) return null;
        awaited = null;
      }
      shownRecord = ++clock;
      return { ...shown, preferences };
    },
    get seen() {
      return shownRecord > 0;
    },
  };
}
