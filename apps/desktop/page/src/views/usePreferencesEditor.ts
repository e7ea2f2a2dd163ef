import { useCallback, useEffect, useRef, useState } from "react";
import {
  DEFAULT_PREFERENCES,
  readPreferences,
  type Preferences,
  type View,
} from "../models";
import { stringsFor } from "../strings";
import { requestView } from "./requestView";
import { useBridgeEvent } from "./useBridgeEvent";
import { createViewOrder } from "./viewOrder";

export type PreferencesChange = Partial<Preferences>;

export interface PreferencesEditor {
  /** The back end's latest answer, kept current by `preferences:changed`. */
  view: View;
  /** The text of the shortcut field, saved only on request. */
  shortcutDraft: string;
  setShortcutDraft(text: string): void;
  statusText: string;
  /** A save is in flight. */
  busy: boolean;
  /** Saves the whole record with `change` laid over it; resolves with whether it was saved. */
  save(change: PreferencesChange): Promise<boolean>;
}

const INITIAL_VIEW: View = {
  preferences: DEFAULT_PREFERENCES,
  shortcutAvailable: false,
};

/**
 * The settings window's hold on the stored preferences: loads them, follows changes made
 * elsewhere, and saves every change as a whole record.
 *
 * Until the stored record has been seen (the load has not answered, or it failed) the view shows
 * only the defaults, and a whole record built from them would overwrite every other stored choice.
 * A change made then first reads the stored record and lays the change over that; when it cannot
 * be read, nothing is sent and the change fails like a refused save.
 *
 * A reply or event that is not a whole record is never shown: the last good record stays, and the
 * status line says that something went wrong.
 */
export function usePreferencesEditor(): PreferencesEditor {
  const [view, setView] = useState<View>(INITIAL_VIEW);
  const [shortcutDraft, setShortcutDraft] = useState(
    DEFAULT_PREFERENCES.privacyShortcut,
  );
  const [statusText, setStatusText] = useState("");
  const [busy, setBusy] = useState(false);
  const viewRef = useRef<View>(INITIAL_VIEW);
  const [order] = useState(createViewOrder);

  const showView = useCallback((next: View) => {
    viewRef.current = next;
    setView(next);
  }, []);

  /** Shows the reply to the request stamped `sent` unless a later one was answered; says whether it did. */
  const takeReply = useCallback(
    (sent: number, reply: View) => {
      const next = order.reply(sent, reply, viewRef.current);
      if (next) showView(next);
      return next !== null;
    },
    [order, showView],
  );

  useBridgeEvent<unknown>("preferences:changed", (payload) => {
    const preferences = readPreferences(payload);
    if (preferences) {
      const next = order.event(preferences, viewRef.current);
      if (next) showView(next);
    } else {
      const { language } = viewRef.current.preferences;
      setStatusText(stringsFor(language).settings.unavailable);
    }
  });

  useEffect(() => {
    let mounted = true;
    const sent = order.stamp();
    requestView("get_preferences").then(
      (loaded) => {
        if (mounted && takeReply(sent, loaded)) {
          setShortcutDraft(loaded.preferences.privacyShortcut);
        }
      },
      () => {
        if (mounted && order.failed(sent)) {
          setStatusText(stringsFor().settings.unavailable);
        }
      },
    );
    return () => {
      mounted = false;
    };
  }, [order, takeReply]);

  const save = useCallback(
    async (change: PreferencesChange) => {
      setBusy(true);
      setStatusText("");
      let before = viewRef.current.preferences;
      try {
        if (!order.seen) {
          const sent = order.stamp();
          const stored = await requestView("get_preferences");
          if (takeReply(sent, stored) && !("privacyShortcut" in change)) {
            setShortcutDraft(stored.preferences.privacyShortcut);
          }
          before = viewRef.current.preferences;
        }
        const sent = order.stampSave(before);
        const saved = await requestView("set_preferences", {
          preferences: { ...before, ...change },
        }).catch((error: unknown) => {
          order.failed(sent);
          throw error;
        });
        takeReply(sent, saved);
        setShortcutDraft(saved.preferences.privacyShortcut);
        setStatusText(stringsFor(saved.preferences.language).settings.saved);
        return true;
      } catch {
        const text = stringsFor(before.language).settings;
        setStatusText(
          "privacyShortcut" in change ? text.shortcutFailed : text.saveFailed,
        );
        return false;
      } finally {
        setBusy(false);
      }
    },
    [order, takeReply],
  );

  return { view, shortcutDraft, setShortcutDraft, statusText, busy, save };
}
