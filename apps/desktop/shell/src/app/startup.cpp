#include "app/startup.hpp"

#include "app/builder.hpp"
#include "main.hpp"

#include <deskhost/gtk_backend.hpp>

#include <pthread.h>

#include <exception>
#include <iostream>
#include <optional>
#include <system_error>

namespace tovikin::main {
namespace {

int fail(const std::string &report) {
    std::cerr << report + "\n" << std::flush;
    return startup_failure_status;
}

// Out of memory is the one way the built-in values can fail that is not an error value.
std::expected<deskhost::Context, std::string> materialise() {
    try {
        return inner();
    } catch (const std::exception &error) {
        return std::unexpected(std::string(error.what()));
    }
}

} // namespace

std::expected<void, std::string> run_on_thread(std::size_t stack_bytes,
                                               const std::function<void()> &work) {
    pthread_attr_t attributes;
    if (const int error = pthread_attr_init(&attributes); error != 0) {
        return std::unexpected(std::generic_category().message(error));
    }
    int error = pthread_attr_setstacksize(&attributes, stack_bytes);
    pthread_t thread;
    if (error == 0) {
        error = pthread_create(
            &thread, &attributes,
            [](void *data) -> void * {
                (*static_cast<const std::function<void()> *>(data))();
                return nullptr;
            },
            const_cast<std::function<void()> *>(&work));
    }
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        return std::unexpected(std::generic_category().message(error));
    }
    pthread_join(thread, nullptr);
    return {};
}

int start() {
    auto application = builder();

    std::optional<std::expected<deskhost::Context, std::string>> context;
    if (auto ran = run_on_thread(startup_stack_bytes, [&context] { context = materialise(); });
        !ran) {
        return fail("unable to create thread with 8MiB stack: " + ran.error());
    }
    if (!*context) {
        return fail("Tovikin: building the built-in configuration failed: " + context->error());
    }

    auto backend = deskhost::create_gtk_backend(**context);
    if (!backend) {
        return fail("Tovikin启动失败: " + backend.error());
    }
    auto built = application.build(std::move(**context), std::move(*backend));
    if (!built) {
        return fail("Tovikin启动失败: " + built.error());
    }
    return built->run();
}

} // namespace tovikin::main
