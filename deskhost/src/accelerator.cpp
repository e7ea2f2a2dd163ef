#include "deskhost/accelerator.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace deskhost {
namespace {

#if defined(__APPLE__)
constexpr Modifiers command_or_control = Modifiers::super;
#else
constexpr Modifiers command_or_control = Modifiers::control;
#endif

struct ModifierName {
    std::string_view name;
    Modifiers flag;
};

constexpr std::array modifier_names{
    ModifierName{"commandorcontrol", command_or_control},
    ModifierName{"cmdorctrl", command_or_control},
    ModifierName{"control", Modifiers::control},
    ModifierName{"ctrl", Modifiers::control},
    ModifierName{"alt", Modifiers::alt},
    ModifierName{"option", Modifiers::alt},
    ModifierName{"shift", Modifiers::shift},
    ModifierName{"super", Modifiers::super},
    ModifierName{"command", Modifiers::super},
    ModifierName{"cmd", Modifiers::super},
    ModifierName{"meta", Modifiers::super},
};

struct KeyAlias {
    std::string_view alias;
    std::string_view canonical;
};

// Keys whose canonical name is not simply one of the generated ones below.
constexpr std::array key_names{
    KeyAlias{"plus", "Plus"},
    KeyAlias{"space", "Space"},
    KeyAlias{"tab", "Tab"},
    KeyAlias{"enter", "Enter"},
    KeyAlias{"return", "Enter"},
    KeyAlias{"escape", "Escape"},
    KeyAlias{"esc", "Escape"},
    KeyAlias{"backspace", "Backspace"},
    KeyAlias{"delete", "Delete"},
    KeyAlias{"del", "Delete"},
    KeyAlias{"insert", "Insert"},
    KeyAlias{"ins", "Insert"},
    KeyAlias{"home", "Home"},
    KeyAlias{"end", "End"},
    KeyAlias{"pageup", "PageUp"},
    KeyAlias{"pagedown", "PageDown"},
    KeyAlias{"up", "Up"},
    KeyAlias{"down", "Down"},
    KeyAlias{"left", "Left"},
    KeyAlias{"right", "Right"},
    KeyAlias{"capslock", "CapsLock"},
    KeyAlias{"numlock", "NumLock"},
    KeyAlias{"scrolllock", "ScrollLock"},
    KeyAlias{"printscreen", "PrintScreen"},
    KeyAlias{"numdecimal", "NumDecimal"},
    KeyAlias{"numadd", "NumAdd"},
    KeyAlias{"numsubtract", "NumSubtract"},
    KeyAlias{"nummultiply", "NumMultiply"},
    KeyAlias{"numdivide", "NumDivide"},
    KeyAlias{"volumeup", "VolumeUp"},
    KeyAlias{"volumedown", "VolumeDown"},
    KeyAlias{"volumemute", "VolumeMute"},
    KeyAlias{"medianexttrack", "MediaNextTrack"},
    KeyAlias{"mediaprevioustrack", "MediaPreviousTrack"},
    KeyAlias{"mediastop", "MediaStop"},
    KeyAlias{"mediaplaypause", "MediaPlayPause"},
};

constexpr std::string_view punctuation_keys = "-=[]\\;',./`";

[[nodiscard]] char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] std::string lowercase(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), lower);
    return result;
}

[[nodiscard]] std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

[[nodiscard]] std::optional<Modifiers> modifier_named(std::string_view lowered) {
    const auto *found = std::ranges::find(modifier_names, lowered, &ModifierName::name);
    if (found == modifier_names.end()) {
        return std::nullopt;
    }
    return found->flag;
}

// A number from `low` to `high` written without sign or leading zero, or nothing.
[[nodiscard]] std::optional<int> small_number(std::string_view digits, int low, int high) {
    if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) {
        return std::nullopt;
    }
    int value = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        value = value * 10 + (digit - '0');
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

[[nodiscard]] std::optional<std::string> key_named(std::string_view lowered) {
    if (lowered.size() == 1) {
        const char c = lowered[0];
        if (c >= 'a' && c <= 'z') {
            return std::string(1, static_cast<char>(c - 'a' + 'A'));
        }
        if ((c >= '0' && c <= '9') || punctuation_keys.find(c) != std::string_view::npos) {
            return std::string(1, c);
        }
        return std::nullopt;
    }
    if (lowered.starts_with('f')) {
        if (const auto number = small_number(lowered.substr(1), 1, 24)) {
            return "F" + std::to_string(*number);
        }
    }
    if (lowered.starts_with("num")) {
        if (const auto number = small_number(lowered.substr(3), 0, 9)) {
            return "Num" + std::to_string(*number);
        }
    }
    const auto *found = std::ranges::find(key_names, lowered, &KeyAlias::alias);
    if (found == key_names.end()) {
        return std::nullopt;
    }
    return std::string(found->canonical);
}

[[nodiscard]] std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

} // namespace

std::expected<Accelerator, std::string> Accelerator::parse(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto plus = text.find('+', start);
        parts.push_back(trim(text.substr(start, plus - start)));
        if (plus == std::string_view::npos) {
            break;
        }
        start = plus + 1;
    }
    const auto where = " in accelerator " + quoted(text);
    Accelerator accelerator;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const auto part = parts[index];
        if (part.empty()) {
            return std::unexpected(text.empty() ? std::string("empty accelerator")
                                                : "empty name" + where);
        }
        const auto lowered = lowercase(part);
        const bool last = index + 1 == parts.size();
        if (const auto modifier = modifier_named(lowered)) {
            if (last) {
                return std::unexpected("no key after the modifiers" + where);
            }
            if (has_modifier(accelerator.modifiers, *modifier)) {
                return std::unexpected("modifier " + quoted(part) + " repeated" + where);
            }
            accelerator.modifiers = accelerator.modifiers | *modifier;
            continue;
        }
        auto key = key_named(lowered);
        if (!key) {
            return std::unexpected("unknown key " + quoted(part) + where);
        }
        if (!last) {
            return std::unexpected("key " + quoted(part) + " must come last" + where);
        }
        accelerator.key = std::move(*key);
    }
    return accelerator;
}

std::string Accelerator::to_string() const {
    std::string text;
    constexpr std::array order{
        ModifierName{"Control", Modifiers::control},
        ModifierName{"Alt", Modifiers::alt},
        ModifierName{"Shift", Modifiers::shift},
        ModifierName{"Super", Modifiers::super},
    };
    for (const auto &[name, flag] : order) {
        if (has_modifier(modifiers, flag)) {
            text.append(name).push_back('+');
        }
    }
    return text + key;
}

} // namespace deskhost
