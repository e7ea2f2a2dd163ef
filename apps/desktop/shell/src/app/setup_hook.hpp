#pragma once
// The application's setup hook, which brings up everything the user sees once the event loop is
// ready, and the callback of the global-shortcut facility.

#include <deskhost/app.hpp>

#include <expected>
#include <string>

namespace tovikin::main {

// Installs the global-shortcut facility (a failure only leaves `shortcut_ready` false), follows
// the pet page's web process, then loads the preferences, places and shows the pet window and
// builds the tray, in that order. The first failing step's error is returned unchanged and ends
// start-up. Main thread, once.
[[nodiscard]] std::expected<void, std::string> run_setup(const deskhost::App &app);

// The one shortcut ever registered is the privacy shortcut: each press starts a privacy toggle in
// the background; releases are ignored. Main thread; never waits.
void on_privacy_hotkey(const deskhost::App &app, const deskhost::ShortcutEvent &event);

} // namespace tovikin::main
