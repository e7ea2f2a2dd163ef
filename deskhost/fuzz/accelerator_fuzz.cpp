// Feeds arbitrary bytes to the accelerator text parser. Besides crashes and sanitizer reports it
// checks that names match without regard to case, and that a parsed accelerator's canonical text
// parses back to the same accelerator and is its own canonical text.

#include "deskhost/accelerator.hpp"
#include "require.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The text with its ASCII letters in the given case; other bytes stay.
std::string recased(std::string_view text, bool upper) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), [upper](char c) {
        if (upper && c >= 'a' && c <= 'z') {
            return static_cast<char>(c - 'a' + 'A');
        }
        if (!upper && c >= 'A' && c <= 'Z') {
            return static_cast<char>(c - 'A' + 'a');
        }
        return c;
    });
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using deskhost::Accelerator;
    using fuzz::require;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto parsed = Accelerator::parse(text);
    for (const bool upper : {false, true}) {
        const auto other = Accelerator::parse(recased(text, upper));
        require(other.has_value() == parsed.has_value() && (!parsed || *other == *parsed),
                "a text in another case parses the same");
    }
    if (!parsed) {
        require(!parsed.error().empty(), "a refused text has a description");
        return 0;
    }
    require(!parsed->key.empty(), "an accelerator has a key");
    const auto canonical = parsed->to_string();
    const auto again = Accelerator::parse(canonical);
    require(again.has_value(), "the canonical text parses");
    require(*again == *parsed, "the canonical text parses to the same accelerator");
    require(again->to_string() == canonical, "the canonical text is its own canonical text");
    return 0;
}
