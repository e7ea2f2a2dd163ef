#pragma once
// The desktop shell's shared state: one `SettingsState` per process, registered with the
// application before it is built and looked up by type for the whole run. Its four locked fields
// have one lock each; a lock whose holder failed is unusable for good (see guarded.hpp). The two
// flags are read and written on their own, without ordering against anything else.

#include "guarded.hpp"

#include <deskhost/menu.hpp>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tovikin::settings {

// The titles of the windows opened on demand; the page replaces them with those of its language.
struct Titles {
    std::string settings_title = "Tovikin · 设置";
    std::string guide_title = "Tovikin · 输入监控说明";
};

// Handles of the shared menu's six items and of the menu itself. Copies share the native items.
struct TrayItems {
    std::shared_ptr<deskhost::MenuItem> toggle_item;
    std::shared_ptr<deskhost::MenuItem> settings_item;
    std::shared_ptr<deskhost::MenuItem> input_guide_item;
    std::shared_ptr<deskhost::MenuItem> quit_item;
    std::shared_ptr<deskhost::MenuItem> debug_item;
    std::shared_ptr<deskhost::MenuItem> privacy_item;
    std::shared_ptr<deskhost::Menu> tray_menu;
};

struct SettingsState {
    // The full path of preferences.json, set once while the setup hook loads the preferences.
    // Applying preferences holds this lock from start to end, so applies run one at a time.
    Guarded<std::filesystem::path> prefs_path;
    // The privacy check item, once the tray is built; null before.
    Guarded<std::shared_ptr<deskhost::MenuItem>> privacy_item;
    // The shared menu, once the tray is built.
    Guarded<std::optional<TrayItems>> tray_items;
    Guarded<Titles> titles;
    // The global-shortcut facility was installed by the setup hook.
    std::atomic<bool> shortcut_ready{false};
    // The privacy shortcut in force is registered with that facility.
    std::atomic<bool> shortcut_registered{false};
};

} // namespace tovikin::settings
