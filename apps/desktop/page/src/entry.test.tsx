import { act } from "react";
import type { Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { startDragging } from "./bridge";
import { mountPage } from "./entry";

// The views stand in as markers, so that only the choice of view is under test.
const petProps = vi.hoisted(() => ({ last: undefined as unknown }));
vi.mock("./views/PetView", () => ({
  PetView: (props: { startDragging: unknown }) => {
    petProps.last = props;
    return <p data-view="pet" />;
  },
}));
vi.mock("./views/SettingsView", () => ({
  SettingsView: (props: object) => (
    <p data-view="settings" data-props={Object.keys(props).length} />
  ),
}));
vi.mock("./views/PermissionGuide", () => ({
  PermissionGuide: (props: object) => (
    <p data-view="permissions" data-props={Object.keys(props).length} />
  ),
}));

let mounted: { root: Root; element: HTMLElement } | undefined;

function render(search: string): HTMLElement {
  const element = document.createElement("div");
  document.body.append(element);
  let root!: Root;
  act(() => {
    root = mountPage(element, search);
  });
  mounted = { root, element };
  return element;
}

function viewIn(element: HTMLElement): string | null {
  const views = element.querySelectorAll("[data-view]");
  expect(views).toHaveLength(1);
  return views[0].getAttribute("data-view");
}

afterEach(() => {
  if (mounted) {
    act(() => mounted!.root.unmount());
    mounted.element.remove();
    mounted = undefined;
  }
  petProps.last = undefined;
});

describe("page entry", () => {
  it.each([
    ["?view=settings", "settings"],
    ["?view=settings&left", "settings"],
    ["?left=1&view=settings", "settings"],
    ["?view=permissions", "permissions"],
    ["?view=permissions&x=y", "permissions"],
    ["", "pet"],
    ["?view=", "pet"],
    ["?view", "pet"],
    ["?view=Settings", "pet"],
    ["?view=PERMISSIONS", "pet"],
    ["?view=settings2", "pet"],
    ["?view=%20settings", "pet"],
    ["?left", "pet"],
    ["?view=pet", "pet"],
  ])("the query %j draws the %s view", (search, expected) => {
    expect(viewIn(render(search))).toBe(expected);
  });

  it("decodes the query by the URL rules", () => {
    expect(viewIn(render("?view=setting%73"))).toBe("settings");
  });

  it("gives the pet view the bridge's drag action", () => {
    render("");
    expect(petProps.last).toEqual({ startDragging });
  });

  it("gives the other two views no properties", () => {
    expect(
      render("?view=settings")
        .querySelector("[data-view]")!
        .getAttribute("data-props"),
    ).toBe("0");
    act(() => mounted!.root.unmount());
    mounted = undefined;
    expect(
      render("?view=permissions")
        .querySelector("[data-view]")!
        .getAttribute("data-props"),
    ).toBe("0");
  });

  it("mounts from the page address into #root when the script loads", async () => {
    document.body.innerHTML = '<div id="root"></div>';
    window.history.replaceState(null, "", "/index.html?view=permissions");
    vi.resetModules();
    await act(async () => {
      await import("./main");
    });
    const root = document.getElementById("root")!;
    expect(viewIn(root)).toBe("permissions");
    window.history.replaceState(null, "", "/");
    document.body.innerHTML = "";
  });
});
