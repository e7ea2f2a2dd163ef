#include "tray/tray.hpp"

#include "assets.hpp"
#include "input/commands.hpp"
#include "settings/settings_window.hpp"
#include "settings/state.hpp"
#include "settings/store.hpp"

#include <iostream>
#include <vector>

namespace tovikin::tray {
namespace {

using deskhost::MenuItem;

constexpr std::string_view unusable_text = "设置不可用";
constexpr std::string_view toggle_failed_prefix = "无法切换桌宠显示：";

// Stores `value` in a locked field of the shared state; a poisoned lock fails.
template <class T, class Value>
std::expected<void, std::string> store(Guarded<T> &field, Value value) {
    auto held = field.lock();
    if (!held) {
        return std::unexpected(std::string(unusable_text));
    }
    **held = std::move(value);
    return {};
}

// Shows a hidden pet or hides a visible one, without asking for the focus.
void toggle_pet(const deskhost::App &app) {
    const auto pet = app.get_window("pet");
    if (!pet) {
        return;
    }
    const auto visible = pet->is_visible();
    std::expected<void, std::string> done;
    if (!visible) {
        done = std::unexpected(visible.error());
    } else {
        done = *visible ? pet->hide() : pet->show();
    }
    if (!done) {
        std::cerr << std::string(toggle_failed_prefix) + done.error() + "\n" << std::flush;
    }
}

// The click has flipped the mark already, so it holds the new state.
void toggle_debug(const deskhost::App &app, const std::shared_ptr<MenuItem> &debug_item) {
    const bool on = debug_item == nullptr || debug_item->is_checked().value_or(true);
    if (debug_item != nullptr) {
        (void)debug_item->set_checked(on);
    }
    (void)app.emit_to("pet", "debug:state", on);
}

// The handle of the "debug" item; null before the tray is built or when the menu is unusable.
std::shared_ptr<MenuItem> debug_item_of(const deskhost::App &app) {
    if (auto items = app.state<settings::SettingsState>().tray_items.lock(); items && **items) {
        return (**items)->debug_item;
    }
    return nullptr;
}

} // namespace

std::expected<void, std::string> setup(const deskhost::App &app) {
    auto &menus = app.menus();
    auto toggle = menus.create_item("toggle", "显示 / 隐藏Tovikin");
    if (!toggle) {
        return std::unexpected(toggle.error());
    }
    auto quit = menus.create_item("quit", "退出Tovikin");
    if (!quit) {
        return std::unexpected(quit.error());
    }
    auto input_guide = menus.create_item("input-guide", "键盘监听与权限说明");
    if (!input_guide) {
        return std::unexpected(input_guide.error());
    }
    auto debug = menus.create_check_item("debug", "调试：显示状态名", false);
    if (!debug) {
        return std::unexpected(debug.error());
    }
    const auto view = settings::get_preferences(app);
    if (!view) {
        return std::unexpected(view.error());
    }
    auto privacy = menus.create_check_item("privacy", "隐私模式", view->preferences.privacy_mode);
    if (!privacy) {
        return std::unexpected(privacy.error());
    }
    auto &state = app.state<settings::SettingsState>();
    if (auto stored = store(state.privacy_item, *privacy); !stored) {
        return stored;
    }
    auto settings_item = menus.create_item("settings", "设置…");
    if (!settings_item) {
        return std::unexpected(settings_item.error());
    }
    auto menu = menus.create_menu({*toggle, *privacy, *settings_item, *input_guide, *debug, *quit});
    if (!menu) {
        return std::unexpected(menu.error());
    }
    if (auto stored = store(state.tray_items,
                            settings::TrayItems{
                                .toggle_item = *toggle,
                                .settings_item = *settings_item,
                                .input_guide_item = *input_guide,
                                .quit_item = *quit,
                                .debug_item = *debug,
                                .privacy_item = *privacy,
                                .tray_menu = *menu,
                            });
        !stored) {
        return stored;
    }
    const auto png = assets::embedded().tray_icon_png;
    auto icon = app.tray().create({
        .id = std::string(settings::tray_icon_id),
        .png = std::vector<std::uint8_t>(png.begin(), png.end()),
        .tooltip = std::string(settings::tray_tooltip(false)),
        .menu = *menu,
    });
    if (!icon) {
        return std::unexpected(icon.error());
    }
    return {};
}

void on_tray_menu(const deskhost::App &app, const deskhost::MenuEvent &event,
                  const std::shared_ptr<MenuItem> &debug_item) {
    const std::string_view id = event.id;
    if (id == "quit") {
        app.exit(0);
    } else if (id == "toggle") {
        toggle_pet(app);
    } else if (id == "debug") {
        toggle_debug(app, debug_item);
    } else if (id == "privacy") {
        app.spawn([app] { settings::toggle_privacy(app); });
    } else if (id == "settings") {
        app.spawn([app] { show_settings_task(app); });
    } else if (id == "input-guide") {
        app.spawn([app] { show_input_guide_task(app); });
    }
}

void on_menu_event(const deskhost::App &app, const deskhost::MenuEvent &event) {
    on_tray_menu(app, event, debug_item_of(app));
}

void send_debug_state(const deskhost::App &app) {
    const auto debug_item = debug_item_of(app);
    if (debug_item == nullptr) {
        return;
    }
    if (const auto on = debug_item->is_checked()) {
        (void)app.emit_to("pet", "debug:state", *on);
    }
}

void show_settings_task(const deskhost::App &app) { (void)settings::show_settings(app); }

void show_input_guide_task(const deskhost::App &app) { (void)input::show_input_guide(app); }

} // namespace tovikin::tray
