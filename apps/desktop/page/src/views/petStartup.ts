// Inside the desktop program: the pet's start-up conversation with the back end, and the events
// that feed the scene from then on.
import { invoke, type EventName } from "../bridge";
import { filterSnapshot, readPreferences, type InputStatus } from "../models";
import type { PetScene } from "../scene";
import type { Lifetime } from "./lifetime";
import type { PetFeed } from "./petFeed";
import { requestView } from "./requestView";
import { subscribe } from "./subscribe";

export interface PetStartupOutput {
  showDebug(visible: boolean): void;
  showLoadError(): void;
}

function eventHandlers(
  scene: PetScene,
  feed: PetFeed,
  output: PetStartupOutput,
  onChange: () => void,
): [EventName, (payload: unknown) => void][] {
  return [
    ["tap:left", () => scene.tap("Left")],
    ["tap:right", () => scene.tap("Right")],
    [
      "mouse:moving",
      () => {
        if (feed.preferences.showMouse) scene.mouseMoved();
      },
    ],
    ["debug:state", (visible) => output.showDebug(visible === true)],
    [
      "props:state",
      (payload) =>
        feed.applySnapshot(filterSnapshot(payload, feed.preferences)),
    ],
    ["props:clear", () => feed.clearInput()],
    [
      "preferences:changed",
      (payload) => {
        // A record the pet could not draw is dropped; the last good one stays in force.
        const preferences = readPreferences(payload);
        if (!preferences) return;
        onChange();
        feed.applyPreferences(preferences);
        feed.clearInput();
      },
    ],
  ];
}

/**
 * Subscribes to the pet's events, loads the preferences, starts input capture and then opens the
 * guide (capture did not start) or, on first run with the keyboard shown, the settings window.
 * The first failing step ends the chain with the load error; subscriptions made so far stay.
 */
export function startPetSession(
  lifetime: Lifetime,
  scene: PetScene,
  feed: PetFeed,
  output: PetStartupOutput,
): void {
  // Replies and events reach the page by separate ways and may pass each other. A change that
  // arrives while the load is out is at least as new as the load's answer, which then must not
  // bring back the record the change replaced.
  let changedDuringLoad = false;
  const run = async () => {
    await Promise.all(
      eventHandlers(scene, feed, output, () => {
        changedDuringLoad = true;
      }).map(([event, handler]) => subscribe(lifetime, event, handler)),
    );
    if (lifetime.ended) return;
    changedDuringLoad = false;
    const view = await requestView("get_preferences");
    if (lifetime.ended) return;
    if (!changedDuringLoad) feed.applyPreferences(view.preferences);

    const status = await invoke<InputStatus>("start_input");
    if (lifetime.ended) return;
    if (status !== "listening") {
      await invoke("show_input_guide");
    } else if (!feed.preferences.noticeSeen && feed.preferences.showKeyboard) {
      await invoke("show_settings");
    }
  };
  run().catch(() => {
    if (!lifetime.ended) output.showLoadError();
  });
}
