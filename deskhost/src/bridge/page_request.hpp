#pragma once
// Reading a page's request, { id, command, args }, and naming the host's own operations.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace deskhost::bridge {

struct PageRequest {
    std::uint64_t id = 0;
    std::string command;
    // Always an object; a request without arguments has an empty one.
    nlohmann::json args;
};

// How many arrays and objects deep an argument (or any other member of a request) may nest. The
// host's own requests and the program's arguments need a few; a value nested without bound would
// make every later copy of it recurse as deep.
inline constexpr std::size_t max_nesting = 128;

// The text must be exactly one JSON object: no byte-order mark, no NUL byte, nothing after it but
// whitespace. A key repeated within one object, or a value nested deeper than `max_nesting`, is
// refused; within an argument with the host's argument error, which names the argument.
[[nodiscard]] std::expected<PageRequest, std::string> parse_page_request(std::string_view json);

// The host's own operations a page may call, when the access list lets its window.
enum class HostOperation { listen, unlisten, start_dragging };

// Names of the host's own operations start with this prefix; every other name is the program's.
inline constexpr std::string_view host_operation_prefix = "plugin:";

[[nodiscard]] std::optional<HostOperation> host_operation(std::string_view command);

[[nodiscard]] std::string not_allowed_error(std::string_view command, std::string_view label);

} // namespace deskhost::bridge
