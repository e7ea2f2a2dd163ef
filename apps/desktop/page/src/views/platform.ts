/** The systems the keyboard-access guide has instructions for. */
export type Platform = "mac" | "linux" | "other";

/** The system a user-agent text names; one that mentions both a Mac and Linux counts as a Mac. */
export function platformOf(userAgent: string): Platform {
  if (userAgent.includes("Mac")) return "mac";
  if (userAgent.includes("Linux")) return "linux";
  return "other";
}
