#pragma once
// A JSON value on its way to a page as text. The page reads the text as it stands, so an object's
// members arrive in the order the text lists them; a value handed over as nlohmann::json is
// written with its object keys sorted.

#include <nlohmann/json.hpp>

#include <expected>
#include <string>

namespace deskhost {

class JsonText {
  public:
    // The value written compactly (invalid UTF-8 in its strings replaced).
    [[nodiscard]] static JsonText of(const nlohmann::json &value);
    // `text` when it is exactly one JSON value: nothing around it but the whitespace JSON allows
    // (space, tab, line feed, carriage return); no byte-order mark and no NUL byte. The error
    // says why not.
    [[nodiscard]] static std::expected<JsonText, std::string> from(std::string text);

    [[nodiscard]] const std::string &text() const { return m_text; }

    friend bool operator==(const JsonText &, const JsonText &) = default;

  private:
    struct Checked {};
    JsonText(Checked, std::string text) : m_text(std::move(text)) {}

    std::string m_text;
};

} // namespace deskhost
