#include "open_command.hpp"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <system_error>
#include <thread>

extern char **environ;

namespace quorvel::platform::macos {

std::expected<void, std::string> start_open_command(std::string_view argument) {
    std::string program = "open";
    std::string argument_text(argument);
    char *argv[] = {program.data(), argument_text.data(), nullptr};
    pid_t child = 0;
    const int status = posix_spawnp(&child, "open", nullptr, nullptr, argv, environ);
    if (status != 0) {
        return std::unexpected("start open: " + std::string(std::strerror(status)));
    }
    // Nobody waits for the command, but its exit status must still be collected, or every
    // request would leave a finished process behind until the program ends.
    try {
        std::thread([child] {
            int exit_status = 0;
            waitpid(child, &exit_status, 0);
        }).detach();
    } catch (const std::system_error &) {
        // The command has started; without a thread to collect it, it lingers until we exit.
    }
    return {};
}

} // namespace quorvel::platform::macos
