// Outside the desktop program the pet follows the page's own keyboard and pointer, so the scene
// can be tried in any browser.
import { DEFAULT_PREFERENCES, type Button } from "../models";
import type { PetScene } from "../scene";
import type { Lifetime } from "./lifetime";
import type { PetFeed } from "./petFeed";

/** Pointer button numbers of the three buttons the model mouse has. */
const BUTTON_NAMES: Readonly<Record<number, Button>> = {
  0: "left",
  1: "middle",
  2: "right",
};

export function startPetPreview(
  lifetime: Lifetime,
  scene: PetScene,
  feed: PetFeed,
  page: Window,
): void {
  const keys = new Set<string>();
  const buttons = new Set<Button>();
  // The scene keeps what it is given, so it gets copies that later changes here leave alone.
  const pass = () => scene.setInput(new Set(keys), new Set(buttons));

  const onKeyDown = (event: KeyboardEvent) => {
    if (keys.has(event.code)) return;
    keys.add(event.code);
    pass();
  };
  const onKeyUp = (event: KeyboardEvent) => {
    keys.delete(event.code);
    pass();
  };
  const onPointerDown = (event: PointerEvent) => {
    const name = BUTTON_NAMES[event.button];
    if (!name) return;
    buttons.add(name);
    pass();
  };
  const onPointerUp = (event: PointerEvent) => {
    const name = BUTTON_NAMES[event.button];
    if (!name) return;
    buttons.delete(name);
    pass();
  };
  const onBlur = () => {
    keys.clear();
    buttons.clear();
    pass();
  };

  if (new URLSearchParams(page.location.search).has("left")) {
    feed.previewPreferences({ ...DEFAULT_PREFERENCES, leftHandedMouse: true });
  }

  page.addEventListener("keydown", onKeyDown);
  page.addEventListener("keyup", onKeyUp);
  page.addEventListener("pointerdown", onPointerDown);
  page.addEventListener("pointerup", onPointerUp);
  page.addEventListener("blur", onBlur);
  lifetime.add(() => {
    page.removeEventListener("keydown", onKeyDown);
    page.removeEventListener("keyup", onKeyUp);
    page.removeEventListener("pointerdown", onPointerDown);
    page.removeEventListener("pointerup", onPointerUp);
    page.removeEventListener("blur", onBlur);
  });
}
