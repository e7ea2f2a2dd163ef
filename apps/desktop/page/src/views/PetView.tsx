import { inShell } from "../bridge";

export interface PetViewProps {
  /** Starts a native drag of the pet window; completes when that request completes. */
  startDragging: () => Promise<void>;
}

// Stand-in until the pet view is built.
export function PetView(_props: PetViewProps) {
  return <main className={inShell ? "pet" : "pet preview"}>PetView</main>;
}
