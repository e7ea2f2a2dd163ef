import type { ChangeEvent } from "react";
import { invoke } from "../bridge";
import { COAT_IDS, type Preferences } from "../models";
import { LANGUAGES, LANGUAGE_NAMES, stringsFor } from "../strings";
import {
  SIZE_CHOICES,
  SLEEP_CHOICES,
  shownCoat,
  shownLanguage,
  shownNumber,
} from "./settingsChoices";
import { usePreferencesEditor } from "./usePreferencesEditor";
import { useDocumentTitle } from "./useDocumentTitle";

type BooleanKey = {
  [K in keyof Preferences]: Preferences[K] extends boolean ? K : never;
}[keyof Preferences];

/** The settings window: every choice of the preferences, saved as soon as it changes. */
export function SettingsView() {
  const editor = usePreferencesEditor();
  const { preferences, shortcutAvailable } = editor.view;
  const { busy, save } = editor;
  const strings = stringsFor(preferences.language);
  const text = strings.settings;
  useDocumentTitle(strings.menu.settingsTitle);

  const declineHighlights = async () => {
    if (await save({ noticeSeen: true })) {
      invoke("dismiss_settings").catch(() => undefined);
    }
  };

  const checkBox = (key: BooleanKey, caption: string) => (
    <label className="setting-row">
      <input
        type="checkbox"
        checked={preferences[key]}
        disabled={busy}
        onChange={(event) => void save({ [key]: event.target.checked })}
      />
      {caption}
    </label>
  );

  const numberChange =
    (key: "scale" | "sleepMinutes") =>
    (event: ChangeEvent<HTMLSelectElement>) =>
      void save({ [key]: Number(event.target.value) });

  return (
    <main className="permission-guide settings-guide">
      <span className="eyebrow">{text.eyebrow}</span>
      <h1>{text.title}</h1>
      {!preferences.highlightConsent && (
        <section className="highlight-notice" role="alert">
          <h2>{text.consentTitle}</h2>
          <p>{text.consentRisk}</p>
          <p>{text.consentSecure}</p>
          <div className="guide-actions">
            <button
              type="button"
              disabled={busy}
              onClick={() =>
                void save({ highlightConsent: true, noticeSeen: true })
              }
            >
              {text.consentYes}
            </button>
            <button
              type="button"
              className="secondary"
              disabled={busy}
              onClick={() => void declineHighlights()}
            >
              {text.consentNo}
            </button>
          </div>
        </section>
      )}
      <section className="look-settings">
        <label className="setting-field">
          {text.language}
          <select
            value={shownLanguage(preferences.language)}
            disabled={busy}
            onChange={(event) => void save({ language: event.target.value })}
          >
            <option value="auto">{text.auto}</option>
            {LANGUAGES.map((code) => (
              <option key={code} value={code}>
                {LANGUAGE_NAMES[code]}
              </option>
            ))}
          </select>
        </label>
        <label className="setting-field">
          {text.coat}
          <select
            value={shownCoat(preferences.coatId)}
            disabled={busy}
            onChange={(event) => void save({ coatId: event.target.value })}
          >
            {COAT_IDS.map((id, index) => (
              <option key={id} value={id}>
                {strings.coats[index]}
              </option>
            ))}
          </select>
        </label>
        <label className="setting-field">
          {text.size}
          <select
            value={shownNumber(SIZE_CHOICES, preferences.scale)}
            disabled={busy}
            onChange={numberChange("scale")}
          >
            {SIZE_CHOICES.map((scale, index) => (
              <option key={scale} value={scale}>
                {text.sizes[index]}
              </option>
            ))}
          </select>
        </label>
        <label className="setting-field">
          {text.sleepAfter}
          <select
            value={shownNumber(SLEEP_CHOICES, preferences.sleepMinutes)}
            disabled={busy}
            onChange={numberChange("sleepMinutes")}
          >
            {SLEEP_CHOICES.map((minutes) => (
              <option key={minutes} value={minutes}>
                {text.minutes(minutes)}
              </option>
            ))}
          </select>
        </label>
        <p className="setting-help">
          {text.moveHelp} {strings.guide.menuHint}
        </p>
      </section>
      {checkBox("privacyMode", text.privacyMode)}
      {checkBox("showKeyboard", text.showKeyboard)}
      {checkBox("showMouse", text.showMouse)}
      {checkBox("leftHandedMouse", text.leftMouse)}
      <label className="shortcut-label">
        {text.shortcut}
        <input
          type="text"
          spellCheck={false}
          aria-label={text.shortcut}
          value={editor.shortcutDraft}
          disabled={busy}
          onChange={(event) => editor.setShortcutDraft(event.target.value)}
        />
      </label>
      <p className="setting-help">{text.shortcutHelp}</p>
      <div className="guide-actions">
        <button
          type="button"
          disabled={busy}
          onClick={() => void save({ privacyShortcut: editor.shortcutDraft })}
        >
          {text.saveShortcut}
        </button>
      </div>
      {!shortcutAvailable && (
        <p className="shortcut-unavailable" role="status">
          {text.shortcutUnavailable}
        </p>
      )}
      <details>
        <summary>{text.secureQuestion}</summary>
        <p>{text.secureAnswer}</p>
      </details>
      <p>{text.footnote}</p>
      <p role="status">{editor.statusText}</p>
    </main>
  );
}
