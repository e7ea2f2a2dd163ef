#include "json/events.hpp"

#include <cmath>
#include <cstddef>
#include <limits>
#include <map>

namespace tovikin::json {
namespace {

using Json = nlohmann::json;

// The parser's message without its "[json.exception.…] " prefix.
std::string parse_message(const Json::exception &error) {
    std::string_view text = error.what();
    if (const auto end = text.find("] "); text.starts_with('[') && end != std::string_view::npos) {
        text.remove_prefix(end + 2);
    }
    return std::string(text);
}

// The parser's code for a number it cannot hold in a 64-bit float.
constexpr int number_overflow = 406;

// Where a number beyond the 64-bit float range stands in the text.
struct Overflow {
    std::size_t offset;
    std::size_t length;
    bool negative;
};

// Hands the parser's events on, counting floating point numbers so that those the parser could
// not hold (replaced by a finite stand-in for this pass) arrive as infinities.
class Forward final : public nlohmann::json_sax<Json> {
  public:
    Forward(Events &events, const std::map<std::size_t, bool> &infinities)
        : m_events(events), m_infinities(infinities) {}

    bool null() override { return pass(m_events.scalar(Json(nullptr))); }
    bool boolean(bool value) override { return pass(m_events.scalar(Json(value))); }
    bool number_integer(number_integer_t value) override {
        return pass(m_events.scalar(Json(value)));
    }
    bool number_unsigned(number_unsigned_t value) override {
        return pass(m_events.scalar(Json(value)));
    }
    bool number_float(number_float_t value, const string_t &) override {
        if (const auto found = m_infinities.find(m_floats++); found != m_infinities.end()) {
            value = found->second ? -std::numeric_limits<double>::infinity()
                                  : std::numeric_limits<double>::infinity();
        }
        return pass(m_events.scalar(Json(value)));
    }
    bool string(string_t &value) override { return pass(m_events.scalar(Json(std::move(value)))); }
    bool binary(binary_t &value) override { return pass(m_events.scalar(Json::binary(value))); }
    bool start_object(std::size_t) override { return pass(m_events.start_object()); }
    bool key(string_t &key) override { return pass(m_events.key(key)); }
    bool end_object() override { return pass(m_events.end_object()); }
    bool start_array(std::size_t) override { return pass(m_events.start_array()); }
    bool end_array() override { return pass(m_events.end_array()); }

    bool parse_error(std::size_t position, const std::string &token,
                     const nlohmann::detail::exception &error) override {
        // The position is just past the number, whose text is the last token.
        if (error.id == number_overflow && token.size() <= position) {
            m_overflow = Overflow{position - token.size(), token.size(), token.starts_with('-')};
            m_floats_before_overflow = m_floats;
        } else {
            m_error = parse_message(error);
        }
        return false;
    }

    [[nodiscard]] const std::optional<std::string> &error() const { return m_error; }
    [[nodiscard]] const std::optional<Overflow> &overflow() const { return m_overflow; }
    [[nodiscard]] std::size_t floats_before_overflow() const { return m_floats_before_overflow; }

  private:
    bool pass(Step step) {
        if (!step) {
            m_error = std::move(step.error());
            return false;
        }
        return true;
    }

    Events &m_events;
    const std::map<std::size_t, bool> &m_infinities;
    std::size_t m_floats = 0;
    std::size_t m_floats_before_overflow = 0;
    std::optional<std::string> m_error;
    std::optional<Overflow> m_overflow;
};

Step walk(const Json &value, Events &events) {
    if (value.is_object()) {
        if (auto step = events.start_object(); !step) {
            return step;
        }
        for (const auto &[key, member] : value.items()) {
            if (auto step = events.key(key); !step) {
                return step;
            }
            if (auto step = walk(member, events); !step) {
                return step;
            }
        }
        return events.end_object();
    }
    if (value.is_array()) {
        if (auto step = events.start_array(); !step) {
            return step;
        }
        for (const auto &element : value) {
            if (auto step = walk(element, events); !step) {
                return step;
            }
        }
        return events.end_array();
    }
    return events.scalar(value);
}

} // namespace

Step read_text(std::string_view text, const std::function<Events &()> &fresh) {
    // The parser would skip a byte-order mark on its own; the program's files have none.
    if (text.starts_with("\xEF\xBB\xBF")) {
        return std::unexpected("a byte-order mark precedes the JSON value");
    }
    // The parser takes a NUL byte for the end of the input and would ignore what follows it; no
    // valid JSON text holds one.
    if (text.find('\0') != std::string_view::npos) {
        return std::unexpected("a NUL byte in the JSON text");
    }
    // The parser refuses a number it cannot hold in a 64-bit float. Each one the reading reaches
    // is replaced, in a copy of the text, by a zero of the same length (its position and those of
    // all later tokens stay), and the pass that follows delivers it as an infinity.
    std::string substituted;
    std::string_view current = text;
    std::map<std::size_t, bool> infinities;
    for (;;) {
        Forward forward(fresh(), infinities);
        Json::sax_parse(current.begin(), current.end(), &forward);
        if (forward.error()) {
            return std::unexpected(*forward.error());
        }
        const auto &overflow = forward.overflow();
        if (!overflow) {
            return {};
        }
        if (substituted.empty()) {
            substituted = std::string(text);
            current = substituted;
        }
        // "0e0…": a valid JSON number of any length from three characters on, and every number
        // the parser refuses is longer than "1e309".
        substituted.replace(overflow->offset, overflow->length, overflow->length, '0');
        substituted[overflow->offset + 1] = 'e';
        infinities.emplace(forward.floats_before_overflow(), overflow->negative);
    }
}

Step read_value(const nlohmann::json &value, Events &events) { return walk(value, events); }

std::string describe(const nlohmann::json &value) {
    const auto text = [&] { return value.dump(-1, ' ', false, Json::error_handler_t::replace); };
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "boolean `" + text() + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "integer `" + text() + "`";
    case Json::value_t::number_float:
        if (const double number = value.get<double>(); std::isinf(number)) {
            return number < 0 ? "floating point `-inf`" : "floating point `inf`";
        }
        return "floating point `" + text() + "`";
    case Json::value_t::string:
        return "string " + text();
    case Json::value_t::array:
        return "array";
    case Json::value_t::object:
        return "object";
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    return "value";
}

} // namespace tovikin::json
