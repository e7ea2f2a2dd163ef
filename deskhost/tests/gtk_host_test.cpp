// The GTK host for real, on a display of its own: windows, the page bridge from a served page,
// events, the access list and a native drag.

#include "deskhost/app.hpp"
#include "deskhost/gtk_backend.hpp"
#include "support/framing_window_manager.hpp"
#include "support/host_harness.hpp"
#include "support/x_screen.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace deskhost {

// The thread that runs the host's loop, and page replies let go of on any other.
std::thread::id main_thread;
std::atomic<int> replies_released_elsewhere{0};

namespace {

using test_support::eventually;
using test_support::HostHooks;
using test_support::PageReports;
using test_support::Rgb;
using test_support::run_command;
using test_support::run_host;
using test_support::test_context;
using test_support::test_window;
using test_support::XScreen;

std::string visible_window_ids(const std::string &title) {
    return run_command("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
}

// One line of xdotool's report on the visible window with this title: "Position" ("200,150 …")
// or "Geometry" ("400x340").
std::string window_report(const std::string &title, const std::string &field) {
    const auto ids = visible_window_ids(title);
    if (ids.empty()) {
        return {};
    }
    const auto report = run_command("xdotool getwindowgeometry " + ids.substr(0, ids.find('\n')));
    const auto label = field + ": ";
    const auto at = report.find(label);
    return at == std::string::npos
               ? std::string{}
               : report.substr(at + label.size(), report.find('\n', at) - at - label.size());
}

std::string window_geometry(const std::string &title) { return window_report(title, "Geometry"); }

// Pointer input through XTest; xdotool waits for the server to have taken it.
void xdotool(const std::string &arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

WindowConfig pet_window(std::string page_case) {
    auto window = test_window("pet", std::move(page_case));
    window.resizable = false;
    window.decorations = false;
    window.transparent = true;
    window.shadow = false;
    window.always_on_top = true;
    window.skip_taskbar = true;
    window.visible = false;
    return window;
}

// Records a window's moves as its event handler sees them.
class MoveLog {
  public:
    void attach(const Window &window) {
        window.on_window_event([this](const WindowEvent &event) {
            if (const auto *moved = std::get_if<WindowMoved>(&event)) {
                std::scoped_lock guard{m_lock};
                m_moves.push_back(moved->position);
            }
        });
    }
    [[nodiscard]] bool saw(PhysicalPosition position) const {
        std::scoped_lock guard{m_lock};
        return std::ranges::find(m_moves, position) != m_moves.end();
    }
    [[nodiscard]] std::vector<PhysicalPosition> all() const {
        std::scoped_lock guard{m_lock};
        return m_moves;
    }

  private:
    mutable std::mutex m_lock;
    std::vector<PhysicalPosition> m_moves;
};

TEST(GtkHost, PetWindowComesUpHiddenThenShowsTransparentAndKeptAbove) {
    const Rgb desktop{48, 80, 160};
    XScreen screen{desktop};
    PageReports reports;
    const int status = run_host(test_context({pet_window("blank")}), reports, [&](const App &app) {
        const auto pet = app.get_window("pet");
        ASSERT_TRUE(pet.has_value());
        EXPECT_EQ(pet->is_visible().value_or(true), false);
        ASSERT_TRUE(reports.wait_for("pet", "ready"));
        EXPECT_EQ(visible_window_ids("deskhost test pet"), "");

        ASSERT_TRUE(pet->set_position({200, 150}).has_value());
        ASSERT_TRUE(pet->show().has_value());
        EXPECT_EQ(pet->is_visible().value_or(false), true);
        std::string ids;
        ASSERT_TRUE(
            eventually([&] { return !(ids = visible_window_ids("deskhost test pet")).empty(); }));
        const auto state =
            run_command("xprop -id " + ids.substr(0, ids.find('\n')) + " _NET_WM_STATE");
        EXPECT_NE(state.find("_NET_WM_STATE_ABOVE"), std::string::npos) << state;
        EXPECT_NE(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;
        const auto icon =
            run_command("xprop -id " + ids.substr(0, ids.find('\n')) + " _NET_WM_ICON");
        EXPECT_NE(icon.find("32 x 32"), std::string::npos) << icon.substr(0, 200);

        // The page draws a green square in the middle and nothing else: the corners show the
        // desktop through the window.
        const Rgb green{0, 200, 0};
        EXPECT_TRUE(eventually([&] { return screen.pixel(200 + 200, 150 + 170) == green; }))
            << "centre " << testing::PrintToString(screen.pixel(400, 320));
        EXPECT_EQ(screen.pixel(190, 140), desktop);
        EXPECT_EQ(screen.pixel(203, 153), desktop);
        EXPECT_EQ(screen.pixel(200 + 396, 150 + 336), desktop);

        // The user cannot resize the window, the program can: larger and back.
        EXPECT_EQ(window_geometry("deskhost test pet"), "400x340");
        ASSERT_TRUE(pet->set_size({480.0, 408.0}).has_value());
        EXPECT_TRUE(eventually([] { return window_geometry("deskhost test pet") == "480x408"; }));
        ASSERT_TRUE(pet->set_size({400.0, 340.0}).has_value());
        EXPECT_TRUE(eventually([] { return window_geometry("deskhost test pet") == "400x340"; }))
            << window_geometry("deskhost test pet");
        // The place the program gave stays the user's through the size changes, so that a window
        // manager keeps the window there when it is shown again.
        const auto hints =
            run_command("xprop -id " + ids.substr(0, ids.find('\n')) + " WM_NORMAL_HINTS");
        EXPECT_NE(hints.find("user specified location"), std::string::npos) << hints;
    });
    EXPECT_EQ(status, 0);
}

TEST(GtkHost, PageCommandsGetRepliesAndErrorTexts) {
    PageReports reports;
    auto window = test_window("main", "commands");
    ::testing::internal::CaptureStderr();
    const int status = run_host(test_context({window}), reports, [&](const App &) {
        ASSERT_TRUE(reports.wait_for("main", "commands"));
        const auto result = reports.of("main", "commands").front().payload;
        EXPECT_EQ(result["echo"], (nlohmann::json{{"value", {{"n", 42}, {"text", "é"}}}}));
        EXPECT_EQ(result["later"], (nlohmann::json{{"value", 7}}));
        // A task that fails rejects the request it held; the application goes on.
        EXPECT_EQ(result["thrownLater"],
                  (nlohmann::json{{"error", "the request was dropped without a reply"}}));
        EXPECT_EQ(result["failed"], (nlohmann::json{{"error", "it failed"}}));
        EXPECT_EQ(result["unknown"],
                  (nlohmann::json{{"error", "command no_such_command not found"}}));
        EXPECT_EQ(
            result["badArgs"],
            (nlohmann::json{{"error", "invalid args for command `echo`: expected an object"}}));
        EXPECT_EQ(
            result["repeatedKey"],
            (nlohmann::json{
                {"error", "invalid args `value` for command `echo`: duplicate field `coat`"}}));
        // The policy header forbids inline scripts.
        EXPECT_EQ(result["inlineScriptRan"], false);
    });
    const auto report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("deskhost: dropped an exception of a task: the task failed\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(status, 0);
}

TEST(GtkHost, RequestTextsAreTakenWholeAndRepliesAndEventsKeepTheirMembersInOrder) {
    constexpr std::string_view ordered = R"({"secure":false,"keys":["KeyA"],"a":{"z":1,"y":2}})";
    HostHooks hooks;
    hooks.commands = [&](const App &, Request &request) {
        if (request.command != "ordered") {
            return false;
        }
        request.responder.resolve(*JsonText::from(std::string{ordered}));
        return true;
    };
    PageReports reports;
    const int status = run_host(
        test_context({test_window("pet", "strict")}), reports,
        [&](const App &app) {
            ASSERT_TRUE(reports.wait_for("pet", "strict"));
            const auto result = reports.of("pet", "strict").front().payload;
            const nlohmann::json refused{{"error", "invalid request: not a JSON object"}};
            // Replies come as JSON text, which the start-up script parses.
            EXPECT_EQ(result["spaced"], (nlohmann::json{{"value", "1"}}));
            EXPECT_EQ(result["nulTail"], refused);
            EXPECT_EQ(result["byteOrderMark"], refused);
            EXPECT_EQ(result["trailing"], refused);
            EXPECT_EQ(result["negativeHandler"],
                      (nlohmann::json{{"error", "invalid args `handler` for command "
                                                "`plugin:event|listen`: expected an integer "
                                                "from 0 to 18446744073709551615, found -5"}}));
            // The page's text is whole, a NUL byte written as JSON escapes it.
            EXPECT_EQ(result["nulCommand"],
                      (nlohmann::json{{"error", "command no\\u0000such not found"}}));
            EXPECT_EQ(result["orderedReply"], ordered);

            ASSERT_TRUE(
                app.emit_to("pet", "ordered", *JsonText::from(std::string{ordered})).has_value());
            ASSERT_TRUE(reports.wait_for("pet", "ordered"));
            EXPECT_EQ(reports.of("pet", "ordered").front().payload["text"], ordered);
        },
        hooks);
    EXPECT_EQ(status, 0);
}

TEST(GtkHost, EventsReachOnlyTheirWindowAndTheAccessListHolds) {
    PageReports reports;
    auto context = test_context({test_window("pet", "listen"), test_window("settings", "listen")});
    const int status = run_host(std::move(context), reports, [&](const App &app) {
        ASSERT_TRUE(reports.wait_for("pet", "listening"));
        ASSERT_TRUE(reports.wait_for("settings", "listening"));
        auto config = test_window("permissions", "listen");
        config.visible = false;
        ASSERT_TRUE(app.create_window(config).has_value());
        ASSERT_TRUE(reports.wait_for("permissions", "listening"));

        EXPECT_EQ(reports.of("pet", "listening").front().payload["error"], nullptr);
        EXPECT_EQ(reports.of("pet", "listening").front().payload["dragError"],
                  "no mouse button is held on the window");
        EXPECT_EQ(reports.of("settings", "listening").front().payload["error"], nullptr);
        EXPECT_EQ(reports.of("settings", "listening").front().payload["dragError"],
                  "plugin:window|start_dragging not allowed on window \"settings\"");
        EXPECT_EQ(reports.of("permissions", "listening").front().payload["error"],
                  "plugin:event|listen not allowed on window \"permissions\"");

        ASSERT_TRUE(app.emit_to("settings", "ping", {{"n", 1}}).has_value());
        ASSERT_TRUE(reports.wait_for("settings", "ping"));
        ASSERT_TRUE(app.emit_to("pet", "ping", {{"n", 2}}).has_value());
        ASSERT_TRUE(reports.wait_for("pet", "ping"));
        // Events to one window are delivered in order, so had the first reached the pet window it
        // would have been reported before the second.
        const auto pet_pings = reports.of("pet", "ping");
        ASSERT_EQ(pet_pings.size(), 1u);
        EXPECT_EQ(pet_pings.front().payload["payload"], (nlohmann::json{{"n", 2}}));
        EXPECT_EQ(reports.of("settings", "ping").size(), 1u);
        EXPECT_FALSE(app.emit_to("nobody", "ping", nullptr).has_value());

        const auto refused = app.create_window(test_window("settings", "blank"));
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), "a window with the label `settings` already exists");
    });
    EXPECT_EQ(status, 0);
}

TEST(GtkHost, EventsSentAtOnceFromManyThreadsArriveWholeAndInOrder) {
    PageReports reports;
    constexpr int senders = 4;
    constexpr int events_each = 300;
    const int status =
        run_host(test_context({test_window("pet", "listen")}), reports, [&](const App &app) {
            ASSERT_TRUE(reports.wait_for("pet", "listening"));
            const auto pet = app.get_window("pet");
            ASSERT_TRUE(pet.has_value());
            {
                std::vector<std::jthread> threads;
                for (int sender = 0; sender < senders; ++sender) {
                    threads.emplace_back([&, sender] {
                        for (int n = 0; n < events_each; ++n) {
                            EXPECT_TRUE(pet->emit("ping", {{"sender", sender}, {"n", n}}));
                        }
                    });
                }
            }
            ASSERT_TRUE(eventually(
                [&] { return reports.of("pet", "ping").size() >= senders * events_each; }));
            std::vector<int> next(senders, 0);
            for (const auto &ping : reports.of("pet", "ping")) {
                const int sender = ping.payload["payload"]["sender"];
                EXPECT_EQ(ping.payload["payload"]["n"], next.at(sender)) << "sender " << sender;
                next.at(sender) = ping.payload["payload"]["n"].get<int>() + 1;
            }
            EXPECT_EQ(next, std::vector<int>(senders, events_each));
        });
    EXPECT_EQ(status, 0);
}

TEST(GtkHost, DraggingThePageMovesTheWindowAndReportsTheMoves) {
    PageReports reports;
    MoveLog moves;
    auto config = pet_window("drag");
    const int status = run_host(test_context({config}), reports, [&](const App &app) {
        const auto pet = app.get_window("pet");
        ASSERT_TRUE(pet.has_value());
        moves.attach(*pet);
        ASSERT_TRUE(reports.wait_for("pet", "ready"));
        ASSERT_TRUE(pet->set_position({200, 150}).has_value());
        ASSERT_TRUE(pet->show().has_value());
        ASSERT_TRUE(eventually(
            [] { return window_report("deskhost test pet", "Position").starts_with("200,150 "); }));

        // Press on the page, wait for the page to have asked for the drag, move, release.
        xdotool("mousemove 400 320 mousedown 1");
        ASSERT_TRUE(eventually([&] { return reports.of("pet", "drag").size() == 1; }));
        EXPECT_EQ(reports.of("pet", "drag").back().payload["error"], nullptr);
        xdotool("mousemove 440 350 mousemove 480 380 mouseup 1");
        EXPECT_TRUE(eventually([&] { return moves.saw({280, 210}); }));
        EXPECT_EQ(pet->outer_position().value_or(PhysicalPosition{}), (PhysicalPosition{280, 210}));

        // The page saw its button come up, so a second drag starts as well.
        xdotool("mousedown 1");
        ASSERT_TRUE(eventually([&] { return reports.of("pet", "drag").size() == 2; }));
        EXPECT_EQ(reports.of("pet", "drag").back().payload["error"], nullptr);
        xdotool("mousemove 430 340 mouseup 1");
        EXPECT_TRUE(eventually([&] { return moves.saw({230, 170}); }));
        // Coming up where it was put is no move of the window.
        EXPECT_FALSE(moves.saw({200, 150}));
    });
    EXPECT_EQ(status, 0);
}

// Runs the host with a pet window of a blank page whose moves are logged, put at (200, 150) while
// it is still hidden; `test` goes on from there.
void with_placed_pet(const std::function<void(const App &, Window &, const MoveLog &)> &test) {
    PageReports reports;
    MoveLog moves;
    const int status = run_host(test_context({pet_window("blank")}), reports, [&](const App &app) {
        auto pet = app.get_window("pet");
        ASSERT_TRUE(pet.has_value());
        moves.attach(*pet);
        ASSERT_TRUE(reports.wait_for("pet", "ready"));
        ASSERT_TRUE(pet->set_position({200, 150}).has_value());
        test(app, *pet, moves);
    });
    EXPECT_EQ(status, 0);
}

bool shown_at_its_place() {
    return window_report("deskhost test pet", "Position").starts_with("200,150 ");
}

TEST(GtkHost, AWindowPlacedElsewhereAsItMapsIsPutBackAndAPlaceThatHoldsIsReported) {
    with_placed_pet([](const App &app, Window &pet, const MoveLog &moves) {
        // As a window manager that pulls a window onto the screen as it maps it may: the window
        // is placed elsewhere before GTK handles any event of its, so the first position GTK sees
        // is the other place.
        std::atomic<bool> shown = false;
        std::atomic<bool> placed = false;
        app.post([&] {
            shown = pet.show().has_value();
            gdk_display_sync(gdk_display_get_default());
            static_cast<void>(eventually([&] { return placed.load(); }));
        });
        const bool came_up = eventually([&] { return shown.load(); }) && eventually([] {
                                 return !visible_window_ids("deskhost test pet").empty();
                             });
        const auto ids = visible_window_ids("deskhost test pet");
        const auto id = ids.substr(0, ids.find('\n'));
        if (came_up) {
            xdotool("windowmove " + id + " 300 250");
        }
        const bool moved_away =
            came_up && eventually([] {
                return window_report("deskhost test pet", "Position").starts_with("300,250 ");
            });
        placed = true;
        ASSERT_TRUE(moved_away);

        // The window asks for its place again, and that is no move of it.
        EXPECT_TRUE(eventually(shown_at_its_place));
        EXPECT_FALSE(moves.saw({300, 250}));

        // A window manager that insists has the last word: where the window is, is reported.
        xdotool("windowmove " + id + " 300 250");
        EXPECT_TRUE(eventually([&] { return moves.saw({300, 250}); }));
    });
}

// Runs on the main thread until it has handled every event the X server has sent it so far.
void handle_pending_events(const App &app) {
    std::atomic<bool> handled = false;
    app.post([&] {
        gdk_display_sync(gdk_display_get_default());
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        handled = true;
    });
    ASSERT_TRUE(eventually([&] { return handled.load(); }));
}

// `manager` takes `window` in, the host handling all it is told while the frame is still at the
// screen's corner, and puts it at (200, 150).
void take_in(const App &app, test_support::FramingWindowManager &manager, unsigned long window) {
    manager.set_place(200, 150);
    manager.frame_at_the_corner(window);
    ASSERT_NO_FATAL_FAILURE(handle_pending_events(app));
    manager.place_and_map(window);
    ASSERT_TRUE(eventually(shown_at_its_place));
    ASSERT_NO_FATAL_FAILURE(handle_pending_events(app));
}

TEST(GtkHost, AFrameAWindowManagerIsStillBuildingIsNoPlaceOfTheWindow) {
    with_placed_pet([](const App &app, Window &pet, const MoveLog &moves) {
        test_support::FramingWindowManager manager;
        ASSERT_TRUE(pet.show().has_value());
        const auto window = manager.wait_for_map_request();
        ASSERT_TRUE(window.has_value());
        ASSERT_NO_FATAL_FAILURE(take_in(app, manager, *window));
        EXPECT_EQ(moves.all(), std::vector<PhysicalPosition>{});
    });
}

// A window manager that starts, restarts or replaces another takes in the windows it finds on the
// screen: while it builds the frame, it holds the window at the frame's place, not the window's.
TEST(GtkHost, AWindowAWindowManagerTakesInKeepsItsPlace) {
    with_placed_pet([](const App &app, Window &pet, const MoveLog &moves) {
        ASSERT_TRUE(pet.show().has_value());
        ASSERT_TRUE(eventually(shown_at_its_place));
        ASSERT_NO_FATAL_FAILURE(handle_pending_events(app));
        const auto ids = visible_window_ids("deskhost test pet");

        test_support::FramingWindowManager manager;
        ASSERT_NO_FATAL_FAILURE(take_in(app, manager, std::stoul(ids.substr(0, ids.find('\n')))));
        EXPECT_EQ(moves.all(), std::vector<PhysicalPosition>{});
        EXPECT_EQ(pet.outer_position().value_or(PhysicalPosition{}), (PhysicalPosition{200, 150}));
    });
}

TEST(GtkHost, WindowOperationsFromAnotherThreadTakeEffect) {
    PageReports reports;
    std::atomic<bool> destroyed = false;
    const int status =
        run_host(test_context({test_window("main", "blank")}), reports, [&](const App &app) {
            const auto main = app.get_window("main");
            ASSERT_TRUE(main.has_value());
            main->on_window_event([&](const WindowEvent &event) {
                destroyed = destroyed || std::holds_alternative<WindowDestroyed>(event);
            });
            ASSERT_TRUE(reports.wait_for("main", "ready"));

            const auto monitors = main->available_monitors();
            ASSERT_TRUE(monitors.has_value());
            ASSERT_EQ(monitors->size(), 1u);
            EXPECT_EQ(monitors->front().position, (PhysicalPosition{0, 0}));
            EXPECT_EQ(monitors->front().size, (PhysicalSize{1280, 800}));
            xdotool("mousemove 300 200");
            EXPECT_EQ(app.cursor_position().value_or(PhysicalPoint{}), (PhysicalPoint{300, 200}));

            ASSERT_TRUE(main->set_title("Renamed window").has_value());
            EXPECT_TRUE(eventually([] { return !visible_window_ids("Renamed window").empty(); }));
            ASSERT_TRUE(main->set_size({480.0, 408.0}).has_value());
            EXPECT_TRUE(eventually([] { return window_geometry("Renamed window") == "480x408"; }))
                << window_geometry("Renamed window");
            ASSERT_TRUE(main->center().has_value());
            EXPECT_TRUE(eventually([&] {
                return main->outer_position().value_or(PhysicalPosition{}) ==
                       PhysicalPosition{400, 196};
            }));

            ASSERT_TRUE(main->hide().has_value());
            EXPECT_FALSE(main->is_visible().value_or(true));
            EXPECT_TRUE(eventually([] { return visible_window_ids("Renamed window").empty(); }));
            ASSERT_TRUE(main->set_focus().has_value());
            EXPECT_TRUE(main->is_visible().value_or(false));
            // The same, queued for the main thread without waiting.
            ASSERT_TRUE(main->hide().has_value());
            ASSERT_TRUE(main->post_show().has_value());
            ASSERT_TRUE(main->post_set_size({400.0, 340.0}).has_value());
            EXPECT_TRUE(eventually([] { return window_geometry("Renamed window") == "400x340"; }));

            ASSERT_TRUE(main->close().has_value());
            EXPECT_TRUE(eventually([&] { return !app.get_window("main").has_value(); }));
            EXPECT_TRUE(destroyed);
            EXPECT_EQ(main->show().error(), "the window `main` is closed");

            // A window that was never shown closes too.
            auto hidden = test_window("hidden", "blank");
            hidden.visible = false;
            const auto created = app.create_window(hidden);
            ASSERT_TRUE(created.has_value()) << created.error();
            ASSERT_TRUE(created->close().has_value());
            EXPECT_TRUE(eventually([&] { return !app.get_window("hidden").has_value(); }));
        });
    EXPECT_EQ(status, 0);
}

// Records menu clicks as the application's menu-event handler sees them.
class ClickLog {
  public:
    [[nodiscard]] MenuHandler handler() {
        return [this](const App &, const MenuEvent &event) {
            std::scoped_lock guard{m_lock};
            m_clicks.push_back(event.id);
        };
    }
    // Clicks where the second item of a menu opened at (300, 250) lies, until a click arrives.
    [[nodiscard]] bool click_second_item() {
        return eventually([&] {
            xdotool("mousemove 330 285 click 1");
            std::scoped_lock guard{m_lock};
            return !m_clicks.empty();
        });
    }
    [[nodiscard]] std::vector<std::string> clicks() const {
        std::scoped_lock guard{m_lock};
        return m_clicks;
    }

  private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_clicks;
};

// Shows the ready pet window at (100, 100) and waits until it is on screen.
void show_pet(const App &app, PageReports &reports) {
    const auto pet = app.get_window("pet");
    ASSERT_TRUE(pet.has_value());
    ASSERT_TRUE(reports.wait_for("pet", "ready"));
    ASSERT_TRUE(pet->set_position({100, 100}).has_value());
    ASSERT_TRUE(pet->show().has_value());
    ASSERT_TRUE(eventually([] { return !visible_window_ids("deskhost test pet").empty(); }));
}

TEST(GtkHost, AMenuPopsUpAtThePointerOverTheWindowWhosePageAskedForIt) {
    PageReports reports;
    ClickLog clicks;
    std::mutex lock;
    std::shared_ptr<Menu> menu;
    HostHooks hooks{
        .commands =
            [&](const App &, Request &request) {
                if (request.command != "show_menu") {
                    return false;
                }
                std::scoped_lock guard{lock};
                const auto shown = menu->popup(request.window.label());
                request.responder.respond(shown ? std::expected<nlohmann::json, std::string>{}
                                                : std::unexpected(shown.error()));
                return true;
            },
        .on_menu_event = clicks.handler(),
    };
    const int status = run_host(
        test_context({pet_window("menu")}), reports,
        [&](const App &app) {
            auto first = app.menus().create_item("first", "First item");
            auto second = app.menus().create_check_item("second", "Second item", false);
            ASSERT_TRUE(first && second);
            auto made = app.menus().create_menu({*first, *second});
            ASSERT_TRUE(made.has_value());
            {
                std::scoped_lock guard{lock};
                menu = *made;
            }
            ASSERT_NO_FATAL_FAILURE(show_pet(app, reports));

            xdotool("mousemove 300 250 click 3");
            ASSERT_TRUE(reports.wait_for("pet", "menu"));
            EXPECT_EQ(reports.of("pet", "menu").front().payload["error"], nullptr);
            // The menu's top-left corner is at the pointer; its second item lies one item lower.
            EXPECT_TRUE(clicks.click_second_item());
            EXPECT_EQ(clicks.clicks(), std::vector<std::string>{"second"});
            EXPECT_TRUE((*second)->is_checked().value_or(false));
        },
        hooks);
    EXPECT_EQ(status, 0);
}

// A Wayland display that takes connections and never answers: a toolkit that tries it waits
// there for good. It lives in the session's runtime folder until destroyed.
class SilentWaylandDisplay {
  public:
    explicit SilentWaylandDisplay(std::string name) : m_name(std::move(name)) {
        const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        m_path = std::filesystem::path{runtime != nullptr ? runtime : "/tmp"} / m_name;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
        m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        EXPECT_EQ(listen(m_socket, 4), 0);
    }
    SilentWaylandDisplay(const SilentWaylandDisplay &) = delete;
    SilentWaylandDisplay &operator=(const SilentWaylandDisplay &) = delete;
    ~SilentWaylandDisplay() {
        close(m_socket);
        std::filesystem::remove(m_path);
    }

    [[nodiscard]] const std::string &name() const { return m_name; }

  private:
    std::string m_name;
    std::filesystem::path m_path;
    int m_socket = -1;
};

TEST(GtkHost, StartsOnX11InAWaylandSession) {
    const SilentWaylandDisplay wayland{"deskhost-silent-wayland"};
    setenv("WAYLAND_DISPLAY", wayland.name().c_str(), 1);
    unsetenv("GDK_BACKEND");
    // Should the host try the Wayland display, it would never start: the test ends then.
    alarm(300);
    PageReports reports;
    const int status =
        run_host(test_context({test_window("main", "blank")}), reports, [&](const App &) {
            ASSERT_TRUE(reports.wait_for("main", "ready"));
            EXPECT_TRUE(
                eventually([] { return !visible_window_ids("deskhost test main").empty(); }));
        });
    alarm(0);
    EXPECT_EQ(status, 0);
}

TEST(GtkHost, AMenuAskedForWithoutAPressPopsUpAtThePointer) {
    PageReports reports;
    ClickLog clicks;
    HostHooks hooks{.commands = {}, .on_menu_event = clicks.handler()};
    const int status = run_host(
        test_context({pet_window("blank")}), reports,
        [&](const App &app) {
            auto first = app.menus().create_item("first", "First item");
            auto second = app.menus().create_item("second", "Second item");
            ASSERT_TRUE(first && second);
            const auto menu = app.menus().create_menu({*first, *second});
            ASSERT_TRUE(menu.has_value());
            ASSERT_NO_FATAL_FAILURE(show_pet(app, reports));

            // As from the keyboard's menu key: the pointer rests over the window, nothing pressed.
            xdotool("mousemove 300 250");
            const auto shown = (*menu)->popup("pet");
            ASSERT_TRUE(shown.has_value()) << shown.error();
            EXPECT_TRUE(clicks.click_second_item());
            EXPECT_EQ(clicks.clicks(), std::vector<std::string>{"second"});
        },
        hooks);
    EXPECT_EQ(status, 0);
}

TEST(GtkHost, AWindowReopenedWhenItsPredecessorEndsStaysKnownToTheHost) {
    PageReports reports;
    auto config = pet_window("blank");
    config.visible = true;
    config.x = 100.0;
    config.y = 100.0;
    const int status = run_host(test_context({config}), reports, [&](const App &app) {
        const auto item = app.menus().create_item("quit", "Quit");
        ASSERT_TRUE(item.has_value());
        const auto menu = app.menus().create_menu({*item});
        ASSERT_TRUE(menu.has_value());
        std::mutex lock;
        std::optional<std::expected<Window, std::string>> reopened;
        const auto pet = app.get_window("pet");
        ASSERT_TRUE(pet.has_value());
        pet->on_window_event([&](const WindowEvent &event) {
            if (std::holds_alternative<WindowDestroyed>(event)) {
                auto again = app.create_window(config);
                std::scoped_lock guard{lock};
                reopened = std::move(again);
            }
        });
        ASSERT_TRUE(reports.wait_for("pet", "ready"));
        ASSERT_TRUE(pet->close().has_value());
        ASSERT_TRUE(eventually([&] {
            std::scoped_lock guard{lock};
            return reopened.has_value();
        }));
        {
            std::scoped_lock guard{lock};
            ASSERT_TRUE(reopened->has_value()) << reopened->error();
        }
        ASSERT_TRUE(eventually([] { return !visible_window_ids("deskhost test pet").empty(); }));
        xdotool("mousemove 300 250");
        const auto shown = (*menu)->popup("pet");
        EXPECT_TRUE(shown.has_value()) << shown.error();
    });
    EXPECT_EQ(status, 0);
}

TEST(GtkHost, ThePointerIsReadOffTheMainThreadWithoutWaitingForIt) {
    PageReports reports;
    const int status =
        run_host(test_context({test_window("main", "blank")}), reports, [&](const App &app) {
            // The main thread is kept busy until this thread has read the pointer.
            std::atomic<bool> main_busy = false;
            std::atomic<bool> read = false;
            std::atomic<bool> main_done = false;
            app.post([&] {
                main_busy = true;
                static_cast<void>(eventually([&] { return read.load(); }));
                main_done = true;
            });
            ASSERT_TRUE(eventually([&] { return main_busy.load(); }));
            xdotool("mousemove 310 210");
            const auto position = app.cursor_position();
            const bool answered_while_main_busy = !main_done;
            read = true;
            EXPECT_TRUE(answered_while_main_busy);
            EXPECT_EQ(position.value_or(PhysicalPoint{}), (PhysicalPoint{310, 210}));

            // On the main thread the pointer is read as GDK sees it.
            xdotool("mousemove 120 90");
            std::expected<PhysicalPoint, std::string> on_main = std::unexpected(std::string{});
            ASSERT_TRUE(app.post_and_wait([&] { on_main = app.cursor_position(); }));
            EXPECT_EQ(on_main.value_or(PhysicalPoint{}), (PhysicalPoint{120, 90}));
        });
    EXPECT_EQ(status, 0);
}

TEST(GtkHost, AFailingSetupHookEndsTheLoopWithStatus101) {
    auto context = test_context({pet_window("blank")});
    auto backend = create_gtk_backend(context);
    ASSERT_TRUE(backend.has_value()) << backend.error();
    bool window_existed = false;
    auto application = Builder{}
                           .setup([&](const App &app) -> std::expected<void, std::string> {
                               window_existed = app.get_window("pet").has_value();
                               return std::unexpected(std::string{"pet window missing"});
                           })
                           .build(std::move(context), std::move(*backend));
    ASSERT_TRUE(application.has_value());
    ::testing::internal::CaptureStderr();
    const int status = application->run();
    const auto report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 101);
    EXPECT_NE(report.find(
                  "Failed to setup app: error encountered during setup hook: pet window missing\n"),
              std::string::npos)
        << report;
    EXPECT_TRUE(window_existed);
}

TEST(GtkHost, PageRepliesAreLetGoOfOnTheMainThreadOnly) {
    PageReports reports;
    main_thread = std::this_thread::get_id();
    replies_released_elsewhere = 0;
    std::mutex lock;
    std::optional<Responder> held;
    HostHooks hooks{.commands =
                        [&](const App &, Request &request) {
                            if (request.command != "report") {
                                return false;
                            }
                            std::scoped_lock guard{lock};
                            held.emplace(std::move(request.responder));
                            return true;
                        },
                    .on_menu_event = {}};
    const int status = run_host(
        test_context({test_window("main", "blank")}), reports,
        [&](const App &) {
            ASSERT_TRUE(eventually([&] {
                std::scoped_lock guard{lock};
                return held.has_value();
            }));
        },
        hooks);
    EXPECT_EQ(status, 0);
    // A thread of the program's drops the request it still held after the loop ended.
    std::thread{[&] {
        std::scoped_lock guard{lock};
        held.reset();
    }}.join();
    EXPECT_EQ(replies_released_elsewhere, 0);
}

} // namespace
} // namespace deskhost

// Counts the page replies let go of on a thread other than the main one; forwards to WebKit.
extern "C" void webkit_script_message_reply_unref(WebKitScriptMessageReply *reply) {
    using Unref = void (*)(WebKitScriptMessageReply *);
    static const auto next =
        reinterpret_cast<Unref>(dlsym(RTLD_NEXT, "webkit_script_message_reply_unref"));
    if (std::this_thread::get_id() != deskhost::main_thread) {
        ++deskhost::replies_released_elsewhere;
    }
    next(reply);
}
