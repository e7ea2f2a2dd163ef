// The input commands on the fake host, with the event-tap library's macOS layer running on the
// stand-in of Apple's functions: capture from the system's event to the pet's events, the capture
// status, the worker threads' lives, unusable locks, the guide window and the access request.
#include "input/commands.hpp"
#include "input/workers.hpp"
#include "input_test_app.hpp"
#include "platform/macos/standin/standin.hpp"
#include "platform/macos/system.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tovikin::input {
namespace {

using testing::eventually;
using testing::InputApp;
using testing::poison;
using testing::snapshot;
using testing::WorkerThreads;
namespace apple = quorvel::platform::macos::apple;
namespace standin = quorvel::platform::macos::standin;
using deskhost::testing::FakeWindowOperation;

const std::expected<void, std::string> succeeded;
const standin::SystemEvent key_a_down{.type = apple::kCGEventKeyDown, .key_code = 0x00};

[[nodiscard]] InputStatus status_of(InputController &controller) {
    return **controller.status.lock();
}

[[nodiscard]] bool tap_present(InputController &controller) {
    return (*controller.active_tap.lock())->has_value();
}

class InputCommands : public ::testing::Test {
  protected:
    void SetUp() override { standin::reset(); }

    // Whatever a test left running is stopped, and the system is left as it was found: every
    // worker thread ended, the tap thread gone with all it made.
    void TearDown() override {
        for (auto &app : apps) {
            (void)stop_input(app->app(), app->controller());
        }
        EXPECT_TRUE(threads.all_ended()) << threads.alive() << " worker threads still run";
        EXPECT_TRUE(standin::wait_until_no_live_objects()) << "the tap was not stopped";
        EXPECT_EQ(standin::bad_releases(), 0);
        standin::reset();
    }

    InputApp &new_app() { return *apps.emplace_back(std::make_unique<InputApp>()); }

    [[nodiscard]] std::expected<InputStatus, std::string> start(InputApp &fake) {
        return start_input(fake.app(), fake.controller(), threads.starter());
    }

    std::vector<std::unique_ptr<InputApp>> apps;
    WorkerThreads threads;
};

TEST_F(InputCommands, AKeystrokeReachesThePetAsTapsAndSnapshots) {
    auto &fake = new_app();
    fake.set_preferences([](settings::Preferences &p) { p.highlight_consent = true; });
    ASSERT_EQ(start(fake), InputStatus::listening);
    ASSERT_TRUE(eventually([&] { return fake.payloads("props:state").size() == 1; }))
        << "the first cycle sends the initial snapshot";
    const auto before = fake.event_count();

    ASSERT_TRUE(standin::post(key_a_down));
    for (int repeat = 0; repeat < 3; ++repeat) {
        ASSERT_TRUE(
            standin::post({.type = apple::kCGEventKeyDown, .key_code = 0x00, .autorepeat = 1}));
    }
    ASSERT_TRUE(standin::post({.type = apple::kCGEventKeyUp, .key_code = 0x00}));
    // The callback sends the key's snapshots while it handles the events, so all of them are out
    // once the events are handled; nothing else has a snapshot to send until the stop.
    ASSERT_TRUE(standin::flush());
    const auto stopping = fake.event_count();
    const auto sent_by_key = fake.payloads("props:state", before);
    ASSERT_EQ(stop_input(fake.app(), fake.controller()), succeeded);
    ASSERT_TRUE(threads.all_ended());

    EXPECT_EQ(fake.payloads("tap:left", before), std::vector<nlohmann::json>(4, "Left"))
        << "one tap per press and per repeat";
    EXPECT_TRUE(fake.payloads("tap:right", before).empty());
    EXPECT_EQ(sent_by_key, (std::vector<nlohmann::json>{snapshot({"KeyA"}), snapshot({})}))
        << "one snapshot as the key is first held, one as it is let go";
    EXPECT_EQ(fake.payloads("props:clear", stopping), std::vector<nlohmann::json>{nullptr});
    // The stop empties the held input and marks it for sending; the last cycle of the
    // props-state thread may send that, before or after `props:clear`, or may have ended first.
    const auto sent_by_stop = fake.payloads("props:state", stopping);
    EXPECT_TRUE(sent_by_stop.empty() || sent_by_stop == std::vector<nlohmann::json>{snapshot({})})
        << ::testing::PrintToString(sent_by_stop);

    auto kept = threads.names();
    std::ranges::sort(kept);
    EXPECT_EQ(kept,
              (std::vector<std::string>{"pet-mouse-motio", "pet-props-state", "pet-side-events"}));
}

TEST_F(InputCommands, StatusFollowsWhyTheTapCouldNotStartAndALaterStartListens) {
    const struct {
        const char *name;
        void (*break_system)();
        InputStatus status;
    } cases[] = {
        {"access not granted", [] { standin::set_listen_access(apple::kIOHIDAccessTypeDenied); },
         InputStatus::permissionRequired},
        {"tap not created", standin::fail_tap_creation, InputStatus::unavailable},
        {"no run loop", standin::fail_current_run_loop, InputStatus::unavailable},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        auto &fake = new_app();
        const auto threads_before = threads.names().size();
        test.break_system();
        EXPECT_EQ(start(fake), test.status);
        EXPECT_EQ(status_of(fake.controller()), test.status);
        EXPECT_FALSE(tap_present(fake.controller()));
        EXPECT_EQ(threads.alive(), 0);
        EXPECT_EQ(threads.names().size(), threads_before) << "no worker thread started";
        ASSERT_TRUE(standin::wait_until_no_live_objects());

        standin::reset();
        EXPECT_EQ(start(fake), InputStatus::listening);
        EXPECT_EQ(status_of(fake.controller()), InputStatus::listening);
        EXPECT_EQ(stop_input(fake.app(), fake.controller()), succeeded);
        EXPECT_EQ(status_of(fake.controller()), InputStatus::disabled);
        ASSERT_TRUE(threads.all_ended());
        ASSERT_TRUE(standin::wait_until_no_live_objects());
    }
}

TEST_F(InputCommands, WithoutAccessNoTapIsAttempted) {
    auto &fake = new_app();
    standin::set_listen_access(apple::kIOHIDAccessTypeUnknown);
    EXPECT_EQ(start(fake), InputStatus::permissionRequired);
    EXPECT_FALSE(standin::last_tap_request().has_value());
}

TEST(InputStatusAfter, MapsEveryKindOfStartFailure) {
    const struct {
        quorvel::Error error;
        InputStatus status;
    } cases[] = {
        {quorvel::Error::input_monitoring_denied(), InputStatus::permissionRequired},
        {quorvel::Error::device_access_denied(), InputStatus::permissionRequired},
        {quorvel::Error::platform("tap creation handshake timed out"), InputStatus::unavailable},
        {quorvel::Error::io(std::make_error_code(std::errc::io_error)), InputStatus::unavailable},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(status_after(test.error), test.status) << test.error.message();
    }
    EXPECT_EQ(status_text(InputStatus::disabled), "disabled");
    EXPECT_EQ(status_text(InputStatus::listening), "listening");
    EXPECT_EQ(status_text(InputStatus::permissionRequired), "permissionRequired");
    EXPECT_EQ(status_text(InputStatus::unavailable), "unavailable");
}

TEST_F(InputCommands, StartingTwiceStartsNothingMore) {
    auto &fake = new_app();
    ASSERT_EQ(start(fake), InputStatus::listening);
    EXPECT_EQ(start(fake), InputStatus::listening);
    EXPECT_EQ(standin::tap_enable_calls(), 1);
    ASSERT_TRUE(eventually([&] { return threads.names().size() == 3; }));
    EXPECT_EQ(threads.alive(), 3);
}

TEST_F(InputCommands, StoppingWhenNothingRunsClearsThePetAndDisables) {
    auto &fake = new_app();
    **fake.controller().status.lock() = InputStatus::permissionRequired;
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(stop_input(fake.app(), fake.controller()), succeeded);
    }
    EXPECT_EQ(fake.event_names(), (std::vector<std::string>(2, "props:clear")));
    EXPECT_EQ(fake.payloads("props:clear").front(), nullptr);
    EXPECT_EQ(status_of(fake.controller()), InputStatus::disabled);
    EXPECT_FALSE(fake.controller().running->load());
}

TEST_F(InputCommands, ARestartRunsNewThreadsAndTheHeldInputIsSentAgain) {
    auto &fake = new_app();
    ASSERT_EQ(start(fake), InputStatus::listening);
    ASSERT_TRUE(eventually([&] { return fake.payloads("props:state").size() == 1; }));
    ASSERT_EQ(stop_input(fake.app(), fake.controller()), succeeded);
    ASSERT_TRUE(threads.all_ended()) << "stopping ends all three threads";
    EXPECT_FALSE(standin::post(key_a_down)) << "the tap is gone";
    const auto cleared = fake.event_count();

    ASSERT_EQ(start(fake), InputStatus::listening);
    EXPECT_EQ(threads.alive(), 3);
    ASSERT_TRUE(standin::post(key_a_down));
    EXPECT_TRUE(eventually([&] { return fake.payloads("tap:left", cleared).size() == 1; }));
    // Whatever the last cycle of the old props-state thread sent, the start asks for a snapshot,
    // which the first cycle of the new one sends after `props:clear`.
    const auto names = fake.event_names();
    const auto clear = std::ranges::find(names, "props:clear") - names.begin();
    EXPECT_TRUE(eventually(
        [&] { return !fake.payloads("props:state", static_cast<std::size_t>(clear)).empty(); }));
}

TEST_F(InputCommands, EveryRestartSendsASnapshotWithoutAnyInput) {
    auto &fake = new_app();
    ASSERT_EQ(start(fake), InputStatus::listening);
    ASSERT_TRUE(eventually([&] { return !fake.payloads("props:state").empty(); }));
    for (int restart = 1; restart <= 16; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        ASSERT_EQ(stop_input(fake.app(), fake.controller()), succeeded);
        // The stopped threads are gone, whatever their last cycle sent.
        ASSERT_TRUE(threads.all_ended());
        const auto stopped = fake.event_count();

        ASSERT_EQ(start(fake), InputStatus::listening);
        ASSERT_TRUE(eventually([&] { return !fake.payloads("props:state", stopped).empty(); }));
        EXPECT_EQ(fake.payloads("props:state", stopped).front(), snapshot({}));
    }
}

TEST_F(InputCommands, AWorkerThreadThatCannotStartStopsTheNewTapAndItsThreads) {
    const struct {
        const char *thread;
        const char *error;
    } cases[] = {
        {side_events_thread, "无法启动监听线程"},
        {mouse_motion_thread, "无法启动鼠标线程"},
        {props_state_thread, "无法启动道具线程"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.thread);
        auto &fake = new_app();
        **fake.controller().status.lock() = InputStatus::unavailable;
        WorkerThreads failing;
        failing.fail(test.thread);

        EXPECT_EQ(start_input(fake.app(), fake.controller(), failing.starter()),
                  std::unexpected(std::string(test.error)));
        EXPECT_EQ(status_of(fake.controller()), InputStatus::unavailable);
        EXPECT_FALSE(tap_present(fake.controller()));
        EXPECT_FALSE(fake.controller().running->load());
        EXPECT_TRUE(failing.all_ended()) << "no thread of the failed start samples on";
        EXPECT_TRUE(standin::wait_until_no_live_objects()) << "the new tap was stopped";

        EXPECT_EQ(start(fake), InputStatus::listening);
        ASSERT_EQ(stop_input(fake.app(), fake.controller()), succeeded);
        ASSERT_TRUE(threads.all_ended());
        ASSERT_TRUE(standin::wait_until_no_live_objects());
    }
}

TEST_F(InputCommands, AnUnusableLockFailsStartBeforeAnythingStarts) {
    for (const bool tap_lock : {true, false}) {
        auto &fake = new_app();
        if (tap_lock) {
            poison(fake.controller().active_tap);
        } else {
            poison(fake.controller().status);
        }
        EXPECT_EQ(start(fake), std::unexpected(std::string("监听状态不可用")));
        EXPECT_FALSE(standin::last_tap_request().has_value());
        EXPECT_TRUE(threads.names().empty());
    }
}

TEST_F(InputCommands, AnUnusableLockFailsStopAtTheStepThatNeedsIt) {
    enum class Lock { current, active_tap, status };
    const struct {
        Lock poisoned;
        bool capturing;
        bool clear_sent;
    } cases[] = {
        {Lock::current, false, false},
        {Lock::active_tap, false, true},
        {Lock::status, true, true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(static_cast<int>(test.poisoned));
        auto &fake = new_app();
        auto &controller = fake.controller();
        if (test.capturing) {
            ASSERT_EQ(start(fake), InputStatus::listening);
        }
        switch (test.poisoned) {
        case Lock::current:
            poison(*controller.current);
            break;
        case Lock::active_tap:
            poison(controller.active_tap);
            break;
        case Lock::status:
            poison(controller.status);
            break;
        }
        EXPECT_EQ(stop_input(fake.app(), controller),
                  std::unexpected(std::string("监听状态不可用")));
        EXPECT_FALSE(controller.running->load()) << "the first step is always done";
        EXPECT_EQ(!fake.payloads("props:clear").empty(), test.clear_sent);
        if (test.capturing) {
            EXPECT_FALSE(standin::post(key_a_down)) << "the tap was stopped before the status";
        }
    }
}

TEST_F(InputCommands, TheGuideWindowOpensOnceAndComesBackShownAndFocused) {
    auto &fake = new_app();
    ASSERT_EQ(show_input_guide(fake.app()), succeeded);
    const auto guide = fake.window("permissions");
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->config().url, "index.html?view=permissions");
    EXPECT_EQ(guide->config().title, "Tovikin · 输入监控说明");
    EXPECT_EQ(guide->config().width, 560.0);
    EXPECT_EQ(guide->config().height, 620.0);

    ASSERT_TRUE(guide->hide());
    ASSERT_EQ(show_input_guide(fake.app()), succeeded);
    EXPECT_EQ(fake.backend->created_labels(), (std::vector<std::string>{"pet", "permissions"}));
    EXPECT_TRUE(guide->visible());
    EXPECT_EQ(guide->focus_count(), 1);

    EXPECT_EQ(dismiss_input_guide(fake.app()), succeeded);
    EXPECT_TRUE(eventually([&] { return guide->closed(); }));
}

TEST_F(InputCommands, TheGuideTakesTheStoredTitleOrNoneWhenTheTitlesAreUnusable) {
    const struct {
        const char *name;
        void (*prepare)(settings::SettingsState &);
        const char *title;
    } cases[] = {
        {"replaced", [](settings::SettingsState &s) { (*s.titles.lock())->guide_title = "Guide"; },
         "Guide"},
        {"unusable", [](settings::SettingsState &s) { poison(s.titles); }, ""},
    };
    for (const auto &test : cases) {
        auto &fake = new_app();
        test.prepare(fake.app().state<settings::SettingsState>());
        ASSERT_EQ(show_input_guide(fake.app()), succeeded) << test.name;
        EXPECT_EQ(fake.window("permissions")->config().title, test.title) << test.name;
    }
}

TEST_F(InputCommands, GuideWindowFailuresHaveTheirOwnTexts) {
    using Backend = deskhost::testing::FakeBackend;
    const struct {
        const char *error;
        bool window_exists;
        void (*fail)(Backend &);
        std::expected<void, std::string> (*command)(const deskhost::App &);
    } cases[] = {
        {"无法创建权限说明窗口", false,
         [](Backend &b) { b.fail(deskhost::testing::FakeBackendOperation::create_window, "x"); },
         show_input_guide},
        {"无法显示权限说明", true,
         [](Backend &b) { b.window("permissions")->fail(FakeWindowOperation::show, "x"); },
         show_input_guide},
        {"无法聚焦权限说明", true,
         [](Backend &b) { b.window("permissions")->fail(FakeWindowOperation::set_focus, "x"); },
         show_input_guide},
        {"无法关闭权限说明", true,
         [](Backend &b) { b.window("permissions")->fail(FakeWindowOperation::close, "x"); },
         dismiss_input_guide},
    };
    for (const auto &test : cases) {
        auto &fake = new_app();
        if (test.window_exists) {
            ASSERT_EQ(show_input_guide(fake.app()), succeeded);
        }
        test.fail(*fake.backend);
        EXPECT_EQ(test.command(fake.app()), std::unexpected(std::string(test.error)));
    }
    auto &without_guide = new_app();
    EXPECT_EQ(dismiss_input_guide(without_guide.app()), succeeded);
}

TEST_F(InputCommands, RequestingTheAccessFailsOnlyWhenItsPaneCannotBeShown) {
    standin::set_listen_access(apple::kIOHIDAccessTypeDenied);
    EXPECT_EQ(request_input_permission(), succeeded);
    standin::fail_open_command("no such command");
    EXPECT_EQ(request_input_permission(),
              std::unexpected(std::string("请手动打开系统设置 → 隐私与安全性 → 输入监控")));
    EXPECT_EQ(standin::access_requests(),
              (std::vector<apple::IOHIDRequestType>(2, apple::kIOHIDRequestTypeListenEvent)));
    EXPECT_EQ(standin::open_commands(),
              std::vector<std::string>(2, quorvel::platform::macos::system::input_monitoring_pane));
}

} // namespace
} // namespace tovikin::input
