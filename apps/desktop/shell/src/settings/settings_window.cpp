#include "settings/settings_window.hpp"

#include "settings/state.hpp"

#include <string_view>

namespace tovikin::settings {
namespace {

constexpr std::string_view open_failed_text = "无法打开设置";
constexpr std::string_view close_failed_text = "无法关闭设置";

// The framed, resizable window of the host's defaults, shown and focused when it is built.
deskhost::WindowConfig settings_window(std::string title) {
    deskhost::WindowConfig config;
    config.label = "settings";
    config.url = "index.html?view=settings";
    config.title = std::move(title);
    config.width = 560.0;
    config.height = 700.0;
    return config;
}

} // namespace

std::expected<void, std::string> show_settings(const deskhost::App &app) {
    if (const auto window = app.get_window("settings")) {
        if (!window->post_show() || !window->post_set_focus()) {
            return std::unexpected(std::string(open_failed_text));
        }
        return {};
    }
    std::string title;
    if (auto titles = app.state<SettingsState>().titles.lock()) {
        title = (*titles)->settings_title;
    }
    // Two concurrent calls may both find no window; the host then refuses the second build.
    if (!app.create_window(settings_window(std::move(title)))) {
        return std::unexpected(std::string(open_failed_text));
    }
    return {};
}

std::expected<void, std::string> dismiss_settings(const deskhost::App &app) {
    const auto window = app.get_window("settings");
    if (window && !window->post_close()) {
        return std::unexpected(std::string(close_failed_text));
    }
    return {};
}

} // namespace tovikin::settings
