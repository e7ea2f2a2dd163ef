#include "support/host_harness.hpp"

#include "deskhost/gtk_backend.hpp"
#include "support/file_assets.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

namespace deskhost::test_support {
namespace {

// The loop ends with this status when a script never finishes.
constexpr int stalled_status = 99;

std::shared_ptr<const AssetProvider> test_pages() {
    const std::filesystem::path pages{DESKHOST_TEST_PAGES};
    return std::make_shared<FileAssets>(std::map<std::string, std::filesystem::path>{
        {"/index.html", pages / "index.html"},
        {"/bridge_test.js", pages / "bridge_test.js"},
    });
}

} // namespace

void PageReports::add(PageReport report) {
    {
        std::scoped_lock guard{m_lock};
        m_reports.push_back(std::move(report));
    }
    m_changed.notify_all();
}

bool PageReports::wait_for(std::string_view label, std::string_view kind,
                           std::chrono::milliseconds limit) {
    std::unique_lock guard{m_lock};
    return m_changed.wait_for(guard, limit, [&] {
        for (const auto &report : m_reports) {
            if (report.label == label && report.payload.value("kind", "") == kind) {
                return true;
            }
        }
        return false;
    });
}

std::vector<PageReport> PageReports::of(std::string_view label, std::string_view kind) const {
    std::scoped_lock guard{m_lock};
    std::vector<PageReport> found;
    for (const auto &report : m_reports) {
        if (report.label == label && report.payload.value("kind", "") == kind) {
            found.push_back(report);
        }
    }
    return found;
}

WindowConfig test_window(std::string label, std::string page_case) {
    WindowConfig window;
    window.title = "deskhost test " + label;
    window.label = std::move(label);
    window.url = "index.html?case=" + page_case;
    window.width = 400.0;
    window.height = 340.0;
    return window;
}

Context test_context(std::vector<WindowConfig> windows) {
    Context context;
    context.config.product_name = "Tovikin";
    context.config.version = "1.0.0";
    context.config.identifier = "com.example.deskhost-test";
    context.config.windows = std::move(windows);
    context.assets = test_pages();
    // An opaque white square.
    static const std::vector<std::uint8_t> icon(32 * 32 * 4, 0xff);
    context.default_icon = {32, 32, icon};
    context.csp.directives = {{"default-src", {"'self'"}},
                              {"style-src", {"'self'", "'unsafe-inline'"}}};
    context.access.rules = {
        {"plugin:event|listen", {"pet", "settings"}, true},
        {"plugin:event|unlisten", {"pet", "settings"}, true},
        {"plugin:window|start_dragging", {"pet"}, true},
    };
    return context;
}

int run_host(Context context, PageReports &reports, std::function<void(const App &)> script,
             HostHooks hooks) {
    auto backend = create_gtk_backend(context);
    if (!backend) {
        ADD_FAILURE() << backend.error();
        return -1;
    }
    std::thread runner;
    Builder builder;
    if (hooks.register_states) {
        hooks.register_states(builder);
    }
    auto application =
        builder
            .invoke_handler([&reports, commands = hooks.commands](const App &app,
                                                                  Request &request) {
                if (commands && commands(app, request)) {
                    return true;
                }
                if (request.command == "report") {
                    reports.add({request.window.label(), request.args});
                    request.responder.resolve(nullptr);
                } else if (request.command == "echo") {
                    request.responder.respond(request.argument<nlohmann::json>("value"));
                } else if (request.command == "echo_later") {
                    app.spawn([value = request.args["value"],
                               responder = std::make_shared<Responder>(
                                   std::move(request.responder))] { responder->resolve(value); });
                } else if (request.command == "throw_later") {
                    app.spawn(
                        [responder = std::make_shared<Responder>(std::move(request.responder))] {
                            throw std::runtime_error("the task failed");
                        });
                } else if (request.command == "fail") {
                    request.responder.reject("it failed");
                } else {
                    return false;
                }
                return true;
            })
            .on_menu_event(hooks.on_menu_event)
            .setup([&](const App &app) -> std::expected<void, std::string> {
                runner = std::thread{[app, script] {
                    script(app);
                    app.exit(0);
                }};
                return {};
            })
            .build(std::move(context), std::move(*backend));
    if (!application) {
        ADD_FAILURE() << application.error();
        return -1;
    }
    struct Watchdog {
        App app;
        bool fired = false;
    } watchdog{application->handle()};
    const auto source = g_timeout_add_seconds(
        300,
        [](gpointer data) -> gboolean {
            auto &dog = *static_cast<Watchdog *>(data);
            dog.fired = true;
            dog.app.exit(stalled_status);
            return G_SOURCE_REMOVE;
        },
        &watchdog);
    const int status = application->run();
    if (!watchdog.fired) {
        g_source_remove(source);
    }
    if (runner.joinable()) {
        runner.join();
    }
    return status;
}

bool eventually(const std::function<bool()> &condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
    return true;
}

std::string run_command(const std::string &command) {
    std::unique_ptr<FILE, int (*)(FILE *)> pipe{popen(command.c_str(), "r"), pclose};
    std::string output;
    if (!pipe) {
        return output;
    }
    std::array<char, 512> buffer{};
    while (const auto read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        output.append(buffer.data(), read);
    }
    return output;
}

} // namespace deskhost::test_support
