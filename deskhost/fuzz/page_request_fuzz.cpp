// Feeds arbitrary bytes to the parser of a page's request. Besides crashes and sanitizer reports
// it checks that a request's arguments are an object, that only names with the host's prefix are
// host operations, and that a request written back as JSON parses to the same request.

#include "bridge/page_request.hpp"
#include "require.hpp"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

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
