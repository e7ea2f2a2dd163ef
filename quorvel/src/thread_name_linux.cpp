#include "thread_name.hpp"

#include <pthread.h>

#include <algorithm>
#include <array>

namespace quorvel {

void set_current_thread_name(std::string_view name) {
    // Linux keeps 15 bytes and a terminating zero; a longer name is refused whole.
    constexpr std::size_t linux_limit = 15;
    std::array<char, linux_limit + 1> buffer{};
    const auto cut = truncate_thread_name(name, linux_limit);
    std::copy(cut.begin(), cut.end(), buffer.begin());
    pthread_setname_np(pthread_self(), buffer.data());
}

} // namespace quorvel
