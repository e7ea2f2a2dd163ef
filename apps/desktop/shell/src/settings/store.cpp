#include "settings/store.hpp"

#include "input/controller.hpp"
#include "settings/preferences_file.hpp"
#include "settings/preferences_json.hpp"
#include "settings/settings_window.hpp"
#include "settings/state.hpp"

#include <deskhost/accelerator.hpp>

#include <filesystem>
#include <system_error>

namespace tovikin::settings {
namespace {

constexpr std::string_view unusable_text = "设置不可用";
constexpr std::string_view format_text = "快捷键格式无效，例如 CommandOrControl+Alt+P";
constexpr std::string_view register_text = "快捷键无法注册：组合可能被占用。原快捷键保持不变。";
constexpr std::string_view save_text = "设置保存失败，请检查本机存储权限";

// The longest shortcut text an apply accepts, in bytes.
constexpr std::size_t max_shortcut_bytes = 64;
// The pet window's size at `scale` 1.0, in logical pixels.
constexpr double pet_width = 400.0;
constexpr double pet_height = 340.0;

template <class T> std::expected<T, std::string> unusable() {
    return std::unexpected(std::string(unusable_text));
}

Guarded<input_model::Current> &current_of(const deskhost::App &app) {
    return *app.state<input::InputController>().current;
}

// Registering and releasing wait for the main thread when called from elsewhere.
bool register_shortcut(const deskhost::App &app, std::string_view text) {
    const auto shortcuts = app.shortcuts();
    return shortcuts != nullptr && shortcuts->register_shortcut(text).has_value();
}

void release_shortcut(const deskhost::App &app, std::string_view text) {
    // The old text may never have registered; its release is allowed to fail.
    if (const auto shortcuts = app.shortcuts()) {
        (void)shortcuts->unregister_shortcut(text);
    }
}

// Replaces the record in force; false when `Current` is unusable.
bool put_in_force(const deskhost::App &app, const Preferences &preferences) {
    auto current = current_of(app).lock();
    if (!current) {
        return false;
    }
    (*current)->apply_settings(preferences);
    return true;
}

// Every update after the hand-over is cosmetic: a failure leaves only that update missing.
void announce(const deskhost::App &app, SettingsState &state, const Preferences &preferences) {
    // Handed over as written, the fields in their order.
    const auto payload = deskhost::JsonText::from(write_compact(preferences));
    (void)app.emit_to("pet", "props:clear", nullptr);
    if (payload) {
        (void)app.emit_to("pet", "preferences:changed", *payload);
        (void)app.emit_to("settings", "preferences:changed", *payload);
    }
    if (auto item = state.privacy_item.lock(); item && **item != nullptr) {
        (void)(**item)->set_checked(preferences.privacy_mode);
    }
    if (const auto icon = app.tray().find(tray_icon_id)) {
        (void)icon->set_tooltip(tray_tooltip(preferences.privacy_mode));
    }
    resize(app, preferences);
}

} // namespace

std::string write_json(const View &view) {
    return R"({"preferences":)" + write_compact(view.preferences) + R"(,"shortcutAvailable":)" +
           (view.shortcut_available ? "true" : "false") + "}";
}

std::string_view tray_tooltip(bool privacy_mode) {
    return privacy_mode ? "Tovikin · 隐私模式" : "Tovikin";
}

std::expected<void, std::string> setup(const deskhost::App &app) {
    auto &state = app.state<SettingsState>();
    const auto folder = app.app_local_data_dir();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error) {
        return std::unexpected("cannot create the data folder " + folder->string() + ": " +
                               error.message());
    }
    const auto path = *folder / preferences_file_name;
    const Preferences preferences = tidy(read_preferences_file(path));
    if (auto held = state.prefs_path.lock()) {
        **held = path;
    } else {
        return unusable<void>();
    }
    if (!put_in_force(app, preferences)) {
        return unusable<void>();
    }
    // A stored shortcut that does not register stays unregistered until an apply changes it.
    state.shortcut_registered =
        state.shortcut_ready && register_shortcut(app, preferences.privacy_shortcut);
    resize(app, preferences, Sizing::at_once);
    return {};
}

std::expected<View, std::string> apply(const deskhost::App &app, Preferences preferences) {
    auto &state = app.state<SettingsState>();
    preferences = tidy(std::move(preferences));
    if (preferences.privacy_shortcut.size() > max_shortcut_bytes ||
        !deskhost::Accelerator::parse(preferences.privacy_shortcut)) {
        return std::unexpected(std::string(format_text));
    }

    auto path = state.prefs_path.lock();
    if (!path) {
        return unusable<View>();
    }
    Preferences old;
    if (auto current = current_of(app).lock()) {
        old = (*current)->preferences;
    } else {
        return unusable<View>();
    }

    // Another text for the same combination is a change too; registering it is then refused
    // while the old text still holds the combination, and nothing changes.
    const bool changed = preferences.privacy_shortcut != old.privacy_shortcut;
    const bool reregister = changed && state.shortcut_ready;
    if (reregister && !register_shortcut(app, preferences.privacy_shortcut)) {
        return std::unexpected(std::string(register_text));
    }
    if (!save_preferences_file(**path, preferences)) {
        if (reregister) {
            release_shortcut(app, preferences.privacy_shortcut);
        }
        return std::unexpected(std::string(save_text));
    }
    if (reregister) {
        release_shortcut(app, old.privacy_shortcut);
        state.shortcut_registered = true;
    }

    if (!put_in_force(app, preferences)) {
        return unusable<View>();
    }
    announce(app, state, preferences);
    return get_preferences(app);
}

std::expected<View, std::string> set_preferences(const deskhost::App &app,
                                                 Preferences preferences) {
    return apply(app, std::move(preferences));
}

std::expected<View, std::string> get_preferences(const deskhost::App &app) {
    const auto &state = app.state<SettingsState>();
    View view;
    if (auto current = current_of(app).lock()) {
        view.preferences = (*current)->preferences;
    } else {
        return unusable<View>();
    }
    view.shortcut_available = state.shortcut_ready && state.shortcut_registered;
    return view;
}

void resize(const deskhost::App &app, const Preferences &preferences, Sizing sizing) {
    const auto pet = app.get_window("pet");
    if (!pet) {
        return;
    }
    const double scale = tidy(preferences).scale;
    const deskhost::LogicalSize size{pet_width * scale, pet_height * scale};
    (void)(sizing == Sizing::at_once ? pet->set_size(size) : pet->post_set_size(size));
}

void toggle_privacy(const deskhost::App &app) {
    auto view = get_preferences(app);
    if (!view) {
        return;
    }
    view->preferences.privacy_mode = !view->preferences.privacy_mode;
    if (!apply(app, std::move(view->preferences))) {
        (void)show_settings(app);
    }
}

} // namespace tovikin::settings
