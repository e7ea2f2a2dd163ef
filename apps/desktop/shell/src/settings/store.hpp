#pragma once
// The preferences store: loads the record at start-up, applies new records from the settings view
// and the privacy toggle, answers the record in force, keeps the privacy shortcut registered and
// the tray's privacy mark and tooltip in step, and sizes the pet window by `scale`.
//
// The record in force lives in the input controller's `Current`. Locks, always in this order:
// `prefs_path` (held by an apply from start to end, so applies run one at a time), then `Current`
// (only for a copy or a hand-over, never across another lock or a wait), then `privacy_item`.
// An apply waits for the main thread while it holds `prefs_path`; that is safe because after
// start-up nothing on the main thread takes `prefs_path` or `privacy_item`.

#include "settings/preferences.hpp"

#include <deskhost/app.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace tovikin::settings {

// The reply of `get_preferences` and `set_preferences`.
struct View {
    Preferences preferences;
    // The shortcut facility is installed and the privacy shortcut is registered.
    bool shortcut_available = false;

    friend bool operator==(const View &, const View &) = default;
};

// {"preferences":{…compact record…},"shortcutAvailable":false}, without whitespace.
[[nodiscard]] std::string write_json(const View &view);

// The tray icon whose tooltip follows privacy mode.
inline constexpr std::string_view tray_icon_id = "tovikin-tray";
// "Tovikin", or "Tovikin · 隐私模式" in privacy mode; never localised.
[[nodiscard]] std::string_view tray_tooltip(bool privacy_mode);

// Main thread, once, while the application is set up: creates the data folder, loads the file
// (any fault of the file gives the defaults, silently), puts the record in force, registers its
// shortcut when the facility is installed and sizes the pet window, which has its new size when
// this returns, so that placing it next centres or restores it at that size. Writes nothing and
// sends no event. Fails only when the data folder cannot be named or created, or a lock is
// unusable.
[[nodiscard]] std::expected<void, std::string> setup(const deskhost::App &app);

// A background task (it waits for the main thread). Puts `preferences` in force: checks the
// shortcut, re-registers it when its text changed, saves the file, hands the record to `Current`,
// tells the pages, updates the tray and sizes the pet window. A failure before the hand-over
// leaves the registration, the file and the record in force as they were.
[[nodiscard]] std::expected<View, std::string> apply(const deskhost::App &app,
                                                     Preferences preferences);
[[nodiscard]] std::expected<View, std::string> set_preferences(const deskhost::App &app,
                                                               Preferences preferences);

// Any thread. The record in force; fails with "设置不可用" when `Current` is unusable.
[[nodiscard]] std::expected<View, std::string> get_preferences(const deskhost::App &app);

// How `resize` hands the size to the pet window.
enum class Sizing {
    // Posted to the main thread and not waited for: any thread.
    posted,
    // In place when `resize` returns: main thread only. Start-up sizes the window so, because it
    // centres or restores the window next, and that must happen at the final size.
    at_once,
};

// Asks for the pet window's size by the record's `scale`; without a pet window it does nothing.
void resize(const deskhost::App &app, const Preferences &preferences,
            Sizing sizing = Sizing::posted);

// A background task: applies the record in force with privacy mode flipped. When that fails, it
// opens the settings window instead and changes nothing else.
void toggle_privacy(const deskhost::App &app);

} // namespace tovikin::settings
