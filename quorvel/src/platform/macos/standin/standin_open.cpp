// The stand-in's `open` command: records what it was asked to open and fails when told to.
#include "../open_command.hpp"
#include "standin.hpp"

namespace quorvel::platform::macos {

std::expected<void, std::string> start_open_command(std::string_view argument) {
    if (auto failure = standin::detail::record_open_command(std::string(argument))) {
        return std::unexpected(std::move(*failure));
    }
    return {};
}

} // namespace quorvel::platform::macos
