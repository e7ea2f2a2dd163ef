import { vi } from "vitest";
import type { PetScene, PetState } from "../../scene";

/** A pet scene that only records how it is driven. */
export function fakeScene(state: PetState = "idle") {
  return {
    coats: ["tuxedo", "orange", "tabby", "calico", "white", "blue"],
    setInput: vi.fn<PetScene["setInput"]>(),
    tap: vi.fn<PetScene["tap"]>(),
    setOptions: vi.fn<PetScene["setOptions"]>(),
    mouseMoved: vi.fn<PetScene["mouseMoved"]>(),
    clear: vi.fn<PetScene["clear"]>(),
    state: vi.fn<PetScene["state"]>(() => state),
    fastForwardToSleep: vi.fn<PetScene["fastForwardToSleep"]>(),
    destroy: vi.fn<PetScene["destroy"]>(),
  } satisfies PetScene;
}

export type FakeScene = ReturnType<typeof fakeScene>;
