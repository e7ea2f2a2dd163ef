#pragma once
// Detached threads with a name for debuggers and process listings. Every thread of the program is
// named through here, so the platform's length limit is applied in one place and the names in the
// code stay whole.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace tovikin {

// Names the calling thread. Linux keeps the first 15 bytes (the program's thread names are ASCII).
// A name the system refuses is left unset: a thread's name is only a debugging aid.
void set_current_thread_name(std::string_view name);

// Runs `body` on a new detached thread named `name`. The error is the system's reason when the
// thread cannot be started; `body` has not run then. Any thread.
[[nodiscard]] std::expected<void, std::string>
start_detached_thread(std::string_view name, std::move_only_function<void()> body);

} // namespace tovikin
