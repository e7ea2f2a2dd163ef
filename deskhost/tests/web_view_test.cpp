// The web view of a host window for real, on a display of its own: which pages a window shows and
// who may speak to the host, links dropped on it by another program, and a web process that dies.

#include "deskhost/app.hpp"
#include "support/host_harness.hpp"
#include "support/loopback_server.hpp"
#include "support/web_processes.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

namespace deskhost {
namespace {

using test_support::eventually;
using test_support::LoopbackServer;
using test_support::PageReports;
using test_support::run_host;
using test_support::test_context;
using test_support::test_window;

// A page from elsewhere. It tells its own server, not the host, what it could reach: whether it
// got the bridge, and what became of a request posted straight to the host's message channel.
constexpr std::string_view remote_page = R"(<!doctype html>
<meta charset="utf-8">
<script>
  const request = JSON.stringify({ id: 1, command: "report", args: { kind: "remote" } });
  Promise.resolve()
    .then(() => window.webkit.messageHandlers.deskhost.postMessage(request))
    .then(
      () => "answered",
      (error) => "refused: " + (error instanceof Error ? error.message : String(error)),
    )
    .then((post) =>
      fetch("/report?" + new URLSearchParams({ bridge: typeof window.__TOVIKIN_BRIDGE__, post })),
    );
</script>
)";

WindowConfig window_at(std::string label, std::string page_case, double x, double y) {
    auto window = test_window(std::move(label), std::move(page_case));
    window.x = x;
    window.y = y;
    return window;
}

// Asks the page which document it is and waits for the answer; empty when none comes.
std::string current_document(const App &app, PageReports &reports, std::string_view label) {
    const auto before = reports.of(label, "pong").size();
    if (!app.emit_to(label, "ping", nullptr).has_value() ||
        !eventually([&] { return reports.of(label, "pong").size() > before; })) {
        return {};
    }
    return reports.of(label, "pong").back().payload.value("documentId", "");
}

// Pointer input through XTest; xdotool waits for the server to have taken it.
void xdotool(const std::string &arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// Records the address of every navigation the web views ask to have decided, before anyone
// decides on it. Once an address is in, the decision on it has been taken by the time the main
// thread runs anything else, and sent to the page's web process ahead of anything sent later.
class NavigationRequests {
  public:
    explicit NavigationRequests(const App &app) : m_app(app) {
        m_app.post_and_wait([this] {
            m_signal = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
            m_hook = g_signal_add_emission_hook(m_signal, 0, on_emission, this, nullptr);
        });
    }
    NavigationRequests(const NavigationRequests &) = delete;
    NavigationRequests &operator=(const NavigationRequests &) = delete;
    ~NavigationRequests() {
        m_app.post_and_wait([this] { g_signal_remove_emission_hook(m_signal, m_hook); });
    }

    [[nodiscard]] bool saw(const std::string &address) const {
        std::scoped_lock guard{m_lock};
        return std::ranges::find(m_addresses, address) != m_addresses.end();
    }

    // Waits until the address was asked about and the main thread has moved on.
    [[nodiscard]] bool wait_for(const std::string &address) const {
        return eventually([&] { return saw(address); }) && m_app.post_and_wait([] {});
    }

  private:
    static gboolean on_emission(GSignalInvocationHint *, guint count, const GValue *values,
                                gpointer self) {
        GObject *decision = count > 1 ? G_OBJECT(g_value_get_object(&values[1])) : nullptr;
        if (decision != nullptr && WEBKIT_IS_NAVIGATION_POLICY_DECISION(decision)) {
            WebKitNavigationAction *action =
                webkit_navigation_policy_decision_get_navigation_action(
                    WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            const char *uri =
                webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            auto &requests = *static_cast<NavigationRequests *>(self);
            std::scoped_lock guard{requests.m_lock};
            requests.m_addresses.emplace_back(uri != nullptr ? uri : "");
        }
        return TRUE;
    }

    App m_app;
    guint m_signal = 0;
    gulong m_hook = 0;
    mutable std::mutex m_lock;
    std::vector<std::string> m_addresses;
};

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// Another program with a link to drag (deskhost_drag_source), and the lines it prints.
class DragSource {
  public:
    DragSource(const std::string &uri, int x, int y) {
        const std::string left = std::to_string(x);
        const std::string top = std::to_string(y);
        const char *argv[] = {DESKHOST_DRAG_SOURCE, uri.c_str(), left.c_str(), top.c_str(),
                              nullptr};
        GError *error = nullptr;
        m_process.reset(
            g_subprocess_newv(argv,
                              static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE |
                                                            G_SUBPROCESS_FLAGS_STDOUT_PIPE),
                              &error));
        EXPECT_NE(m_process, nullptr) << (error != nullptr ? error->message : "");
        g_clear_error(&error);
        if (m_process) {
            m_reader = std::thread{[this] { read_lines(); }};
        }
    }
    DragSource(const DragSource &) = delete;
    DragSource &operator=(const DragSource &) = delete;
    ~DragSource() {
        if (m_process) {
            // The program ends once its input closes.
            g_output_stream_close(g_subprocess_get_stdin_pipe(m_process.get()), nullptr, nullptr);
            m_reader.join();
            g_subprocess_wait(m_process.get(), nullptr, nullptr);
        }
    }

    // Waits for the next line the program prints after the ones already taken; empty when none
    // comes.
    [[nodiscard]] std::string next_line() {
        std::string line;
        (void)eventually([&] {
            std::scoped_lock guard{m_lock};
            if (m_taken < m_lines.size()) {
                line = m_lines[m_taken++];
                return true;
            }
            return false;
        });
        return line;
    }

  private:
    void read_lines() {
        const std::unique_ptr<GDataInputStream, ObjectUnref> output{
            g_data_input_stream_new(g_subprocess_get_stdout_pipe(m_process.get()))};
        while (gchar *line =
                   g_data_input_stream_read_line(output.get(), nullptr, nullptr, nullptr)) {
            std::scoped_lock guard{m_lock};
            m_lines.emplace_back(line);
            g_free(line);
        }
    }

    std::unique_ptr<GSubprocess, ObjectUnref> m_process;
    std::thread m_reader;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    std::size_t m_taken = 0;
};

TEST(GtkWebView, APageCannotTakeItsWindowElsewhere) {
    LoopbackServer server{{{"/remote.html", std::string{remote_page}}}};
    PageReports reports;
    const int status =
        run_host(test_context({window_at("pet", "guard", 200, 150)}), reports, [&](const App &app) {
            const NavigationRequests navigations{app};
            ASSERT_TRUE(reports.wait_for("pet", "ready"));
            const auto document = reports.of("pet", "ready").front().payload["documentId"];
            // Another site, and addresses of the window's own scheme that name no page: one
            // outside the assets (as the web view resolves it), none at all, and an asset that
            // is no document. Any of them in place of the page would leave the window empty.
            struct Target {
                std::string written;
                std::string asked;
            };
            const Target targets[] = {
                {server.address("/remote.html"), server.address("/remote.html")},
                {"tovikin://localhost/../../etc/passwd", "tovikin://localhost/etc/passwd"},
                {"tovikin://localhost/missing.html", "tovikin://localhost/missing.html"},
                {"tovikin://localhost/bridge_test.js", "tovikin://localhost/bridge_test.js"},
            };
            for (const auto &target : targets) {
                for (const std::string how : {"location", "link", "open"}) {
                    ASSERT_TRUE(app.emit_to("pet", "go",
                                            {{"how", how}, {"target", target.written + "?" + how}})
                                    .has_value());
                    // Let through, the navigation would unload the page before it answers again.
                    // A load from the network may be stopped before the web view asks whether
                    // to navigate; the server would see it if it were not.
                    if (target.asked.starts_with("tovikin:")) {
                        ASSERT_TRUE(navigations.wait_for(target.asked + "?" + how))
                            << how << " " << target.written;
                    }
                    ASSERT_EQ(current_document(app, reports, "pet"), document)
                        << how << " " << target.written;
                    ASSERT_TRUE(reports.of("pet", "leaving").empty())
                        << how << " " << target.written;
                }
            }
            EXPECT_EQ(server.requests(), std::vector<std::string>{});
        });
    EXPECT_EQ(status, 0);
}

TEST(GtkWebView, ALinkOrFileDroppedOnAWindowNeverReplacesItsPage) {
    LoopbackServer server{{{"/remote.html", std::string{remote_page}}}};
    const auto file = std::filesystem::temp_directory_path() / "deskhost-dropped.html";
    std::ofstream{file} << "<!doctype html><title>dropped</title>";
    PageReports reports;
    // The pet page takes no drops; the settings page takes them itself.
    auto context = test_context(
        {window_at("pet", "guard", 100, 100), window_at("settings", "dropzone", 600, 100)});
    const int status = run_host(std::move(context), reports, [&](const App &app) {
        const NavigationRequests navigations{app};
        ASSERT_TRUE(reports.wait_for("pet", "ready"));
        ASSERT_TRUE(reports.wait_for("settings", "ready"));
        struct Case {
            std::string label;
            std::string uri;
            // What the dragging program learns of its drop.
            std::string outcome;
        };
        const Case cases[] = {
            {"settings", server.address("/remote.html?taken"), "dropped"},
            {"settings", "tovikin://localhost/index.html?case=blank", "dropped"},
            {"pet", server.address("/remote.html?dropped"), "refused"},
            {"pet", "tovikin://localhost/index.html?case=blank", "refused"},
            {"pet", "file://" + file.string(), "refused"},
        };
        for (const auto &test : cases) {
            const auto document = current_document(app, reports, test.label);
            const auto entered = reports.of(test.label, "dragging").size();
            const auto dropped = reports.of(test.label, "dropped").size();
            DragSource source{test.uri, 1000, 600};
            ASSERT_EQ(source.next_line(), "ready") << test.uri;
            const auto x = std::to_string(test.label == "pet" ? 300 : 800);
            xdotool("mousemove 1050 650 mousedown 1 mousemove 1040 640 mousemove " + x + " 270");
            ASSERT_TRUE(eventually([&] {
                return reports.of(test.label, "dragging").size() > entered;
            })) << test.uri;
            // The page's answer comes after the web view told whether it takes the drop; the
            // display has that answer for the dragging program before the button comes up.
            ASSERT_FALSE(current_document(app, reports, test.label).empty());
            ASSERT_TRUE(app.post_and_wait([] { gdk_display_sync(gdk_display_get_default()); }));
            xdotool("mouseup 1");
            EXPECT_EQ(source.next_line(), test.outcome) << test.uri;
            if (test.outcome == "dropped") {
                ASSERT_TRUE(
                    eventually([&] { return reports.of(test.label, "dropped").size() > dropped; }));
                EXPECT_EQ(reports.of(test.label, "dropped").back().payload["uri"], test.uri);
            }
            // All the page's web process made of the drop is done once it answers again.
            EXPECT_EQ(current_document(app, reports, test.label), document) << test.uri;
            EXPECT_FALSE(navigations.saw(test.uri)) << test.uri;
        }
        EXPECT_TRUE(reports.of("pet", "leaving").empty());
        EXPECT_TRUE(reports.of("settings", "leaving").empty());
        EXPECT_EQ(server.requests(), std::vector<std::string>{});
    });
    std::filesystem::remove(file);
    EXPECT_EQ(status, 0);
}

// The web view of the host window with this title. Main thread.
WebKitWebView *web_view_of(const std::string &title) {
    GList *windows = gtk_window_list_toplevels();
    WebKitWebView *found = nullptr;
    for (GList *item = windows; item != nullptr && found == nullptr; item = item->next) {
        auto *window = GTK_WINDOW(item->data);
        GtkWidget *child = gtk_bin_get_child(GTK_BIN(window));
        if (title == gtk_window_get_title(window) && child != nullptr &&
            WEBKIT_IS_WEB_VIEW(child)) {
            found = WEBKIT_WEB_VIEW(child);
        }
    }
    g_list_free(windows);
    return found;
}

TEST(GtkWebView, APageFromElsewhereGetsNoBridgeAndNoCommand) {
    LoopbackServer server{{{"/remote.html", std::string{remote_page}}}};
    PageReports reports;
    const int status =
        run_host(test_context({window_at("pet", "guard", 200, 150)}), reports, [&](const App &app) {
            ASSERT_TRUE(reports.wait_for("pet", "ready"));
            // With the window's own navigation policy and its network filter out of the way, the
            // page can leave.
            ASSERT_TRUE(app.post_and_wait([] {
                WebKitWebView *view = web_view_of("deskhost test pet");
                ASSERT_NE(view, nullptr);
                webkit_user_content_manager_remove_all_filters(
                    webkit_web_view_get_user_content_manager(view));
                const guint decide = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
                while (
                    const gulong handler = g_signal_handler_find(
                        view,
                        static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED),
                        decide, 0, nullptr, nullptr, nullptr)) {
                    g_signal_handler_block(view, handler);
                }
            }));
            ASSERT_TRUE(
                app.emit_to("pet", "go",
                            {{"how", "location"}, {"target", server.address("/remote.html")}})
                    .has_value());
            const auto outcome = server.wait_for("/report?");
            EXPECT_EQ(outcome,
                      "/report?bridge=undefined&post=refused%3A+report+not+allowed+on+window+"
                      "%22pet%22");
            EXPECT_TRUE(reports.of("pet", "remote").empty());
        });
    EXPECT_EQ(status, 0);
}

TEST(GtkWebView, AWebProcessThatDiesIsReplacedAndThePageShownAgain) {
    PageReports reports;
    const int status =
        run_host(test_context({window_at("pet", "guard", 200, 150)}), reports, [&](const App &app) {
            ASSERT_TRUE(reports.wait_for("pet", "ready"));
            const auto first = reports.of("pet", "ready").front().payload["documentId"];
            // The handler stays with the window when the script is done.
            const auto ended = std::make_shared<std::atomic<int>>(0);
            app.get_window("pet")->on_window_event([ended](const WindowEvent &event) {
                *ended += std::holds_alternative<WebProcessEnded>(event) ? 1 : 0;
            });
            const auto processes = test_support::web_processes_of(getpid());
            ASSERT_EQ(processes.size(), 1u);
            ::testing::internal::CaptureStderr();
            ASSERT_EQ(kill(processes.front(), SIGKILL), 0);
            const bool shown_again =
                eventually([&] { return reports.of("pet", "ready").size() == 2; });
            const auto report = ::testing::internal::GetCapturedStderr();
            ASSERT_TRUE(shown_again);
            // The window's handlers knew before its new page was up.
            EXPECT_EQ(ended->load(), 1);
            EXPECT_NE(report.find("deskhost: the web process of window `pet` crashed; loading its "
                                  "page again\n"),
                      std::string::npos)
                << report;
            const auto second = reports.of("pet", "ready").back().payload["documentId"];
            EXPECT_NE(second, first);
            EXPECT_EQ(current_document(app, reports, "pet"), second);
        });
    EXPECT_EQ(status, 0);
}

TEST(GtkWebView, WebProcessesRasterizeInTheThreadsThatDrawWhateverTheUsersEnvironmentSays) {
    // A user's own choice of the software rasterizer's threads, which the host must not pass on.
    ASSERT_EQ(setenv("LP_NUM_THREADS", "4", 1), 0);
    PageReports reports;
    const int status =
        run_host(test_context({window_at("pet", "guard", 200, 150)}), reports, [&](const App &) {
            ASSERT_TRUE(reports.wait_for("pet", "ready"));
            const auto processes = test_support::web_processes_of(getpid());
            ASSERT_EQ(processes.size(), 1u);
            EXPECT_EQ(test_support::environment_value_of(processes.front(), "LP_NUM_THREADS"), "0");
        });
    EXPECT_EQ(status, 0);
}

// The address the web view of the host window with this title names now; empty when it names
// none or the loop has ended.
std::string view_address(const App &app, const std::string &title) {
    std::string address;
    (void)app.post_and_wait([&] {
        WebKitWebView *view = web_view_of(title);
        const char *uri = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
        address = uri != nullptr ? uri : "";
    });
    return address;
}

TEST(GtkWebView, AfterItsWebProcessDiesAWindowShowsItsOwnPageWhateverAddressThePageSet) {
    PageReports reports;
    const int status =
        run_host(test_context({window_at("pet", "guard", 200, 150)}), reports, [&](const App &app) {
            ASSERT_TRUE(reports.wait_for("pet", "ready"));
            const std::string own = "tovikin://localhost/index.html?case=guard";
            // An address the window may not load, and the window's own document with the query
            // of another page.
            for (const std::string target : {"/missing-page.html", "/index.html?case=blank"}) {
                ASSERT_TRUE(
                    app.emit_to("pet", "go", {{"how", "replace"}, {"target", target}}).has_value());
                ASSERT_TRUE(eventually([&] {
                    return view_address(app, "deskhost test pet") == "tovikin://localhost" + target;
                })) << target;
                const auto shown = reports.of("pet", "ready").size();
                const auto processes = test_support::web_processes_of(getpid());
                ASSERT_EQ(processes.size(), 1u);
                ASSERT_EQ(kill(processes.front(), SIGKILL), 0);
                ASSERT_TRUE(eventually([&] { return reports.of("pet", "ready").size() > shown; }))
                    << target;
                // Only the window's own page tells which document it is.
                const auto document =
                    reports.of("pet", "ready").back().payload.value("documentId", "");
                ASSERT_FALSE(document.empty()) << target;
                EXPECT_EQ(current_document(app, reports, "pet"), document) << target;
                EXPECT_EQ(view_address(app, "deskhost test pet"), own) << target;
            }
        });
    EXPECT_EQ(status, 0);
}

TEST(GtkWebView, NoRequestOrConnectionOfAPageLeavesTheHost) {
    // One listener for each way a page may reach out, so that a connection tells which way got
    // through. The page's own policy lets every one of them through: the host must stop them.
    struct Way {
        std::string how;
        std::string target;
        std::shared_ptr<LoopbackServer> server;
    };
    std::vector<Way> ways;
    std::vector<std::string> images = {"'self'"};
    std::vector<std::string> connects = {"'self'"};
    for (const std::string how : {"fetch", "image", "websocket", "preconnect", "link", "blank"}) {
        auto server = std::make_shared<LoopbackServer>(std::map<std::string, std::string>{});
        const auto origin = "127.0.0.1:" + std::to_string(server->port());
        ways.push_back(
            {how, (how == "websocket" ? "ws://" : "http://") + origin + "/" + how, server});
        images.push_back("http://" + origin);
        connects.insert(connects.end(), {"http://" + origin, "ws://" + origin});
    }
    // The program's policy names its IPC and asset origins by host names that resolve to the
    // loopback address, on the default port: tried too where that port is free to listen on.
    try {
        auto local = std::make_shared<LoopbackServer>(std::map<std::string, std::string>{}, 80);
        ways.push_back({"fetch", "http://ipc.localhost/ipc", local});
        ways.push_back({"image", "http://asset.localhost/picture.png", local});
        images.push_back("http://asset.localhost");
        connects.push_back("http://ipc.localhost");
    } catch (const std::runtime_error &) {
        std::cout << "port 80 is taken or not permitted: ipc.localhost and asset.localhost are "
                     "not tried\n";
    }
    auto context = test_context({window_at("pet", "reach", 200, 150)});
    context.csp.directives = {
        {"default-src", {"'self'"}}, {"img-src", images}, {"connect-src", connects}};
    PageReports reports;
    const int status = run_host(std::move(context), reports, [&](const App &app) {
        const NavigationRequests navigations{app};
        const auto try_every_way = [&] {
            for (const auto &way : ways) {
                const auto before = reports.of("pet", "reached").size();
                ASSERT_TRUE(app.emit_to("pet", "reach", {{"how", way.how}, {"target", way.target}})
                                .has_value());
                ASSERT_TRUE(eventually([&] {
                    return reports.of("pet", "reached").size() > before;
                })) << way.target;
                EXPECT_NE(reports.of("pet", "reached").back().payload["outcome"], "answered")
                    << way.target;
                if (way.how == "link" || way.how == "blank") {
                    // A click of the user's, the pointer passing over the link on its way.
                    xdotool("mousemove 250 200 mousemove 400 320 click 1");
                    EXPECT_TRUE(navigations.wait_for(way.target)) << way.target;
                }
            }
        };
        ASSERT_TRUE(reports.wait_for("pet", "ready"));
        try_every_way();
        // The web process that takes over from one that died is held to the same.
        const auto processes = test_support::web_processes_of(getpid());
        ASSERT_EQ(processes.size(), 1u);
        ASSERT_EQ(kill(processes.front(), SIGKILL), 0);
        ASSERT_TRUE(eventually([&] { return reports.of("pet", "ready").size() == 2; }));
        try_every_way();
        // Nothing marks the end of a connection opened ahead of need, as for a preconnect: the
        // listeners get a short while to see one.
        (void)eventually(
            [&] {
                return std::ranges::any_of(
                    ways, [](const Way &way) { return way.server->connections() > 0; });
            },
            std::chrono::seconds{2});
        for (const auto &way : ways) {
            EXPECT_EQ(way.server->connections(), 0) << way.target;
            EXPECT_EQ(way.server->requests(), std::vector<std::string>{}) << way.target;
        }
    });
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace deskhost
