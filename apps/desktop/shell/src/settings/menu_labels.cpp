#include "settings/menu_labels.hpp"

#include "settings/state.hpp"
#include "json/events.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string_view>

namespace tovikin::settings {
namespace {

using Json = nlohmann::json;

constexpr std::string_view invalid_text = "菜单文字无效";
constexpr std::string_view no_menu_text = "菜单不可用";
constexpr std::string_view popup_failed_text = "无法打开菜单";

constexpr std::size_t max_label_length = 80;

struct Field {
    std::string_view key;
    std::string MenuLabels::*text;
};

// The keys in field order: the order of the array form and of the checks.
constexpr std::array<Field, 8> fields = {{
    {"toggle", &MenuLabels::toggle},
    {"privacy", &MenuLabels::privacy},
    {"settings", &MenuLabels::settings},
    {"guide", &MenuLabels::guide},
    {"debug", &MenuLabels::debug},
    {"quit", &MenuLabels::quit},
    {"settingsTitle", &MenuLabels::settings_title},
    {"guideTitle", &MenuLabels::guide_title},
}};

std::expected<void, std::string> read_text(MenuLabels &labels, const Field &field,
                                           const Json &value) {
    if (!value.is_string()) {
        return std::unexpected("invalid type: " + json::describe(value) +
                               ", expected a string for `" + std::string(field.key) + "`");
    }
    labels.*field.text = value.get<std::string>();
    return {};
}

std::expected<MenuLabels, std::string> read_object(const Json &object) {
    for (const auto &[key, value] : object.items()) {
        if (std::ranges::none_of(fields, [&](const Field &field) { return field.key == key; })) {
            std::string error = "unknown field `" + key + "`, expected one of ";
            for (const auto &field : fields) {
                error += (&field == fields.data() ? "`" : ", `") + std::string(field.key) + "`";
            }
            return std::unexpected(std::move(error));
        }
    }
    MenuLabels labels;
    for (const auto &field : fields) {
        const auto found = object.find(field.key);
        if (found == object.end()) {
            return std::unexpected("missing field `" + std::string(field.key) + "`");
        }
        if (auto read = read_text(labels, field, *found); !read) {
            return std::unexpected(std::move(read.error()));
        }
    }
    return labels;
}

std::expected<MenuLabels, std::string> read_array(const Json &array) {
    if (array.size() != fields.size()) {
        return std::unexpected("invalid length " + std::to_string(array.size()) +
                               ", expected struct MenuLabels with 8 elements");
    }
    MenuLabels labels;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (auto read = read_text(labels, fields[index], array[index]); !read) {
            return std::unexpected(std::move(read.error()));
        }
    }
    return labels;
}

// Texts are UTF-8 (the JSON reader accepts nothing else), so every byte that does not continue a
// sequence starts one Unicode scalar value.
bool valid_label(std::string_view text) {
    const auto length = std::ranges::count_if(
        text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; });
    return length >= 1 && static_cast<std::size_t>(length) <= max_label_length;
}

void retitle(const deskhost::App &app, std::string_view label, std::string_view title) {
    if (const auto window = app.get_window(label)) {
        (void)window->set_title(title);
    }
}

} // namespace

std::expected<MenuLabels, std::string> read_menu_labels(const Json &value) {
    if (value.is_object()) {
        return read_object(value);
    }
    if (value.is_array()) {
        return read_array(value);
    }
    return std::unexpected("invalid type: " + json::describe(value) +
                           ", expected struct MenuLabels");
}

std::expected<void, std::string> set_menu_labels(const deskhost::App &app,
                                                 const MenuLabels &labels) {
    if (!std::ranges::all_of(fields,
                             [&](const Field &field) { return valid_label(labels.*field.text); })) {
        return std::unexpected(std::string(invalid_text));
    }
    auto &state = app.state<SettingsState>();
    if (auto items = state.tray_items.lock(); items && (*items)->has_value()) {
        const TrayItems &menu = ***items;
        for (const auto &[item, text] : {
                 std::pair{menu.toggle_item, &labels.toggle},
                 std::pair{menu.privacy_item, &labels.privacy},
                 std::pair{menu.settings_item, &labels.settings},
                 std::pair{menu.input_guide_item, &labels.guide},
                 std::pair{menu.debug_item, &labels.debug},
                 std::pair{menu.quit_item, &labels.quit},
             }) {
            if (item != nullptr) {
                (void)item->set_text(*text);
            }
        }
    }
    retitle(app, "settings", labels.settings_title);
    retitle(app, "permissions", labels.guide_title);
    if (auto titles = state.titles.lock()) {
        (*titles)->settings_title = labels.settings_title;
        (*titles)->guide_title = labels.guide_title;
    }
    return {};
}

std::expected<void, std::string> show_pet_menu(const deskhost::App &app,
                                               const deskhost::Window &calling_window) {
    std::shared_ptr<deskhost::Menu> menu;
    if (auto items = app.state<SettingsState>().tray_items.lock(); items && (*items)->has_value()) {
        menu = (*items)->value().tray_menu;
    }
    if (menu == nullptr) {
        return std::unexpected(std::string(no_menu_text));
    }
    // Nothing stays locked while the user chooses.
    if (!menu->popup(calling_window.label())) {
        return std::unexpected(std::string(popup_failed_text));
    }
    return {};
}

} // namespace tovikin::settings
