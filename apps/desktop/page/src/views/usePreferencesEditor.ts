import { useCallback, useEffect, useRef, useState } from "react";
import { invoke } from "../bridge";
import { DEFAULT_PREFERENCES, type Preferences, type View } from "../models";
import { stringsFor } from "../strings";
import { useBridgeEvent } from "./useBridgeEvent";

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
 */
export function usePreferencesEditor(): PreferencesEditor {
  const [view, setView] = useState<View>(INITIAL_VIEW);
  const [shortcutDraft, setShortcutDraft] = useState(
    DEFAULT_PREFERENCES.privacyShortcut,
  );
  const [statusText, setStatusText] = useState("");
  const [busy, setBusy] = useState(false);
  const viewRef = useRef<View>(INITIAL_VIEW);
  const storedSeenRef = useRef(false);

  const showView = useCallback((next: View) => {
    viewRef.current = next;
    storedSeenRef.current = true;
    setView(next);
  }, []);

  useBridgeEvent<Preferences>("preferences:changed", (preferences) =>
    showView({ ...viewRef.current, preferences }),
  );

  useEffect(() => {
    let mounted = true;
    invoke<View>("get_preferences").then(
      (loaded) => {
        if (!mounted) return;
        showView(loaded);
        setShortcutDraft(loaded.preferences.privacyShortcut);
      },
      () => {
        if (mounted) setStatusText(stringsFor().settings.unavailable);
      },
    );
    return () => {
      mounted = false;
    };
  }, [showView]);

  const save = useCallback(
    async (change: PreferencesChange) => {
      setBusy(true);
      setStatusText("");
      let before = viewRef.current.preferences;
      try {
        if (!storedSeenRef.current) {
          const stored = await invoke<View>("get_preferences");
          showView(stored);
          before = stored.preferences;
          if (!("privacyShortcut" in change)) {
            setShortcutDraft(stored.preferences.privacyShortcut);
          }
        }
        const saved = await invoke<View>("set_preferences", {
          preferences: { ...before, ...change },
        });
        showView(saved);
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
    [showView],
  );

  return { view, shortcutDraft, setShortcutDraft, statusText, busy, save };
}
