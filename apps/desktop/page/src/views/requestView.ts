import { invoke } from "../bridge";
import { readView, type View } from "../models";

/**
 * Runs a command that answers with a `View`. A reply of any other shape fails like a refused
 * command, so no view ever keeps a record it cannot draw.
 */
export async function requestView(
  command: "get_preferences" | "set_preferences",
  args?: Record<string, unknown>,
): Promise<View> {
  const view = readView(await invoke(command, args));
  if (!view) throw new Error(`${command} answered with something not a view`);
  return view;
}
