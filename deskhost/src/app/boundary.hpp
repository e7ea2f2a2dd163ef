#pragma once
// Where the host calls the program's code from a loop or a thread of its own (tasks, posted work,
// handlers of menus, shortcuts, window events and commands), an exception cannot travel further.
// It is dropped there, never silently: one line on standard error names the place.

#include <exception>
#include <string_view>
#include <utility>

namespace deskhost::detail {

// Writes "deskhost: dropped an exception of <where>: <what>" as one line on standard error.
void report_dropped(std::string_view where, const std::exception_ptr &error) noexcept;

// Runs `work`; an exception leaving it is reported and dropped.
template <class Work> void contained(std::string_view where, Work &&work) noexcept {
    try {
        std::forward<Work>(work)();
    } catch (...) {
        report_dropped(where, std::current_exception());
    }
}

} // namespace deskhost::detail
