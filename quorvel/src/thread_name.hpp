#pragma once
// Names the calling thread for debuggers and process listings. Every thread of the library is named
// through here, so a platform's length limit is applied in one place.

#include <cstddef>
#include <string_view>

namespace quorvel {

// The longest prefix of `name` of at most `max_bytes` bytes that does not cut a UTF-8 sequence.
[[nodiscard]] std::string_view truncate_thread_name(std::string_view name, std::size_t max_bytes);

// Names the calling thread, cut to what the platform allows. A name the system refuses is left
// unset: a thread's name is only a debugging aid.
void set_current_thread_name(std::string_view name);

} // namespace quorvel
