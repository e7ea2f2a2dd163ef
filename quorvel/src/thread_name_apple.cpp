#include "thread_name.hpp"

#include <pthread.h>

#include <algorithm>
#include <array>

namespace quorvel {

void set_current_thread_name(std::string_view name) {
    // Darwin keeps 63 bytes and a terminating zero, and names only the calling thread.
    constexpr std::size_t darwin_limit = 63;
    std::array<char, darwin_limit + 1> buffer{};
    const auto cut = truncate_thread_name(name, darwin_limit);
    std::copy(cut.begin(), cut.end(), buffer.begin());
    pthread_setname_np(buffer.data());
}

} // namespace quorvel
