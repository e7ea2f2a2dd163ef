#pragma once
// The page bridge's command handler: maps each of the program's eleven commands to the module
// that serves it and turns the result into the page's reply.

#include <deskhost/app.hpp>

namespace tovikin::main {

// Handles the eleven commands, matched byte for byte, and answers false for every other name (the
// host then rejects it as not found). The synchronous ones run here, on the main thread;
// `set_preferences`, `show_settings` and `show_input_guide` run as tasks on the async runtime,
// which take over the request, read its arguments and reply. The application, the calling window
// and the input controller come from the host, never from the page's arguments. The pet page's
// `show_settings` and `show_input_guide` after it was loaded again following the end of its web
// process succeed without opening anything, and its `get_preferences` also tells it whether its
// state display is on (pet_start.hpp).
[[nodiscard]] bool dispatch_command(const deskhost::App &app, deskhost::Request &request);

} // namespace tovikin::main
