import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_PREFERENCES, type Preferences, type View } from "../models";
import { STRINGS } from "../strings";
import { PermissionGuide } from "./PermissionGuide";
import {
  installFakeBridge,
  removeFakeBridge,
  settle,
  type FakeBridge,
} from "./testing/fakeBridge";

const en = STRINGS.en.guide;
const MAC = "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15";
const LINUX = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15";
const WINDOWS = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36";

let bridge: FakeBridge;

// The test runner's own process, where a promise rejection nobody handles is reported.
type RejectionListener = (reason: unknown) => void;
const nodeProcess = (
  globalThis as unknown as {
    process: {
      on(event: "unhandledRejection", listener: RejectionListener): void;
      off(event: "unhandledRejection", listener: RejectionListener): void;
    };
  }
).process;

function viewOf(change: Partial<Preferences> = {}): View {
  return {
    preferences: { ...DEFAULT_PREFERENCES, ...change },
    shortcutAvailable: true,
  };
}

async function showGuide(userAgent = MAC) {
  vi.spyOn(navigator, "userAgent", "get").mockReturnValue(userAgent);
  render(<PermissionGuide />);
  await settle();
}

const button = (name: string) => screen.getByRole("button", { name });
const buttonNames = () =>
  screen.getAllByRole("button").map((b) => b.textContent);
const status = () => screen.getByRole("status").textContent;

async function click(name: string) {
  fireEvent.click(button(name));
  await settle();
}

beforeEach(() => {
  bridge = installFakeBridge();
  bridge.answer("get_preferences", () => viewOf({ language: "en" }));
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
  vi.restoreAllMocks();
});

describe("keyboard-access guide", () => {
  it.each([
    [
      "macOS",
      MAC,
      en.introMac,
      en.mac,
      [en.open, en.recheck, en.openSettings, en.later],
    ],
    [
      "macOS, also naming Linux",
      `${MAC} Linux`,
      en.introMac,
      en.mac,
      [en.open, en.recheck, en.openSettings, en.later],
    ],
    [
      "Linux",
      LINUX,
      en.introOther,
      en.linux,
      [en.recheck, en.openSettings, en.later],
    ],
    [
      "another system",
      WINDOWS,
      en.introOther,
      en.windows,
      [en.recheck, en.openSettings, en.later],
    ],
  ])(
    "on %s shows its intro, instructions and buttons",
    async (_, agent, intro, steps, buttons) => {
      await showGuide(agent);
      expect(screen.getByText(intro)).toBeTruthy();
      expect(screen.getByText(steps)).toBeTruthy();
      expect(buttonNames()).toEqual(buttons);
      expect(
        screen.getAllByRole("listitem").map((li) => li.textContent),
      ).toEqual([...en.points]);
    },
  );

  it("speaks the system's language until the stored one is known", async () => {
    const load = bridge.hold("get_preferences");
    await showGuide();
    expect(document.title).toBe(STRINGS.en.menu.guideTitle);
    load.resolve(viewOf({ language: "ko" }));
    await settle();
    expect(screen.getByRole("heading").textContent).toBe(
      STRINGS.ko.guide.title,
    );
    expect(document.title).toBe(STRINGS.ko.menu.guideTitle);
  });

  it.each([
    ["fail", () => bridge.fail("get_preferences")],
    [
      "come back without a record",
      () =>
        bridge.answer("get_preferences", () => ({ shortcutAvailable: true })),
    ],
    ["come back as null", () => bridge.answer("get_preferences", () => null)],
  ])(
    "stays in the system's language, silently, when the preferences %s",
    async (_, setUp) => {
      const unhandled: unknown[] = [];
      const onUnhandled = (reason: unknown) => unhandled.push(reason);
      nodeProcess.on("unhandledRejection", onUnhandled);
      try {
        setUp();
        await showGuide();
        await settle();
      } finally {
        nodeProcess.off("unhandledRejection", onUnhandled);
      }
      expect(unhandled).toEqual([]);
      expect(screen.getByRole("heading").textContent).toBe(en.title);
      expect(status()).toBe("");
    },
  );

  it.each([
    ["opens", () => undefined, en.opened],
    [
      "cannot open",
      () => bridge.fail("request_input_permission"),
      en.openManually,
    ],
  ])(
    "tells what to do when it %s the system's settings",
    async (_, setUp, shown) => {
      await showGuide();
      setUp();
      await click(en.open);
      expect(bridge.commands().at(-1)).toBe("request_input_permission");
      expect(status()).toBe(shown);
    },
  );

  it("disables opening and re-checking while either is in flight, but not the other two", async () => {
    await showGuide();
    const pending = bridge.hold("request_input_permission");
    fireEvent.click(button(en.open));
    expect(
      [en.open, en.recheck, en.openSettings, en.later].map(
        (n) => (button(n) as HTMLButtonElement).disabled,
      ),
    ).toEqual([true, true, false, false]);
    await click(en.openSettings);
    await click(en.later);
    expect(bridge.commands().slice(-3)).toEqual([
      "show_settings",
      "stop_input",
      "dismiss_input_guide",
    ]);
    pending.resolve(null);
    await settle();
    expect((button(en.recheck) as HTMLButtonElement).disabled).toBe(false);
  });
});

describe("keyboard-access guide re-check", () => {
  it.each([
    [
      "on first run opens the settings, then closes",
      { noticeSeen: false },
      [
        "start_input",
        "get_preferences",
        "show_settings",
        "dismiss_input_guide",
      ],
    ],
    [
      "after the first run only closes",
      { noticeSeen: true },
      ["start_input", "get_preferences", "dismiss_input_guide"],
    ],
    [
      "with the keyboard hidden only closes",
      { showKeyboard: false },
      ["start_input", "get_preferences", "dismiss_input_guide"],
    ],
  ])("once listening, %s", async (_, stored, sent) => {
    await showGuide();
    bridge.answer("start_input", () => "listening");
    bridge.answer("get_preferences", () => viewOf(stored));
    await click(en.recheck);
    expect(bridge.commands().slice(1)).toEqual(sent);
    expect(status()).toBe(en.listening);
  });

  it.each(["permissionRequired", "unavailable", "disabled"])(
    "answered %s, keeps the window open and the buttons usable",
    async (answer) => {
      await showGuide();
      bridge.answer("start_input", () => answer);
      await click(en.recheck);
      expect(status()).toBe(en.notYet);
      expect(bridge.commands().slice(1)).toEqual(["start_input"]);
      expect((button(en.open) as HTMLButtonElement).disabled).toBe(false);
      expect((button(en.recheck) as HTMLButtonElement).disabled).toBe(false);
    },
  );

  it.each([
    "start_input",
    "get_preferences",
    "show_settings",
    "dismiss_input_guide",
  ])("shows that capture could not start when %s fails", async (failing) => {
    await showGuide();
    bridge.answer("start_input", () => "listening");
    bridge.fail(failing);
    await click(en.recheck);
    expect(status()).toBe(en.cannotStart);
  });
});

describe("keyboard-access guide declining", () => {
  it("stops capture, then closes the window", async () => {
    await showGuide();
    await click(en.later);
    expect(bridge.commands().slice(1)).toEqual([
      "stop_input",
      "dismiss_input_guide",
    ]);
    expect(status()).toBe("");
  });

  it.each([
    ["stop_input", ["stop_input"]],
    ["dismiss_input_guide", ["stop_input", "dismiss_input_guide"]],
  ])(
    "asks the user to close the window when %s fails",
    async (failing, sent) => {
      await showGuide();
      bridge.fail(failing);
      await click(en.later);
      expect(bridge.commands().slice(1)).toEqual(sent);
      expect(status()).toBe(en.closeWindow);
    },
  );

  it("ignores a failure to open the settings", async () => {
    await showGuide();
    bridge.fail("show_settings");
    await click(en.openSettings);
    expect(status()).toBe("");
  });
});

describe("keyboard-access guide outside the desktop program", () => {
  it("leads every button to its failure text", async () => {
    removeFakeBridge();
    await showGuide();
    const outcomes: string[] = [];
    for (const name of [en.open, en.recheck, en.openSettings, en.later]) {
      await click(name);
      outcomes.push(status() ?? "");
    }
    expect(outcomes).toEqual([
      en.openManually,
      en.cannotStart,
      en.cannotStart,
      en.closeWindow,
    ]);
  });
});
