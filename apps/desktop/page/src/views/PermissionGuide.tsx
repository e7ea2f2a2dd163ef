// Stand-in until the keyboard-access guide is built.
export function PermissionGuide() {
  return <main className="permission-guide">PermissionGuide</main>;
}
