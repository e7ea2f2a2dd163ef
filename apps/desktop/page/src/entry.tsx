import { StrictMode, type ReactElement } from "react";
import { createRoot, type Root } from "react-dom/client";
import { startDragging } from "./bridge";
import { PermissionGuide } from "./views/PermissionGuide";
import { PetView } from "./views/PetView";
import { SettingsView } from "./views/SettingsView";

/** The one view a page address draws, by the exact value of its `view` query parameter. */
export function viewFor(search: string): ReactElement {
  switch (new URLSearchParams(search).get("view")) {
    case "permissions":
      return <PermissionGuide />;
    case "settings":
      return <SettingsView />;
    default:
      return <PetView startDragging={startDragging} />;
  }
}

/** Renders the view of the given query string into the root element, once. */
export function mountPage(rootElement: HTMLElement, search: string): Root {
  const root = createRoot(rootElement);
  root.render(<StrictMode>{viewFor(search)}</StrictMode>);
  return root;
}
