// Input capture on the real host, on a display of its own: the controller registered as the
// program registers it, capture started and stopped on the main thread as the page's commands
// are, and keys, clicks and moves made up through XTest in another X window reaching the pet
// window's page.
#include "live_input.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tovikin::input {
namespace {

using deskhost::App;
using deskhost::test_support::eventually;
using deskhost::test_support::PageReports;
using deskhost::test_support::run_host;
using live::count_of;
using live::payloads_of;
using live::PetPage;
using live::Received;
using live::XInput;

const std::vector<std::string> pet_events = {"tap:left", "tap:right", "props:state", "props:clear",
                                             "mouse:moving"};
const std::vector<std::string> capture_threads = {"pet-", "quorvel-"};

nlohmann::json snapshot(std::vector<std::string> keys, std::vector<std::string> buttons = {}) {
    return {{"keys", std::move(keys)}, {"buttons", std::move(buttons)}, {"secure", false}};
}

// The tap events among `received`, by name, in order.
std::vector<std::string> taps(const std::vector<Received> &received) {
    std::vector<std::string> found;
    for (const auto &one : received) {
        if (one.event.starts_with("tap:")) {
            found.push_back(one.event);
        }
    }
    return found;
}

// Taps for A, with one more for each time it repeated while held, and then for J.
bool left_taps_then_right(const std::vector<std::string> &struck) {
    return !struck.empty() && struck.front() == "tap:left" && struck.back() == "tap:right" &&
           std::ranges::is_partitioned(struck, [](const auto &tap) { return tap == "tap:left"; });
}

// Whether the kernel's input devices can be read: then capture reads them instead of recording
// the X server, and input made up through XTest never reaches it.
bool event_devices_readable() {
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator("/dev/input", ignored)) {
        if (entry.path().filename().string().starts_with("event") &&
            ::access(entry.path().c_str(), R_OK) == 0) {
            return true;
        }
    }
    return false;
}

class LiveInput : public ::testing::Test {
  protected:
    void SetUp() override {
        if (event_devices_readable()) {
            GTEST_SKIP() << "input devices are readable: capture does not record this display";
        }
    }

    // Runs `script` with the pet page listening and the X input ready.
    void run(const std::function<void(const App &, PetPage &, XInput &)> &script) {
        PageReports reports;
        const int status = run_host(
            live::pet_context(pet_events), reports,
            [&](const App &app) {
                PetPage page{app, reports};
                ASSERT_TRUE(page.ready());
                XInput input;
                ASSERT_TRUE(input.connected());
                script(app, page, input);
            },
            live::program_states());
        EXPECT_EQ(status, 0);
    }

    static void start(const App &app) {
        const auto started = live::start_on_main_thread(app);
        ASSERT_TRUE(started.has_value()) << started.error();
        ASSERT_EQ(*started, InputStatus::listening) << status_text(*started);
    }

    // Stops capture and waits until its threads have ended and the page has seen `props:clear`.
    static void stop(const App &app, PetPage &page) {
        const auto cleared = count_of(page.received(), "props:clear");
        const auto stopped = live::stop_on_main_thread(app);
        ASSERT_TRUE(stopped.has_value()) << stopped.error();
        ASSERT_TRUE(eventually([] { return live::threads_named(capture_threads) == 0; }));
        ASSERT_TRUE(page.ask_until(
            [&](const auto &got) { return count_of(got, "props:clear") > cleared; }));
    }
};

TEST_F(LiveInput, KeysAndClicksInAnotherWindowReachThePetPage) {
    run([](const App &app, PetPage &page, XInput &input) {
        live::change_preferences(app, [](settings::Preferences &preferences) {
            preferences.highlight_consent = true;
            preferences.show_keyboard = true;
            preferences.show_mouse = true;
        });
        start(app);
        // The first cycle tells the pet that nothing is held.
        ASSERT_TRUE(page.ask_until([](const auto &got) { return count_of(got, "props:state"); }));

        const auto states = [&] { return payloads_of(page.received(), "props:state"); };
        input.key(live::x_key_a, true);
        EXPECT_TRUE(page.ask_until([&](const auto &) { return states().size() >= 2; }));
        EXPECT_EQ(states().back(), snapshot({"KeyA"}));
        input.key(live::x_key_a, false);
        input.key(live::x_key_j, true);
        input.key(live::x_key_j, false);
        input.move_within(150, 100);
        input.button(live::x_left_button, true);
        EXPECT_TRUE(page.ask_until([&](const auto &) { return states().size() >= 6; }));
        EXPECT_EQ(states().back(), snapshot({}, {"left"}));
        input.button(live::x_left_button, false);
        ASSERT_TRUE(page.ask_until([&](const auto &got) {
            return count_of(got, "tap:right") > 0 && states().size() >= 7;
        }));
        EXPECT_EQ(states(), (std::vector<nlohmann::json>{
                                snapshot({}), snapshot({"KeyA"}), snapshot({}), snapshot({"KeyJ"}),
                                snapshot({}), snapshot({}, {"left"}), snapshot({})}));
        ASSERT_TRUE(left_taps_then_right(taps(page.received())))
            << ::testing::PrintToString(taps(page.received()));
        EXPECT_EQ(payloads_of(page.received(), "tap:left").front(), "Left");
        EXPECT_EQ(payloads_of(page.received(), "tap:right").front(), "Right");

        // The pointer keeps moving until a sample 120 ms after another sees it elsewhere.
        int step = 0;
        EXPECT_TRUE(page.ask_until([&](const auto &got) {
            input.move_within(10 + 5 * (step++ % 50), 50);
            return count_of(got, "mouse:moving") > 0;
        }));
        EXPECT_EQ(payloads_of(page.received(), "mouse:moving").at(0), nullptr);

        stop(app, page);
        EXPECT_EQ(payloads_of(page.received(), "props:clear").at(0), nullptr);
        const auto taps_before = taps(page.received()).size();
        input.key(live::x_key_a, true);
        input.key(live::x_key_a, false);
        input.key(live::x_key_j, true);
        input.key(live::x_key_j, false);
        ASSERT_TRUE(page.ask() && page.ask());
        EXPECT_EQ(taps(page.received()).size(), taps_before);
    });
}

TEST_F(LiveInput, ConsentAndPrivacyDecideWhatThePetIsShownButNotItsTaps) {
    const struct {
        const char *name;
        bool consent;
        bool privacy;
        // Snapshots are sent; keys never are in either case.
        bool states_sent;
    } cases[] = {
        {"without consent", false, false, true},
        {"in privacy mode", true, true, false},
    };
    run([&](const App &app, PetPage &page, XInput &input) {
        for (const auto &test : cases) {
            live::change_preferences(app, [&](settings::Preferences &preferences) {
                preferences.highlight_consent = test.consent;
                preferences.privacy_mode = test.privacy;
                preferences.show_keyboard = true;
                preferences.show_mouse = true;
            });
            page.clear();
            start(app);
            input.key(live::x_key_a, true);
            input.key(live::x_key_a, false);
            input.move_within(150, 100);
            input.button(live::x_left_button, true);
            input.button(live::x_left_button, false);
            input.key(live::x_key_j, true);
            input.key(live::x_key_j, false);
            // The tap of J leaves the callback after everything before it was told.
            ASSERT_TRUE(page.ask_until([](const auto &got) { return count_of(got, "tap:right"); }))
                << test.name;
            const auto got = page.received();
            EXPECT_TRUE(left_taps_then_right(taps(got)))
                << test.name << ": " << ::testing::PrintToString(taps(got));
            const auto states = payloads_of(got, "props:state");
            if (test.states_sent) {
                EXPECT_NE(std::ranges::find(states, snapshot({}, {"left"})), states.end())
                    << test.name;
                for (const auto &state : states) {
                    EXPECT_EQ(state["keys"], nlohmann::json::array()) << test.name;
                }
            } else {
                EXPECT_EQ(states.size(), 0U) << test.name;
            }
            stop(app, page);
        }
    });
}

TEST_F(LiveInput, StartsAndStopsTwentyTimesWithoutLeftovers) {
    run([](const App &app, PetPage &page, XInput &input) {
        // A first round opens what stays for the whole process.
        start(app);
        stop(app, page);
        ASSERT_TRUE(page.ask());
        const auto threads = live::thread_count();
        const auto descriptors = live::descriptor_count();
        for (int round = 0; round < 20; ++round) {
            start(app);
            if (round % 5 == 0) {
                const auto before = count_of(page.received(), "tap:left");
                input.key(live::x_key_a, true);
                input.key(live::x_key_a, false);
                ASSERT_TRUE(page.ask_until([&](const auto &got) {
                    return count_of(got, "tap:left") > before;
                })) << "round "
                    << round;
            }
            stop(app, page);
            ASSERT_TRUE(eventually([&] { return live::thread_count() == threads; }))
                << "round " << round << ": " << live::thread_count() << " threads, " << threads
                << " before";
            ASSERT_TRUE(eventually([&] { return live::descriptor_count() == descriptors; }))
                << "round " << round << ": " << live::descriptor_count() << " descriptors, "
                << descriptors << " before";
        }
    });
}

} // namespace
} // namespace tovikin::input
