#include "settings/preferences_json.hpp"

#include "json/events.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace tovikin::settings {
namespace {

using Json = nlohmann::json;

constexpr std::size_t field_count = preference_keys.size();

template <class T> using Read = std::expected<T, std::string>;

std::string field_error(std::string_view problem, const Json &value, std::string_view expected,
                        std::string_view key) {
    return std::string(problem) + ": " + json::describe(value) + ", expected " +
           std::string(expected) + " for `" + std::string(key) + "`";
}

Read<bool> read_flag(const Json &value, std::string_view key) {
    if (!value.is_boolean()) {
        return std::unexpected(field_error("invalid type", value, "a boolean", key));
    }
    return value.get<bool>();
}

Read<std::string> read_text(const Json &value, std::string_view key) {
    if (!value.is_string()) {
        return std::unexpected(field_error("invalid type", value, "a string", key));
    }
    return value.get<std::string>();
}

// Only a JSON integer counts: 5.0 and 5e0 are numbers with a fraction or exponent part and are
// refused even when whole. An integer out of range is refused too, never clamped.
Read<std::uint64_t> read_whole(const Json &value, std::string_view key, std::uint64_t max,
                               std::string_view expected) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= max) {
            return number;
        }
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= 0 && static_cast<std::uint64_t>(number) <= max) {
            return static_cast<std::uint64_t>(number);
        }
    } else {
        return std::unexpected(field_error("invalid type", value, expected, key));
    }
    return std::unexpected(field_error("invalid value", value, expected, key));
}

// Rounds to the nearest 32-bit float as IEEE arithmetic does, a magnitude beyond the float range
// becoming an infinity, without the undefined behaviour of an out-of-range conversion.
float nearest_float(double number) {
    constexpr double largest = std::numeric_limits<float>::max();
    // Halfway between the largest float and the next power of two: from here on a value rounds
    // to infinity (the largest float's last bit is odd, so the tie goes to infinity).
    constexpr double overflow = 0x1.ffffffp127;
    if (std::abs(number) <= largest) {
        return static_cast<float>(number);
    }
    const float magnitude =
        std::abs(number) >= overflow ? std::numeric_limits<float>::infinity() : largest;
    return std::signbit(number) ? -magnitude : magnitude;
}

Read<float> read_scale(const Json &value, std::string_view key) {
    if (!value.is_number()) {
        return std::unexpected(field_error("invalid type", value, "a number", key));
    }
    return nearest_float(value.get<double>());
}

template <class Field, class Value>
std::expected<void, std::string> assign(Field &field, Read<Value> read) {
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    field = static_cast<Field>(std::move(*read));
    return {};
}

std::expected<void, std::string> read_field(Preferences &preferences, std::size_t index,
                                            const Json &value) {
    const std::string_view key = preference_keys[index];
    switch (index) {
    case 0:
        return assign(preferences.privacy_mode, read_flag(value, key));
    case 1:
        return assign(preferences.show_keyboard, read_flag(value, key));
    case 2:
        return assign(preferences.show_mouse, read_flag(value, key));
    case 3:
        return assign(preferences.highlight_consent, read_flag(value, key));
    case 4:
        return assign(preferences.notice_seen, read_flag(value, key));
    case 5:
        return assign(preferences.privacy_shortcut, read_text(value, key));
    case 6:
        return assign(preferences.coat,
                      read_whole(value, key, std::numeric_limits<std::uint8_t>::max(),
                                 "an integer from 0 to 255"));
    case 7:
        return assign(preferences.coat_id, read_text(value, key));
    case 8:
        return assign(preferences.scale, read_scale(value, key));
    case 9:
        return assign(preferences.sleep_minutes,
                      read_whole(value, key, std::numeric_limits<std::uint32_t>::max(),
                                 "an integer from 0 to 4294967295"));
    case 10:
        return assign(preferences.language, read_text(value, key));
    default:
        return assign(preferences.left_handed_mouse, read_flag(value, key));
    }
}

std::string unknown_key_error(std::string_view key) {
    std::string text = "unknown field `" + std::string(key) + "`, expected one of ";
    for (std::size_t i = 0; i < field_count; ++i) {
        text += (i == 0 ? "`" : ", `") + std::string(preference_keys[i]) + "`";
    }
    return text;
}

std::string duplicate_key_error(std::string_view key) {
    return "duplicate field `" + std::string(key) + "`";
}

// Reads the record from the value's events as they come, so that the first fault in the text is
// the one reported.
class PreferencesReader final : public json::Events {
  public:
    [[nodiscard]] json::Step scalar(const Json &value) override {
        if (m_depth == 0) {
            return top_level_error(value);
        }
        return field_value(value);
    }

    [[nodiscard]] json::Step start_object() override { return open(Json::object(), Form::object); }
    [[nodiscard]] json::Step start_array() override { return open(Json::array(), Form::array); }

    [[nodiscard]] json::Step key(const std::string &key) override {
        const auto *const found = std::ranges::find(preference_keys, key);
        if (found == preference_keys.end()) {
            return std::unexpected(unknown_key_error(key));
        }
        const auto index = static_cast<std::size_t>(found - preference_keys.begin());
        if (m_seen[index]) {
            return std::unexpected(duplicate_key_error(key));
        }
        m_seen[index] = true;
        m_next_field = index;
        return {};
    }

    // Fields hold no containers, so only the record itself ends here.
    [[nodiscard]] json::Step end_object() override { return close(); }
    [[nodiscard]] json::Step end_array() override { return close(); }

    [[nodiscard]] const Preferences &record() const { return m_record; }

  private:
    enum class Form { object, array };

    static json::Step top_level_error(const Json &value) {
        return std::unexpected("invalid type: " + json::describe(value) +
                               ", expected struct Preferences");
    }

    json::Step open(const Json &kind, Form form) {
        if (m_depth == 0) {
            m_depth = 1;
            m_form = form;
            return {};
        }
        // No field takes a container.
        return field_value(kind);
    }

    json::Step close() {
        m_depth = 0;
        return {};
    }

    json::Step field_value(const Json &value) {
        if (m_form == Form::array) {
            if (m_next_field == field_count) {
                return std::unexpected(
                    "invalid length: more than 12 elements, expected struct Preferences with at "
                    "most 12 elements");
            }
            return read_field(m_record, m_next_field++, value);
        }
        return read_field(m_record, m_next_field, value);
    }

    Preferences m_record;
    int m_depth = 0;
    Form m_form = Form::object;
    std::size_t m_next_field = 0;
    std::array<bool, field_count> m_seen{};
};

void append_text(std::string &out, std::string_view text) {
    constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void append_flag(std::string &out, bool flag) { out += flag ? "true" : "false"; }

// The value of field `index` in its JSON form.
void append_value(std::string &out, const Preferences &preferences, std::size_t index) {
    switch (index) {
    case 0:
        return append_flag(out, preferences.privacy_mode);
    case 1:
        return append_flag(out, preferences.show_keyboard);
    case 2:
        return append_flag(out, preferences.show_mouse);
    case 3:
        return append_flag(out, preferences.highlight_consent);
    case 4:
        return append_flag(out, preferences.notice_seen);
    case 5:
        return append_text(out, preferences.privacy_shortcut);
    case 6:
        out += std::to_string(preferences.coat);
        return;
    case 7:
        return append_text(out, preferences.coat_id);
    case 8:
        out += scale_text(preferences.scale);
        return;
    case 9:
        out += std::to_string(preferences.sleep_minutes);
        return;
    case 10:
        return append_text(out, preferences.language);
    default:
        return append_flag(out, preferences.left_handed_mouse);
    }
}

enum class Layout { Compact, Pretty };

std::string write(const Preferences &preferences, Layout layout) {
    std::string out = "{";
    for (std::size_t index = 0; index < field_count; ++index) {
        if (index > 0) {
            out += ',';
        }
        if (layout == Layout::Pretty) {
            out += "\n  ";
        }
        append_text(out, preference_keys[index]);
        out += layout == Layout::Pretty ? ": " : ":";
        append_value(out, preferences, index);
    }
    if (layout == Layout::Pretty) {
        out += '\n';
    }
    out += '}';
    return out;
}

} // namespace

std::expected<Preferences, std::string> read_preferences(const nlohmann::json &value) {
    PreferencesReader reader;
    if (auto read = json::read_value(value, reader); !read) {
        return std::unexpected(std::move(read.error()));
    }
    return reader.record();
}

std::expected<Preferences, std::string> parse_preferences(std::string_view text) {
    auto reader = json::read_text<PreferencesReader>(text);
    if (!reader) {
        return std::unexpected(std::move(reader.error()));
    }
    return reader->record();
}

std::string write_compact(const Preferences &preferences) {
    return write(preferences, Layout::Compact);
}

std::string write_pretty(const Preferences &preferences) {
    return write(preferences, Layout::Pretty);
}

std::string scale_text(float scale) {
    if (!std::isfinite(scale)) {
        return "null";
    }
    // Fixed notation keeps the shortest digits that read back as the same float while never
    // switching to an exponent; the widest finite float needs 39 digits before the point and
    // the smallest 45 after it.
    char buffer[64];
    const auto written =
        std::to_chars(std::begin(buffer), std::end(buffer), scale, std::chars_format::fixed);
    std::string text(std::begin(buffer), written.ptr);
    if (text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace tovikin::settings
