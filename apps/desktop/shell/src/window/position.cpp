#include "window/position.hpp"

#include "files/small_file.hpp"
#include "json/events.hpp"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>

namespace tovikin::window {
namespace {

using Json = nlohmann::json;

constexpr std::array<std::string_view, 2> coordinate_keys = {"x", "y"};

std::expected<std::int32_t, std::string> read_coordinate(const Json &value, std::string_view key) {
    constexpr auto expected = ", expected a 32-bit signed integer for `";
    if (!value.is_number_integer()) {
        return std::unexpected("invalid type: " + json::describe(value) + expected +
                               std::string(key) + "`");
    }
    // A parsed integer is signed or unsigned 64-bit; compare each in its own type.
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    const bool in_range =
        value.is_number_unsigned()
            ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(high)
            : value.get<std::int64_t>() >= low && value.get<std::int64_t>() <= high;
    if (!in_range) {
        return std::unexpected("invalid value: " + json::describe(value) + expected +
                               std::string(key) + "`");
    }
    return static_cast<std::int32_t>(value.get<std::int64_t>());
}

// Takes the two coordinates from the value's events; everything inside a skipped member passes
// by, only its nesting being counted.
class PositionReader final : public json::Events {
  public:
    [[nodiscard]] json::Step scalar(const Json &value) override {
        if (m_depth == 0) {
            return top_level_error(value);
        }
        if (m_depth > 1) {
            return {};
        }
        const auto target = next_target();
        if (!target) {
            return std::unexpected(target.error());
        }
        if (!*target) {
            return {};
        }
        auto coordinate = read_coordinate(value, coordinate_keys[**target]);
        if (!coordinate) {
            return std::unexpected(std::move(coordinate.error()));
        }
        m_values[**target] = *coordinate;
        return {};
    }

    [[nodiscard]] json::Step start_object() override { return open(Json::object(), Form::object); }
    [[nodiscard]] json::Step start_array() override { return open(Json::array(), Form::array); }

    [[nodiscard]] json::Step key(const std::string &key) override {
        if (m_depth != 1) {
            return {};
        }
        m_member.reset();
        for (std::size_t index = 0; index < coordinate_keys.size(); ++index) {
            if (key == coordinate_keys[index]) {
                if (m_seen[index]) {
                    return std::unexpected("duplicate field `" + key + "`");
                }
                m_seen[index] = true;
                m_member = index;
            }
        }
        return {};
    }

    [[nodiscard]] json::Step end_object() override {
        if (--m_depth > 0) {
            return {};
        }
        for (std::size_t index = 0; index < coordinate_keys.size(); ++index) {
            if (!m_seen[index]) {
                return std::unexpected("missing field `" + std::string(coordinate_keys[index]) +
                                       "`");
            }
        }
        return {};
    }

    [[nodiscard]] json::Step end_array() override {
        if (--m_depth > 0) {
            return {};
        }
        if (m_elements != coordinate_keys.size()) {
            return std::unexpected("invalid length " + std::to_string(m_elements) +
                                   ", expected struct Position with 2 elements");
        }
        return {};
    }

    [[nodiscard]] Position position() const { return {m_values[0], m_values[1]}; }

  private:
    enum class Form { object, array };

    static json::Step top_level_error(const Json &value) {
        return std::unexpected("invalid type: " + json::describe(value) +
                               ", expected struct Position");
    }

    // Which coordinate the value now starting inside the record fills: none for a skipped
    // member, an error for an array element past the second.
    std::expected<std::optional<std::size_t>, std::string> next_target() {
        if (m_form == Form::object) {
            return m_member;
        }
        if (m_elements == coordinate_keys.size()) {
            return std::unexpected("invalid length: more than 2 elements, expected struct "
                                   "Position with 2 elements");
        }
        return m_elements++;
    }

    json::Step open(const Json &kind, Form form) {
        if (m_depth == 0) {
            m_form = form;
        } else if (m_depth == 1) {
            const auto target = next_target();
            if (!target) {
                return std::unexpected(target.error());
            }
            if (*target) {
                return std::unexpected(read_coordinate(kind, coordinate_keys[**target]).error());
            }
        }
        ++m_depth;
        return {};
    }

    int m_depth = 0;
    Form m_form = Form::object;
    std::optional<std::size_t> m_member;
    std::size_t m_elements = 0;
    std::array<bool, 2> m_seen{};
    std::array<std::int32_t, 2> m_values{};
};

} // namespace

std::expected<Position, std::string> parse_position(std::string_view text) {
    const auto reader = json::read_text<PositionReader>(text);
    if (!reader) {
        return std::unexpected(reader.error());
    }
    return reader->position();
}

std::string write_position(Position position) {
    return "{\"x\":" + std::to_string(position.x) + ",\"y\":" + std::to_string(position.y) + "}";
}

std::optional<Position> read_position_file(const std::filesystem::path &path) {
    const auto bytes = files::read_small_file(path, max_position_file_size);
    if (!bytes) {
        return std::nullopt;
    }
    const auto position = parse_position(*bytes);
    if (!position) {
        return std::nullopt;
    }
    return *position;
}

} // namespace tovikin::window
