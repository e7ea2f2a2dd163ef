// Stand-in until the settings view is built.
export function SettingsView() {
  return <main className="permission-guide settings-guide">SettingsView</main>;
}
