#pragma once
// Where the host catches an exception that nobody can take (a native event loop, a task nobody
// waits for), it drops the exception, but never silently.

#include <string_view>

namespace deskhost::detail {

// Writes one line on standard error: "deskhost: <where> failed: <what>; dropped". Call it from
// the catch block, while the exception is being handled.
void report_dropped_exception(std::string_view where) noexcept;

} // namespace deskhost::detail
