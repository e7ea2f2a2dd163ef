import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DEFAULT_PREFERENCES, type Preferences, type View } from "../models";
import { STRINGS } from "../strings";
import { SettingsView } from "./SettingsView";
import {
  BACK_END_ERROR,
  installFakeBridge,
  removeFakeBridge,
  settle,
  type FakeBridge,
  type Pending,
} from "./testing/fakeBridge";

const en = STRINGS.en.settings;
let bridge: FakeBridge;

const STORED: Preferences = {
  ...DEFAULT_PREFERENCES,
  highlightConsent: true,
  noticeSeen: true,
  privacyShortcut: "Alt+Shift+K",
  coatId: "calico",
  coat: 3,
  scale: 1.25,
  sleepMinutes: 10,
  language: "en",
  showMouse: false,
};

function viewOf(preferences: Preferences, shortcutAvailable = true): View {
  return { preferences, shortcutAvailable };
}

/** Answers `set_preferences` as the back end does: the record it was given, applied. */
function applySaves() {
  bridge.answer("set_preferences", (args) =>
    viewOf(args.preferences as Preferences),
  );
}

function selects() {
  const [language, coat, size, sleep] = Array.from(
    document.querySelectorAll("select"),
  );
  return { language, coat, size, sleep };
}

const box = (caption: string) =>
  screen.getByRole<HTMLInputElement>("checkbox", { name: caption });
const shortcutField = () =>
  screen.getByRole<HTMLInputElement>("textbox", { name: en.shortcut });
const status = () =>
  document.querySelector("main > p[role=status]:last-child")?.textContent;
const savedRecords = () =>
  bridge.argsOf("set_preferences").map((args) => args.preferences);

async function showSettings(stored: Preferences | null = STORED) {
  if (stored) bridge.answer("get_preferences", () => viewOf(stored));
  else bridge.fail("get_preferences");
  const result = render(<SettingsView />);
  await settle();
  return result;
}

beforeEach(() => {
  bridge = installFakeBridge();
  applySaves();
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
});

describe("settings view", () => {
  it("shows the stored choices", async () => {
    await showSettings();
    const { language, coat, size, sleep } = selects();
    expect([language.value, coat.value, size.value, sleep.value]).toEqual([
      "en",
      "calico",
      "1.25",
      "10",
    ]);
    expect(box(en.showMouse).checked).toBe(false);
    expect(box(en.showKeyboard).checked).toBe(true);
    expect(shortcutField().value).toBe("Alt+Shift+K");
    expect(document.querySelector(".highlight-notice")).toBeNull();
    expect(document.querySelector(".shortcut-unavailable")).toBeNull();
    expect(document.title).toBe(STRINGS.en.menu.settingsTitle);
    expect(Array.from(language.options, (o) => o.value)).toEqual([
      "auto",
      "zh-CN",
      "zh-TW",
      "en",
      "ja",
      "ko",
      "es",
      "fr",
      "de",
    ]);
  });

  it.each([
    ["a scale no entry has", { scale: 1.1 }, "size", "0.7"],
    ["sleep minutes no entry has", { sleepMinutes: 7 }, "sleep", "1"],
    ["an unknown language", { language: "pt" }, "language", "auto"],
    ["a language in another case", { language: "EN" }, "language", "auto"],
    ["an unknown coat", { coatId: "striped" }, "coat", "tuxedo"],
  ] as const)(
    "shows %s as its fallback entry",
    async (_, stored, list, shown) => {
      await showSettings({ ...STORED, ...stored });
      expect(selects()[list].value).toBe(shown);
    },
  );

  it("shows the defaults and the shortcut notice until the answer, and after a failed load", async () => {
    const load = bridge.hold("get_preferences");
    render(<SettingsView />);
    expect(selects().size.value).toBe("1");
    expect(document.querySelector(".shortcut-unavailable")).not.toBeNull();
    expect(document.querySelector(".highlight-notice")).not.toBeNull();
    load.reject();
    await settle();
    expect(status()).toBe(en.unavailable);
    expect(document.body.textContent).not.toContain(BACK_END_ERROR);
    expect(selects().size.value).toBe("1");
    expect(document.querySelector(".shortcut-unavailable")).not.toBeNull();
  });

  it("shows the shortcut notice when the answer says the shortcut is unavailable", async () => {
    bridge.answer("get_preferences", () => viewOf(STORED, false));
    render(<SettingsView />);
    await settle();
    expect(document.querySelector(".shortcut-unavailable")?.textContent).toBe(
      en.shortcutUnavailable,
    );
  });

  it.each([
    [
      "the language list",
      () => fireEvent.change(selects().language, { target: { value: "ja" } }),
      { language: "ja" },
    ],
    [
      "the coat list",
      () => fireEvent.change(selects().coat, { target: { value: "blue" } }),
      { coatId: "blue" },
    ],
    [
      "the size list",
      () => fireEvent.change(selects().size, { target: { value: "0.85" } }),
      { scale: 0.85 },
    ],
    [
      "the sleep list",
      () => fireEvent.change(selects().sleep, { target: { value: "30" } }),
      { sleepMinutes: 30 },
    ],
    [
      "the privacy box",
      () => fireEvent.click(box(en.privacyMode)),
      { privacyMode: true },
    ],
    [
      "the keyboard box",
      () => fireEvent.click(box(en.showKeyboard)),
      { showKeyboard: false },
    ],
    [
      "the mouse box",
      () => fireEvent.click(box(en.showMouse)),
      { showMouse: true },
    ],
    [
      "the left-mouse box",
      () => fireEvent.click(box(en.leftMouse)),
      { leftHandedMouse: true },
    ],
  ])(
    "%s saves the whole record with its change",
    async (_, change, expected) => {
      await showSettings();
      change();
      await settle();
      const [saved] = savedRecords();
      expect(saved).toEqual({ ...STORED, ...expected });
      expect(Object.keys(saved as object)).toEqual(
        Object.keys(DEFAULT_PREFERENCES),
      );
    },
  );

  it("disables every control while a save is in flight", async () => {
    const undecided = { ...STORED, highlightConsent: false };
    await showSettings(undecided);
    const save = bridge.hold("set_preferences");
    fireEvent.click(box(en.privacyMode));
    const controls = document.querySelectorAll<HTMLInputElement>(
      "select, input, button",
    );
    expect(controls).toHaveLength(4 + 4 + 1 + 3);
    expect(Array.from(controls).every((c) => c.disabled)).toBe(true);
    save.resolve(viewOf({ ...undecided, privacyMode: true }));
    await settle();
    expect(Array.from(controls).filter((c) => c.disabled)).toEqual([]);
    expect(box(en.privacyMode).checked).toBe(true);
    expect(status()).toBe(en.saved);
  });

  it("confirms a language change in the new language and a failed one in the old", async () => {
    await showSettings();
    fireEvent.change(selects().language, { target: { value: "de" } });
    await settle();
    expect(status()).toBe(STRINGS.de.settings.saved);
    expect(document.title).toBe(STRINGS.de.menu.settingsTitle);

    bridge.fail("set_preferences");
    fireEvent.change(selects().language, { target: { value: "fr" } });
    await settle();
    expect(status()).toBe(STRINGS.de.settings.saveFailed);
    expect(selects().language.value).toBe("de");
  });

  it("shows a box's previous state again when its save fails", async () => {
    await showSettings();
    bridge.fail("set_preferences");
    fireEvent.click(box(en.showKeyboard));
    await settle();
    expect(box(en.showKeyboard).checked).toBe(true);
    expect(status()).toBe(en.saveFailed);
  });

  it("saves the shortcut exactly as typed, and keeps the typed text when it is refused", async () => {
    await showSettings();
    fireEvent.change(shortcutField(), { target: { value: " Ctrl+Nope " } });
    expect(bridge.argsOf("set_preferences")).toHaveLength(0);

    bridge.fail("set_preferences");
    fireEvent.click(screen.getByRole("button", { name: en.saveShortcut }));
    await settle();
    expect(savedRecords()[0]).toEqual({
      ...STORED,
      privacyShortcut: " Ctrl+Nope ",
    });
    expect(status()).toBe(en.shortcutFailed);
    expect(shortcutField().value).toBe(" Ctrl+Nope ");
  });

  it("replaces an unsaved shortcut edit with the saved shortcut after any other save", async () => {
    await showSettings();
    fireEvent.change(shortcutField(), { target: { value: "Alt+Q" } });
    fireEvent.click(box(en.leftMouse));
    await settle();
    expect(shortcutField().value).toBe("Alt+Shift+K");
  });

  it("follows changes made elsewhere at once, without a status text", async () => {
    await showSettings();
    bridge.emit("preferences:changed", { ...STORED, privacyMode: true });
    expect(box(en.privacyMode).checked).toBe(true);
    expect(status()).toBe("");
    expect(document.querySelector(".shortcut-unavailable")).toBeNull();
  });

  it("stops following changes once closed", async () => {
    const { unmount } = await showSettings();
    expect(bridge.listenerCount("preferences:changed")).toBe(1);
    unmount();
    expect(bridge.listenerCount("preferences:changed")).toBe(0);
  });
});

describe("settings view consent notice", () => {
  const undecided = { ...STORED, highlightConsent: false, noticeSeen: false };
  const notice = () => document.querySelector(".highlight-notice");

  it("agreeing saves consent, hides the notice and keeps the window open", async () => {
    await showSettings(undecided);
    fireEvent.click(screen.getByRole("button", { name: en.consentYes }));
    await settle();
    expect(savedRecords()[0]).toEqual({
      ...undecided,
      highlightConsent: true,
      noticeSeen: true,
    });
    expect(notice()).toBeNull();
    expect(status()).toBe(en.saved);
    expect(bridge.commands()).not.toContain("dismiss_settings");
  });

  it("declining saves that the notice was seen, then closes the window; the notice stays for next time", async () => {
    await showSettings(undecided);
    bridge.fail("dismiss_settings");
    fireEvent.click(screen.getByRole("button", { name: en.consentNo }));
    await settle();
    expect(savedRecords()[0]).toEqual({ ...undecided, noticeSeen: true });
    expect(bridge.commands().at(-1)).toBe("dismiss_settings");
    expect(status()).toBe(en.saved);
    expect(notice()).not.toBeNull();
  });

  it("declining keeps the window open when the save fails", async () => {
    await showSettings(undecided);
    bridge.fail("set_preferences");
    fireEvent.click(screen.getByRole("button", { name: en.consentNo }));
    await settle();
    expect(bridge.commands()).not.toContain("dismiss_settings");
    expect(status()).toBe(en.saveFailed);
  });
});

describe("settings view changes before the stored choices are known", () => {
  it("reads the stored record first, so the other stored choices survive", async () => {
    const load = bridge.hold("get_preferences");
    bridge.answer("get_preferences", () => viewOf(STORED));
    render(<SettingsView />);
    fireEvent.click(box(en.privacyMode));
    await settle();
    expect(savedRecords()).toEqual([{ ...STORED, privacyMode: true }]);
    expect(status()).toBe(en.saved);
    load.resolve(viewOf(STORED));
    await settle();
  });

  it("after a failed load sends nothing when the stored record still cannot be read", async () => {
    await showSettings(null);
    fireEvent.change(selects().coat, { target: { value: "white" } });
    await settle();
    expect(bridge.argsOf("set_preferences")).toHaveLength(0);
    expect(status()).toBe(en.saveFailed);
    expect(selects().coat.value).toBe("tuxedo");

    fireEvent.click(screen.getByRole("button", { name: en.saveShortcut }));
    await settle();
    expect(status()).toBe(en.shortcutFailed);
  });

  it("after a failed load saves over the stored record once it can be read", async () => {
    await showSettings(null);
    bridge.answer("get_preferences", () => viewOf(STORED));
    fireEvent.change(selects().sleep, { target: { value: "3" } });
    await settle();
    expect(savedRecords()).toEqual([{ ...STORED, sleepMinutes: 3 }]);
  });
});

describe("settings view with answers out of shape", () => {
  const { language: _, ...withoutLanguage } = STORED;

  it.each([
    [
      "preferences:changed with null",
      () => bridge.emit("preferences:changed", null),
      en.unavailable,
    ],
    [
      "preferences:changed without a key",
      () => bridge.emit("preferences:changed", withoutLanguage),
      en.unavailable,
    ],
    [
      "preferences:changed with a text for a number",
      () => bridge.emit("preferences:changed", { ...STORED, scale: "1.5" }),
      en.unavailable,
    ],
    [
      "a save answered with a bare record",
      async () => {
        bridge.answer("set_preferences", (args) => args.preferences);
        fireEvent.click(box(en.privacyMode));
        await settle();
      },
      en.saveFailed,
    ],
  ])("%s keeps the last good record and says so", async (_, happen, shown) => {
    await showSettings();
    await happen();
    expect(status()).toBe(shown);
    expect(selects().size.value).toBe("1.25");
    expect(box(en.privacyMode).checked).toBe(false);

    applySaves();
    fireEvent.click(box(en.showMouse));
    await settle();
    expect(savedRecords().at(-1)).toEqual({ ...STORED, showMouse: true });
  });

  it.each([
    ["no record", { shortcutAvailable: true }],
    ["null", null],
    ["no availability", { preferences: STORED }],
    [
      "a number for the language",
      { preferences: { ...STORED, language: 7 }, shortcutAvailable: true },
    ],
  ])("treats a load answered with %s like a failed one", async (_, answer) => {
    bridge.answer("get_preferences", () => answer);
    render(<SettingsView />);
    await settle();
    expect(status()).toBe(en.unavailable);
    expect(selects().size.value).toBe("1");

    bridge.answer("get_preferences", () => viewOf(STORED));
    fireEvent.change(selects().sleep, { target: { value: "3" } });
    await settle();
    expect(savedRecords()).toEqual([{ ...STORED, sleepMinutes: 3 }]);
  });

  it.each([
    [
      "a change made elsewhere",
      async () => {
        await showSettings();
        bridge.emit("preferences:changed", { ...STORED, extra: 1 });
      },
    ],
    [
      "the load",
      async () => {
        bridge.answer("get_preferences", () => ({
          preferences: { extra: 1, ...STORED },
          shortcutAvailable: true,
          more: 2,
        }));
        render(<SettingsView />);
        await settle();
      },
    ],
    [
      "a save's answer",
      async () => {
        await showSettings();
        bridge.answer("set_preferences", (args) => ({
          preferences: { ...(args.preferences as object), extra: 1 },
          shortcutAvailable: true,
        }));
        fireEvent.click(box(en.leftMouse));
        await settle();
        applySaves();
      },
    ],
  ])(
    "sends exactly the twelve keys after %s brought an unknown one",
    async (_, happen) => {
      await happen();
      fireEvent.click(box(en.showKeyboard));
      await settle();
      expect(Object.keys(savedRecords().at(-1) as object)).toEqual(
        Object.keys(DEFAULT_PREFERENCES),
      );
    },
  );
});

describe("settings view with answers out of order", () => {
  it.each([
    [
      "a save shown meanwhile",
      async (load: Pending) => {
        fireEvent.click(box(en.privacyMode));
        await settle();
        load.resolve(viewOf(STORED));
      },
      en.saved,
    ],
    [
      "a save shown meanwhile, failing",
      async (load: Pending) => {
        fireEvent.click(box(en.privacyMode));
        await settle();
        load.reject();
      },
      en.saved,
    ],
    [
      "a change made elsewhere",
      async (load: Pending) => {
        bridge.emit("preferences:changed", { ...STORED, privacyMode: true });
        load.resolve(viewOf(STORED));
      },
      "",
    ],
  ])(
    "a first load answering after %s does not undo it",
    async (_, happen, shown) => {
      const load = bridge.hold("get_preferences");
      bridge.answer("get_preferences", () => viewOf(STORED));
      render(<SettingsView />);
      await happen(load);
      await settle();
      expect(box(en.privacyMode).checked).toBe(true);
      expect(status()).toBe(shown);

      fireEvent.click(box(en.showMouse));
      await settle();
      expect(savedRecords().at(-1)).toEqual({
        ...STORED,
        privacyMode: true,
        showMouse: true,
      });
    },
  );

  it("takes a late load's shortcut availability, but not its older record", async () => {
    const load = bridge.hold("get_preferences");
    render(<SettingsView />);
    bridge.emit("preferences:changed", { ...STORED, coatId: "blue" });
    load.resolve(viewOf(STORED, false));
    await settle();
    expect(selects().coat.value).toBe("blue");
    expect(shortcutField().value).toBe("Alt+Shift+K");
    expect(document.querySelector(".shortcut-unavailable")).not.toBeNull();
  });

  it("takes the shortcut's availability from a save's answer that comes after its own event", async () => {
    await showSettings();
    const save = bridge.hold("set_preferences");
    fireEvent.click(box(en.privacyMode));
    const applied = { ...STORED, privacyMode: true };
    bridge.emit("preferences:changed", applied);
    save.resolve(viewOf(applied, false));
    await settle();
    expect(box(en.privacyMode).checked).toBe(true);
    expect(document.querySelector(".shortcut-unavailable")).not.toBeNull();
    expect(status()).toBe(en.saved);
  });

  // The back end applied `before`, then the save of the orange coat, then `after`; each of their
  // events is on its way while the save's answer is out, and events keep that order among
  // themselves. What the view shows and sends next is never older than the newest of them.
  const BLUE = { ...STORED, coatId: "blue", coat: 5 };
  const ORANGE = { ...BLUE, coatId: "orange" };
  const before = { ...STORED, privacyMode: true };
  const after = { ...ORANGE, privacyMode: true };
  it.each([
    ["a change applied before the save", [before], [before], ORANGE],
    ["its own event and then a later change", [ORANGE, after], [], after],
    [
      "a change applied before it and its own event",
      [before, ORANGE],
      [],
      ORANGE,
    ],
    ["a later change, its own event lost", [after], [], after],
  ])(
    "a save answered after %s shows the newest record and saves over it",
    async (_, beforeAnswer, afterAnswer, newest) => {
      await showSettings(BLUE);
      const save = bridge.hold("set_preferences");
      fireEvent.change(selects().coat, { target: { value: "orange" } });
      await settle();
      expect(savedRecords()).toEqual([ORANGE]);
      for (const record of beforeAnswer)
        bridge.emit("preferences:changed", record);
      save.resolve(viewOf(ORANGE));
      await settle();
      for (const record of afterAnswer)
        bridge.emit("preferences:changed", record);
      expect(selects().coat.value).toBe(newest.coatId);
      expect(box(en.privacyMode).checked).toBe(newest.privacyMode);
      expect(status()).toBe(en.saved);

      // A click before the save's own event has come.
      fireEvent.click(box(en.showMouse));
      await settle();
      expect(savedRecords().at(-1)).toEqual({ ...newest, showMouse: true });
    },
  );

  it("shows changes made elsewhere again once a save's own event has come after its answer", async () => {
    await showSettings(BLUE);
    const save = bridge.hold("set_preferences");
    fireEvent.change(selects().coat, { target: { value: "orange" } });
    await settle();
    bridge.emit("preferences:changed", before);
    save.resolve(viewOf(ORANGE));
    await settle();
    bridge.emit("preferences:changed", ORANGE);
    bridge.emit("preferences:changed", after);
    expect(selects().coat.value).toBe("orange");
    expect(box(en.privacyMode).checked).toBe(true);
    expect(status()).toBe(en.saved);
  });

  // The back end does not send an event again when sending it failed, so a save's own event may
  // never come.
  it("follows a change made elsewhere after a save whose own event was lost", async () => {
    await showSettings();
    fireEvent.change(selects().coat, { target: { value: "blue" } });
    await settle();
    const toggled = { ...STORED, coatId: "blue", privacyMode: true };
    bridge.emit("preferences:changed", toggled);
    expect(box(en.privacyMode).checked).toBe(true);

    fireEvent.click(box(en.showMouse));
    await settle();
    expect(savedRecords().at(-1)).toEqual({ ...toggled, showMouse: true });
  });

  it("follows changes made elsewhere again once the save after one whose own event was lost is answered", async () => {
    await showSettings();
    // No later record can tell that this save's event was lost: a flip of the tray undoes its change.
    fireEvent.click(box(en.privacyMode));
    await settle();
    fireEvent.click(box(en.showMouse));
    await settle();
    // The tray turns privacy mode off again.
    bridge.emit("preferences:changed", { ...STORED, showMouse: true });
    expect(box(en.privacyMode).checked).toBe(false);
  });
});
