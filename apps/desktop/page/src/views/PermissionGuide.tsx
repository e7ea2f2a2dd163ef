import { useEffect, useState } from "react";
import { invoke } from "../bridge";
import type { InputStatus } from "../models";
import { stringsFor } from "../strings";
import { platformOf } from "./platform";
import { requestView } from "./requestView";
import { useDocumentTitle } from "./useDocumentTitle";

/** The keyboard-access guide window: why and how to grant access, and the ways out. */
export function PermissionGuide() {
  const [platform] = useState(() => platformOf(navigator.userAgent));
  const [language, setLanguage] = useState("auto");
  const [statusText, setStatusText] = useState("");
  const [busy, setBusy] = useState(false);
  const strings = stringsFor(language);
  const text = strings.guide;
  useDocumentTitle(strings.menu.guideTitle);

  useEffect(() => {
    let mounted = true;
    requestView("get_preferences").then(
      (view) => {
        if (mounted) setLanguage(view.preferences.language);
      },
      () => undefined,
    );
    return () => {
      mounted = false;
    };
  }, []);

  const openInputMonitoring = async () => {
    setBusy(true);
    try {
      await invoke("request_input_permission");
      setStatusText(text.opened);
    } catch {
      setStatusText(text.openManually);
    } finally {
      setBusy(false);
    }
  };

  // Once capture listens the guide closes, after opening the settings window on first run with
  // the keyboard shown.
  const recheck = async () => {
    setBusy(true);
    try {
      const status = await invoke<InputStatus>("start_input");
      if (status !== "listening") {
        setStatusText(text.notYet);
        return;
      }
      setStatusText(text.listening);
      const { preferences } = await requestView("get_preferences");
      if (!preferences.noticeSeen && preferences.showKeyboard) {
        await invoke("show_settings");
      }
      await invoke("dismiss_input_guide");
    } catch {
      setStatusText(text.cannotStart);
    } finally {
      setBusy(false);
    }
  };

  const decline = async () => {
    try {
      await invoke("stop_input");
      await invoke("dismiss_input_guide");
    } catch {
      setStatusText(text.closeWindow);
    }
  };

  const mac = platform === "mac";
  return (
    <main className="permission-guide">
      <span className="eyebrow">{text.eyebrow}</span>
      <h1>{text.title}</h1>
      <p>{mac ? text.introMac : text.introOther}</p>
      <ul>
        {text.points.map((point) => (
          <li key={point}>{point}</li>
        ))}
      </ul>
      <p>{mac ? text.mac : platform === "linux" ? text.linux : text.windows}</p>
      <div className="guide-actions">
        {mac && (
          <button
            type="button"
            disabled={busy}
            onClick={() => void openInputMonitoring()}
          >
            {text.open}
          </button>
        )}
        <button type="button" disabled={busy} onClick={() => void recheck()}>
          {text.recheck}
        </button>
        <button
          type="button"
          className="secondary"
          onClick={() => invoke("show_settings").catch(() => undefined)}
        >
          {text.openSettings}
        </button>
        <button
          type="button"
          className="secondary"
          onClick={() => void decline()}
        >
          {text.later}
        </button>
      </div>
      <p role="status">{statusText}</p>
      <small>
        {text.footer} {text.menuHint}
      </small>
    </main>
  );
}
