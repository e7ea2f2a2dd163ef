#include "app/setup_hook.hpp"

#include "app/pet_start.hpp"
#include "settings/state.hpp"
#include "settings/store.hpp"
#include "tray/tray.hpp"
#include "window/placement.hpp"

namespace tovikin::main {

std::expected<void, std::string> run_setup(const deskhost::App &app) {
    // The program stays out of the task bar and pager through its pet window's own hints, and a
    // GTK application has no application menu bar, so there is nothing to switch here.
    const auto installed = app.install_shortcuts(on_privacy_hotkey);
    app.state<settings::SettingsState>().shortcut_ready = installed.has_value();
    watch_pet_page(app);
    if (auto loaded = settings::setup(app); !loaded) {
        return loaded;
    }
    if (auto placed = window::setup(app); !placed) {
        return placed;
    }
    return tray::setup(app);
}

void on_privacy_hotkey(const deskhost::App &app, const deskhost::ShortcutEvent &event) {
    if (event.state == deskhost::ShortcutState::released) {
        return;
    }
    app.spawn([app] { settings::toggle_privacy(app); });
}

} // namespace tovikin::main
