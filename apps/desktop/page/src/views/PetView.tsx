import { useMemo, useRef, useState, type MouseEvent } from "react";
import { inShell, invoke } from "../bridge";
import { DEFAULT_PREFERENCES, type Preferences } from "../models";
import { stringsFor, type StringTable } from "../strings";
import { usePetScene, type PetSceneOutput } from "./usePetScene";
import { useStateDisplay } from "./useStateDisplay";
import { useWindowDrag } from "./useWindowDrag";

export interface PetViewProps {
  /** Starts a native drag of the pet window; completes when that request completes. */
  startDragging: () => Promise<void>;
}

type PetAlert = keyof Pick<
  StringTable["pet"],
  "loadError" | "noGraphics" | "dragError"
>;

/** The pet window: the scene, its badges, the state display and the alert line. */
export function PetView({ startDragging }: PetViewProps) {
  const [preferences, setPreferences] =
    useState<Readonly<Preferences>>(DEFAULT_PREFERENCES);
  const [secureInput, setSecureInput] = useState(false);
  const [debugVisible, setDebugVisible] = useState(false);
  const [alert, setAlert] = useState<PetAlert | null>(null);
  const hostRef = useRef<HTMLDivElement>(null);

  const output = useMemo<PetSceneOutput>(
    () => ({
      showPreferences: setPreferences,
      showSecureInput: setSecureInput,
      showDebug: setDebugVisible,
      showLoadError: () => setAlert("loadError"),
      showNoGraphics: () => setAlert("noGraphics"),
    }),
    [],
  );
  const sceneRef = usePetScene(hostRef, output);
  const petState = useStateDisplay(sceneRef, debugVisible);
  const drag = useWindowDrag(startDragging, inShell, () =>
    setAlert("dragError"),
  );

  const onContextMenu = (event: MouseEvent) => {
    event.preventDefault();
    if (inShell) invoke("show_pet_menu").catch(() => undefined);
  };

  const strings = stringsFor(preferences.language);
  const text = strings.pet;
  return (
    <main className={inShell ? "pet" : "pet preview"}>
      <div
        ref={hostRef}
        className="pet-scene"
        role="img"
        aria-label={text.aria}
        onContextMenu={onContextMenu}
        {...drag}
      />
      {preferences.privacyMode ? (
        <span className="privacy-mark" title={strings.settings.privacyMode}>
          {text.privacy}
        </span>
      ) : (
        secureInput && <span className="privacy-mark">{text.secure}</span>
      )}
      {debugVisible && (
        <output className="state-debug" aria-live="polite">
          {petState ? `${text.states[petState]} · ${petState}` : ""}
        </output>
      )}
      {alert && <p role="alert">{text[alert]}</p>}
    </main>
  );
}
