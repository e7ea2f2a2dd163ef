#pragma once
// The texts the page sends in the user's language: the six menu item texts and the titles of the
// two windows opened on demand, and the pet's context menu, which is the tray's own menu.

#include <deskhost/app.hpp>
#include <deskhost/window.hpp>

#include <nlohmann/json_fwd.hpp>

#include <expected>
#include <string>

namespace tovikin::settings {

struct MenuLabels {
    std::string toggle;
    std::string privacy;
    std::string settings;
    std::string guide;
    std::string debug;
    std::string quit;
    std::string settings_title;
    std::string guide_title;

    friend bool operator==(const MenuLabels &, const MenuLabels &) = default;
};

// An object with exactly the keys toggle, privacy, settings, guide, debug, quit, settingsTitle
// and guideTitle, all strings, or an array of exactly eight strings in that order. The error is a
// description of the first fault.
[[nodiscard]] std::expected<MenuLabels, std::string> read_menu_labels(const nlohmann::json &value);

// Main thread. Every text must hold 1 to 80 Unicode scalar values (nothing is trimmed), else
// "菜单文字无效" and nothing changes. Then sets the menu's six texts (once the tray exists), the
// titles of the open windows `settings` and `permissions`, and the stored titles for later
// openings; a text or title that cannot be set is skipped.
[[nodiscard]] std::expected<void, std::string> set_menu_labels(const deskhost::App &app,
                                                               const MenuLabels &labels);

// Main thread. Pops the tray's menu up at the pointer over the calling window. Fails with
// "菜单不可用" before the tray exists or when its lock is unusable, and with "无法打开菜单".
[[nodiscard]] std::expected<void, std::string>
show_pet_menu(const deskhost::App &app, const deskhost::Window &calling_window);

} // namespace tovikin::settings
