import { StrictMode } from "react";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
} from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_PREFERENCES, type Preferences, type View } from "../models";
import { STRINGS } from "../strings";
import { PetView } from "./PetView";
import { fakeScene, type FakeScene } from "./testing/fakeScene";
import {
  BACK_END_ERROR,
  installFakeBridge,
  removeFakeBridge,
  settle,
  type FakeBridge,
} from "./testing/fakeBridge";

const page = vi.hoisted(() => ({
  inShell: true,
  createPetScene: vi.fn(),
}));
vi.mock("../bridge", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../bridge")>()),
  get inShell() {
    return page.inShell;
  },
}));
vi.mock("../scene", () => ({ createPetScene: page.createPetScene }));

const en = STRINGS.en;
const EVENTS = [
  "tap:left",
  "tap:right",
  "mouse:moving",
  "debug:state",
  "props:state",
  "props:clear",
  "preferences:changed",
];

let bridge: FakeBridge;
let scene: FakeScene;
let startDragging: ReturnType<typeof vi.fn<() => Promise<void>>>;

function viewOf(change: Partial<Preferences> = {}): View {
  return {
    preferences: { ...DEFAULT_PREFERENCES, ...change },
    shortcutAvailable: true,
  };
}

function showPet() {
  const result = render(<PetView startDragging={startDragging} />);
  return { ...result, host: screen.getByRole("img") };
}

/** The options of the latest `setOptions`. */
function lastOptions() {
  return scene.setOptions.mock.lastCall?.[0];
}

function lastInput() {
  const [keys, buttons] = scene.setInput.mock.lastCall ?? [];
  return { keys: [...(keys ?? [])], buttons: [...(buttons ?? [])] };
}

beforeEach(() => {
  page.inShell = true;
  scene = fakeScene("typing");
  page.createPetScene.mockReset().mockReturnValue(scene);
  startDragging = vi.fn(() => bridge.startDragging());
  bridge = installFakeBridge();
  bridge.answer("get_preferences", () => viewOf({ noticeSeen: true }));
  bridge.answer("start_input", () => "listening");
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
  vi.useRealTimers();
});

describe("pet view start-up", () => {
  it("subscribes, loads the preferences, sends the menu texts, then starts capture", async () => {
    bridge.answer("get_preferences", () =>
      viewOf({ language: "zh-CN", noticeSeen: true }),
    );
    showPet();
    await settle();

    expect(page.createPetScene).toHaveBeenCalledWith(expect.any(HTMLElement), {
      coat: "tuxedo",
      sleepMinutes: 5,
    });
    for (const event of EVENTS) expect(bridge.listenerCount(event)).toBe(1);
    expect(bridge.commands()).toEqual([
      "get_preferences",
      "set_menu_labels",
      "start_input",
    ]);
    expect(bridge.argsOf("set_menu_labels")[0]).toEqual({
      labels: { ...STRINGS["zh-CN"].menu },
    });
    expect(screen.getByRole("img").getAttribute("aria-label")).toBe(
      STRINGS["zh-CN"].pet.aria,
    );
  });

  it("under React's development double mount runs one scene and one conversation", async () => {
    const scenes = [fakeScene(), scene];
    page.createPetScene.mockImplementation(() => scenes.shift());
    render(
      <StrictMode>
        <PetView startDragging={startDragging} />
      </StrictMode>,
    );
    await settle();
    expect(page.createPetScene).toHaveBeenCalledTimes(2);
    expect(scene.destroy).not.toHaveBeenCalled();
    for (const event of EVENTS) expect(bridge.listenerCount(event)).toBe(1);
    expect(bridge.commands()).toEqual([
      "get_preferences",
      "set_menu_labels",
      "start_input",
    ]);
    bridge.emit("tap:left", "Left");
    expect(scene.tap).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["permissionRequired", {}, "show_input_guide"],
    ["unavailable", { noticeSeen: true }, "show_input_guide"],
    ["listening", {}, "show_settings"],
    ["listening", { noticeSeen: true }, "nothing"],
    ["listening", { showKeyboard: false }, "nothing"],
  ])("capture %s with %o opens %s", async (status, preferences, opened) => {
    bridge.answer("get_preferences", () => viewOf(preferences));
    bridge.answer("start_input", () => status);
    showPet();
    await settle();
    expect(bridge.commands().slice(3)).toEqual(
      opened === "nothing" ? [] : [opened],
    );
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("reads the first-run flags when capture answers, not when the preferences loaded", async () => {
    bridge.answer("get_preferences", () => viewOf());
    const capture = bridge.hold("start_input");
    showPet();
    await settle();
    bridge.emit(
      "preferences:changed",
      viewOf({ noticeSeen: true }).preferences,
    );
    capture.resolve("listening");
    await settle();
    expect(bridge.commands()).not.toContain("show_settings");
  });

  it.each([
    ["a subscription", () => bridge.refuseListen("props:clear"), []],
    [
      "get_preferences",
      () => bridge.fail("get_preferences"),
      ["get_preferences"],
    ],
    ["start_input", () => bridge.fail("start_input"), ["start_input"]],
    [
      "show_input_guide",
      () => {
        bridge.answer("start_input", () => "permissionRequired");
        bridge.fail("show_input_guide");
      },
      ["show_input_guide"],
    ],
    [
      "show_settings",
      () => {
        bridge.answer("get_preferences", () => viewOf());
        bridge.fail("show_settings");
      },
      ["show_settings"],
    ],
  ])(
    "a failing %s ends the chain with the load error",
    async (_, failStep, lastSent) => {
      failStep();
      showPet();
      await settle();
      expect(screen.getByRole("alert").textContent).toBe(en.pet.loadError);
      expect(document.body.textContent).not.toContain(BACK_END_ERROR);
      expect(
        bridge
          .commands()
          .filter((c) => c !== "set_menu_labels")
          .slice(-1),
      ).toEqual(lastSent);
    },
  );

  it.each([
    ["no record", { shortcutAvailable: true }],
    ["null", null],
    [
      "a record without a key",
      { preferences: { language: "en" }, shortcutAvailable: true },
    ],
  ])(
    "a load answered with %s ends the chain with the load error",
    async (_, answer) => {
      bridge.answer("get_preferences", () => answer);
      showPet();
      await settle();
      expect(screen.getByRole("alert").textContent).toBe(en.pet.loadError);
      expect(screen.getByRole("img").getAttribute("aria-label")).toBe(
        en.pet.aria,
      );
      expect(bridge.commands()).toEqual(["get_preferences"]);
      expect(lastOptions()?.coat).toBe("tuxedo");
    },
  );

  it("keeps the subscriptions that did succeed when another fails", async () => {
    bridge.refuseListen("props:clear");
    showPet();
    await settle();
    bridge.emit("tap:right", "Right");
    expect(scene.tap).toHaveBeenCalledWith("Right");
  });

  it("ignores a failure of the menu texts", async () => {
    bridge.fail("set_menu_labels");
    showPet();
    await settle();
    expect(bridge.commands()).toContain("start_input");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("without 3D drawing shows its alert, talks to no one, yet still drags and opens the menu", async () => {
    page.createPetScene.mockReturnValue(null);
    const { host } = showPet();
    await settle();
    expect(screen.getByRole("alert").textContent).toBe(en.pet.noGraphics);
    expect(EVENTS.map((e) => bridge.listenerCount(e))).toEqual(
      EVENTS.map(() => 0),
    );

    fireEvent.contextMenu(host);
    fireEvent.pointerDown(host, { button: 0, clientX: 10, clientY: 10 });
    fireEvent.pointerMove(host, { clientX: 30, clientY: 10 });
    await settle();
    expect(bridge.commands()).toEqual(["show_pet_menu"]);
    expect(startDragging).toHaveBeenCalledTimes(1);
  });
});

describe("pet view events", () => {
  const { coatId: _, ...withoutCoat } = DEFAULT_PREFERENCES;
  async function running(preferences: Partial<Preferences> = {}) {
    bridge.answer("get_preferences", () =>
      viewOf({ noticeSeen: true, ...preferences }),
    );
    const shown = showPet();
    await settle();
    return shown;
  }

  it("passes taps whatever the preferences, and mouse movement only while the mouse shows", async () => {
    await running({ privacyMode: true });
    bridge.emit("tap:left", "Left");
    bridge.emit("tap:right", null);
    bridge.emit("mouse:moving", null);
    expect(scene.tap.mock.calls).toEqual([["Left"], ["Right"]]);
    expect(scene.mouseMoved).toHaveBeenCalledTimes(1);

    bridge.emit(
      "preferences:changed",
      viewOf({ showMouse: false }).preferences,
    );
    bridge.emit("mouse:moving", null);
    expect(scene.mouseMoved).toHaveBeenCalledTimes(1);
  });

  it("keeps a change that arrived while the load was out over the load's older answer", async () => {
    const load = bridge.hold("get_preferences");
    showPet();
    await settle();
    bridge.emit(
      "preferences:changed",
      viewOf({ privacyMode: true, showMouse: false, noticeSeen: true })
        .preferences,
    );
    await settle();
    load.resolve(viewOf({ noticeSeen: true }));
    await settle();
    expect(screen.getByText(en.pet.privacy).className).toBe("privacy-mark");
    expect(lastOptions()?.showMouse).toBe(false);
    expect(bridge.commands()).toContain("start_input");
  });

  it("filters snapshots by the preferences in force, the defaults before they load", async () => {
    const load = bridge.hold("get_preferences");
    showPet();
    await settle();
    bridge.emit("props:state", {
      keys: ["KeyA"],
      buttons: ["left"],
      secure: false,
    });
    expect(lastInput()).toEqual({ keys: [], buttons: ["left"] });

    load.resolve(viewOf({ highlightConsent: true, noticeSeen: true }));
    await settle();
    bridge.emit("props:state", {
      keys: ["KeyA", "F13"],
      buttons: [],
      secure: false,
    });
    expect(lastInput()).toEqual({ keys: ["KeyA"], buttons: [] });
  });

  it("follows keys only with consent, and stops while the system reports secure input", async () => {
    await running({ highlightConsent: true });
    expect(lastOptions()).toEqual({
      showKeyboard: true,
      showMouse: true,
      leftMouse: false,
      coat: "tuxedo",
      sleepMinutes: 5,
      followKeys: true,
    });

    bridge.emit("props:state", { keys: ["KeyA"], buttons: [], secure: true });
    expect(lastOptions()?.followKeys).toBe(false);
    expect(screen.getByText(en.pet.secure).className).toBe("privacy-mark");

    bridge.emit("props:state", { keys: [], buttons: [], secure: false });
    expect(lastOptions()?.followKeys).toBe(true);
    expect(screen.queryByText(en.pet.secure)).toBeNull();
  });

  it("shows the privacy badge with its tooltip, and never the secure badge, in privacy mode", async () => {
    await running({ privacyMode: true, highlightConsent: true });
    bridge.emit("props:state", { keys: [], buttons: [], secure: true });
    const badge = screen.getByText(en.pet.privacy);
    expect(badge.getAttribute("title")).toBe(en.settings.privacyMode);
    expect(screen.queryByText(en.pet.secure)).toBeNull();
    expect(lastOptions()?.followKeys).toBe(false);
  });

  it("empties a replaced snapshot, so the scene never sees an old list grow or linger", async () => {
    await running({ highlightConsent: true });
    bridge.emit("props:state", {
      keys: ["KeyA"],
      buttons: ["left"],
      secure: false,
    });
    const [keys, buttons] = scene.setInput.mock.lastCall!;
    bridge.emit("props:state", { keys: ["KeyB"], buttons: [], secure: false });
    expect([keys.size, buttons.size]).toEqual([0, 0]);
  });

  it("applies changed preferences: menu texts in the new language, new options, then all released", async () => {
    await running({ highlightConsent: true });
    bridge.emit("props:state", {
      keys: ["KeyA"],
      buttons: ["left"],
      secure: false,
    });
    const changed = {
      ...DEFAULT_PREFERENCES,
      language: "de",
      coatId: "calico",
    };
    bridge.emit("preferences:changed", changed);

    expect(bridge.argsOf("set_menu_labels").at(-1)).toEqual({
      labels: { ...STRINGS.de.menu },
    });
    expect(lastOptions()).toMatchObject({ coat: "calico", followKeys: false });
    expect(lastInput()).toEqual({ keys: [], buttons: [] });
    expect(scene.clear).toHaveBeenCalledTimes(1);
    expect(scene.setOptions.mock.invocationCallOrder.at(-1)!).toBeLessThan(
      scene.clear.mock.invocationCallOrder[0],
    );
    expect(screen.getByRole("img").getAttribute("aria-label")).toBe(
      STRINGS.de.pet.aria,
    );
  });

  it("releases everything on props:clear", async () => {
    await running();
    bridge.emit("props:state", {
      keys: [],
      buttons: ["middle"],
      secure: false,
    });
    bridge.emit("props:clear", null);
    expect(lastInput()).toEqual({ keys: [], buttons: [] });
    expect(scene.clear).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["null", null],
    ["a text", "de"],
    ["a record without a key", withoutCoat],
    ["a text for a flag", { ...DEFAULT_PREFERENCES, showMouse: "yes" }],
  ])(
    "ignores preferences:changed with %s, keeping the last good record",
    async (_, payload) => {
      await running({ language: "de", showMouse: false, coatId: "blue" });
      const options = lastOptions();
      const labelsSent = bridge.argsOf("set_menu_labels").length;
      bridge.emit("preferences:changed", payload);
      expect(lastOptions()).toEqual(options);
      expect(bridge.argsOf("set_menu_labels")).toHaveLength(labelsSent);
      expect(screen.getByRole("img").getAttribute("aria-label")).toBe(
        STRINGS.de.pet.aria,
      );
      expect(screen.queryByRole("alert")).toBeNull();
      bridge.emit("mouse:moving", null);
      expect(scene.mouseMoved).not.toHaveBeenCalled();
    },
  );

  it("shows the pet's state every 200 ms while asked to, keeping the last text when shown again", async () => {
    await running();
    vi.useFakeTimers();
    bridge.emit("debug:state", true);
    const display = () => document.querySelector("output.state-debug");
    expect(display()?.textContent).toBe("");
    act(() => vi.advanceTimersByTime(200));
    expect(display()?.textContent).toBe(`${en.pet.states.typing} · typing`);

    bridge.emit("debug:state", false);
    expect(display()).toBeNull();
    scene.state.mockReturnValue("sleeping");
    act(() => vi.advanceTimersByTime(1000));
    expect(scene.state).toHaveBeenCalledTimes(1);

    bridge.emit("debug:state", true);
    act(() => vi.advanceTimersByTime(199));
    expect(display()?.textContent).toBe(`${en.pet.states.typing} · typing`);
    act(() => vi.advanceTimersByTime(1));
    expect(display()?.textContent).toBe(`${en.pet.states.sleeping} · sleeping`);
  });

  it("opens the shared menu on a right-click instead of the page's own", async () => {
    const { host } = await running();
    bridge.fail("show_pet_menu");
    const notCancelled = fireEvent.contextMenu(host);
    await settle();
    expect(notCancelled).toBe(false);
    expect(bridge.commands().at(-1)).toBe("show_pet_menu");
    expect(screen.queryByRole("alert")).toBeNull();
  });
});

describe("pet view dragging", () => {
  it.each([
    [0, 3.9, 0],
    [0, 4, 1],
    [2, 40, 0],
    [1, 40, 0],
  ])(
    "button %i moved %f px starts %i drags",
    async (button, distance, drags) => {
      const { host } = showPet();
      await settle();
      fireEvent.pointerDown(host, { button, clientX: 100, clientY: 100 });
      fireEvent.pointerMove(host, { clientX: 100, clientY: 100 + distance });
      await settle();
      expect(startDragging).toHaveBeenCalledTimes(drags);
    },
  );

  it("starts one drag per press, and reports a drag that fails", async () => {
    const { host } = showPet();
    await settle();
    bridge.answer("startDragging", () => {
      throw BACK_END_ERROR;
    });
    fireEvent.pointerDown(host, { button: 0, clientX: 0, clientY: 0 });
    fireEvent.pointerMove(host, { clientX: 3, clientY: 4 });
    fireEvent.pointerMove(host, { clientX: 50, clientY: 50 });
    await settle();
    expect(startDragging).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("alert").textContent).toBe(en.pet.dragError);

    fireEvent.pointerDown(host, { button: 0, clientX: 0, clientY: 0 });
    fireEvent.pointerMove(host, { clientX: 10, clientY: 0 });
    await settle();
    expect(startDragging).toHaveBeenCalledTimes(2);
  });

  it("forgets a press once the button is released", async () => {
    const { host } = showPet();
    await settle();
    fireEvent.pointerDown(host, { button: 0, clientX: 0, clientY: 0 });
    fireEvent.pointerUp(host, { button: 0 });
    fireEvent.pointerMove(host, { clientX: 50, clientY: 0 });
    await settle();
    expect(startDragging).not.toHaveBeenCalled();
  });
});

describe("pet view unmount", () => {
  it("before the subscriptions complete: each is dropped as it arrives, nothing is sent", async () => {
    const releaseLast = bridge.holdListen("debug:state");
    const { unmount } = showPet();
    await settle();
    unmount();
    releaseLast();
    await settle();
    expect(EVENTS.map((e) => bridge.listenerCount(e))).toEqual(
      EVENTS.map(() => 0),
    );
    expect(bridge.commands()).toEqual([]);
    expect(scene.destroy).toHaveBeenCalledTimes(1);
  });

  it("before the preferences answer: no menu texts, no capture, no error", async () => {
    const load = bridge.hold("get_preferences");
    const { unmount, container } = showPet();
    await settle();
    unmount();
    load.resolve(viewOf());
    await settle();
    expect(bridge.commands()).toEqual(["get_preferences"]);
    expect(container.textContent).toBe("");
  });

  it("a failure arriving after unmount shows nothing, and held input is emptied", async () => {
    bridge.answer("get_preferences", () =>
      viewOf({ highlightConsent: true, noticeSeen: true }),
    );
    const capture = bridge.hold("start_input");
    const { unmount, container } = showPet();
    await settle();
    bridge.emit("props:state", {
      keys: ["KeyQ"],
      buttons: ["left"],
      secure: false,
    });
    const [keys] = scene.setInput.mock.lastCall!;
    unmount();
    capture.reject();
    await settle();
    expect(keys.size).toBe(0);
    expect(container.textContent).toBe("");
    expect(bridge.commands()).not.toContain("show_input_guide");
  });
});

describe("pet preview outside the desktop program", () => {
  beforeEach(() => {
    page.inShell = false;
    removeFakeBridge();
  });
  afterEach(() => window.history.replaceState(null, "", "/"));

  it("follows the page's own keys and buttons, with keys followed and no commands", async () => {
    const { container, host } = showPet();
    await settle();
    expect(container.querySelector("main")?.className).toBe("pet preview");
    expect(lastOptions()).toMatchObject({ followKeys: true, leftMouse: false });

    fireEvent.keyDown(window, { code: "KeyA" });
    fireEvent.keyDown(window, { code: "KeyA", repeat: true });
    fireEvent.keyDown(window, { code: "Numpad1" });
    expect(scene.setInput).toHaveBeenCalledTimes(2);
    expect(lastInput()).toEqual({ keys: ["KeyA", "Numpad1"], buttons: [] });

    fireEvent.pointerDown(window, { button: 2 });
    fireEvent.pointerDown(window, { button: 3 });
    expect(lastInput().buttons).toEqual(["right"]);
    expect(fireEvent.contextMenu(host)).toBe(false);

    fireEvent.keyUp(window, { code: "KeyA" });
    fireEvent.pointerUp(window, { button: 2 });
    expect(lastInput()).toEqual({ keys: ["Numpad1"], buttons: [] });

    fireEvent.blur(window);
    expect(lastInput()).toEqual({ keys: [], buttons: [] });
  });

  it("hands the scene copies it may keep", async () => {
    showPet();
    await settle();
    fireEvent.keyDown(window, { code: "KeyA" });
    const [keys] = scene.setInput.mock.lastCall!;
    fireEvent.keyDown(window, { code: "KeyB" });
    expect([...keys]).toEqual(["KeyA"]);
  });

  it("moves nothing when dragged, and stops listening when unmounted", async () => {
    const { host, unmount } = showPet();
    await settle();
    fireEvent.pointerDown(host, { button: 0, clientX: 0, clientY: 0 });
    fireEvent.pointerMove(host, { clientX: 40, clientY: 0 });
    await settle();
    expect(startDragging).not.toHaveBeenCalled();

    unmount();
    const calls = scene.setInput.mock.calls.length;
    fireEvent.keyDown(window, { code: "KeyZ" });
    expect(scene.setInput.mock.calls.length).toBe(calls);
    expect(scene.destroy).toHaveBeenCalledTimes(1);
  });

  it("puts the mouse on the left with ?left, without drawing other preferences", async () => {
    window.history.replaceState(null, "", "/?left");
    showPet();
    await settle();
    expect(lastOptions()).toMatchObject({ leftMouse: true, followKeys: true });
  });
});
