// Feeds arbitrary bytes to the parser of a page's request. Besides crashes and sanitizer reports
// it checks that a request's arguments are an object nested no deeper than the bound, that only
// names with the host's prefix are host operations, and that a request written back as JSON parses
// to the same request. Each argument is copied as reading it copies it, which recurses once per
// level of nesting.

#include "bridge/page_request.hpp"
#include "require.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// How many arrays and objects deep a value nests, found without recursion.
std::size_t nesting(const nlohmann::json &value) {
    std::size_t deepest = 0;
    std::vector<std::pair<const nlohmann::json *, std::size_t>> open{{&value, 0}};
    while (!open.empty()) {
        const auto [item, depth] = open.back();
        open.pop_back();
        if (item->is_structured()) {
            deepest = std::max(deepest, depth + 1);
            for (const auto &element : *item) {
                open.emplace_back(&element, depth + 1);
            }
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace deskhost::bridge;
    using fuzz::require;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto request = parse_page_request(text);
    if (!request) {
        require(!request.error().empty(), "a refused request has a description");
        return 0;
    }
    require(request->args.is_object(), "the arguments are an object");
    for (const auto &[key, argument] : request->args.items()) {
        require(nesting(argument) <= max_nesting, "an argument nests no deeper than the bound");
        const nlohmann::json copy = argument;
        require(copy == argument, "a copied argument is the same value");
    }
    require(text.find('\0') == std::string_view::npos, "a served request holds no NUL byte");
    require(!host_operation(request->command) ||
                request->command.starts_with(host_operation_prefix),
            "a host operation's name has the host's prefix");
    const nlohmann::json written = {
        {"id", request->id}, {"command", request->command}, {"args", request->args}};
    const auto again = parse_page_request(written.dump());
    require(again.has_value(), "a written request parses");
    require(again->id == request->id && again->command == request->command &&
                again->args == request->args,
            "a written request parses to the same request");
    return 0;
}
