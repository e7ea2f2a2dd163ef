#include "named_thread.hpp"

#include <pthread.h>

#include <system_error>
#include <thread>

namespace tovikin {

void set_current_thread_name(std::string_view name) {
    // Linux refuses a name longer than 15 bytes whole, so it is cut first.
    constexpr std::size_t linux_limit = 15;
    const std::string cut(name.substr(0, linux_limit));
    pthread_setname_np(pthread_self(), cut.c_str());
}

std::expected<void, std::string> start_detached_thread(std::string_view name,
                                                       std::move_only_function<void()> body) {
    try {
        std::thread thread([name = std::string(name), body = std::move(body)]() mutable {
            set_current_thread_name(name);
            body();
        });
        thread.detach();
    } catch (const std::system_error &error) {
        return std::unexpected(std::string(error.what()));
    }
    return {};
}

} // namespace tovikin
