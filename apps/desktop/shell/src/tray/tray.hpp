#pragma once
// The tray icon and the one menu that it shares with the pet's context menu: built once during
// the setup hook, and every click on it, wherever the menu was opened, handled here.

#include <deskhost/app.hpp>

#include <expected>
#include <memory>
#include <string>

namespace tovikin::tray {

// Creates the six items (privacy checked as the loaded preferences say), keeps their handles in
// the shared state and builds the tray icon with the menu. Main thread, during the setup hook.
[[nodiscard]] std::expected<void, std::string> setup(const deskhost::App &app);

// Handles a click on the shared menu. `debug_item` is the handle of the check item "debug"; when
// it is null, or its mark cannot be read, the display is turned on. Main thread; never waits.
void on_tray_menu(const deskhost::App &app, const deskhost::MenuEvent &event,
                  const std::shared_ptr<deskhost::MenuItem> &debug_item);

// The application-wide menu handler: takes the "debug" handle from the shared menu's handles
// (none before the tray is built) and hands the click to `on_tray_menu`.
void on_menu_event(const deskhost::App &app, const deskhost::MenuEvent &event);

// Tells the pet whether its state display is on, as the "debug" mark reads now. A page loaded
// anew starts with the display off while the mark outlives it, so the page is told once it
// listens. Nothing is sent before the tray is built or when the mark cannot be read. Main thread.
void send_debug_state(const deskhost::App &app);

// Task bodies for the async runtime; each drops its operation's result.
void show_settings_task(const deskhost::App &app);
void show_input_guide_task(const deskhost::App &app);

} // namespace tovikin::tray
