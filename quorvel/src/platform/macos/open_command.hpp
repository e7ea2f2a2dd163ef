#pragma once
// Starting macOS's `open` command. Kept apart from the other system calls so that builds off Apple
// can put the stand-in's version in its place. Any thread.

#include <expected>
#include <string>
#include <string_view>

namespace quorvel::platform::macos {

// Starts `open` with `argument` as its one argument and does not wait for it. The error, when the
// command cannot be started, is the system's reason.
[[nodiscard]] std::expected<void, std::string> start_open_command(std::string_view argument);

} // namespace quorvel::platform::macos
