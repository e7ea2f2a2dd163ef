// The tap callback, called as the tap thread calls it: tap requests, held input, snapshots to the
// pet and the props-state thread's wake-up, under the preferences and the secure-input state that
// the stand-in system reports.
#include "input/workers.hpp"
#include "input_test_app.hpp"
#include "platform/macos/standin/standin.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace tovikin::input {
namespace {

using input_model::Action;
using input_model::Side;
using quorvel::EventKind;
using quorvel::KeyName;
using testing::InputApp;
using testing::snapshot;
namespace standin = quorvel::platform::macos::standin;

quorvel::Event key(EventKind kind, KeyName name, std::uint32_t code = 0) {
    return {{}, kind, 0, quorvel::Key{name, code}};
}

quorvel::Event button(EventKind kind, std::uint8_t number) { return {{}, kind, number, {}}; }

// One event, with the secure-input state the system reports while it is handled.
struct Step {
    quorvel::Event event;
    bool secure_input = false;
};

// The callback with the queues it feeds; the test reads both ends.
class Callback : public ::testing::Test {
  protected:
    void SetUp() override {
        standin::reset();
        auto [action_sender, action_receiver] = bounded_channel<Action>(action_queue_size);
        auto [wake_sender, wake_receiver] = bounded_channel<Wake>(wake_queue_size);
        actions.emplace(std::move(action_receiver));
        wake.emplace(std::move(wake_receiver));
        tap = callback(std::move(action_sender), std::move(wake_sender), fake.app(),
                       fake.controller().current);
    }
    void TearDown() override { standin::reset(); }

    // The sides of the queued tap requests, taken off the queue.
    std::vector<Side> queued_sides() {
        std::vector<Side> sides;
        while (const auto action = actions->receive_for(std::chrono::nanoseconds(0))) {
            sides.push_back(action->side);
        }
        return sides;
    }

    bool woken() { return wake->receive_for(std::chrono::nanoseconds(0)).has_value(); }

    InputApp fake;
    std::optional<Receiver<Action>> actions;
    std::optional<Receiver<Wake>> wake;
    quorvel::platform::Callback tap;
};

TEST_F(Callback, TurnsEventsIntoTapRequestsAndSnapshotsOfWhatMayBeShown) {
    using enum EventKind;
    using enum KeyName;
    struct Case {
        const char *name;
        std::function<void(settings::Preferences &)> preferences;
        std::vector<Step> steps;
        std::vector<Side> sides;
        std::vector<nlohmann::json> snapshots;
        bool woken;
    };
    const auto consent = [](settings::Preferences &p) { p.highlight_consent = true; };
    const std::vector<Case> cases = {
        {"with consent a press holds the key and its release lets go",
         consent,
         {{key(KeyPress, A)}, {key(KeyRelease, A)}},
         {Side::Left},
         {snapshot({"KeyA"}), snapshot({})},
         true},
        {"without consent a press only strikes, and a held button is shown",
         [](settings::Preferences &) {},
         {{key(KeyPress, A)}, {button(ButtonPress, 0)}},
         {Side::Left},
         {snapshot({}, {"left"})},
         true},
        {"privacy mode strikes and shows nothing",
         [](settings::Preferences &p) {
             p.privacy_mode = true;
             p.highlight_consent = true;
         },
         {{key(KeyPress, A)}, {button(ButtonPress, 0)}, {key(KeyRelease, A)}},
         {Side::Left},
         {},
         false},
        {"keys without an identifier strike the right half and hold nothing",
         consent,
         {{key(KeyPress, Home)},
          {key(KeyPress, Keypad5)},
          {key(KeyPress, F13)},
          {key(KeyPress, Unknown, 0x72)}},
         {Side::Right, Side::Right, Side::Right, Side::Right},
         {},
         false},
        {"auto-repeat strikes every time and holds the key once",
         consent,
         {{key(KeyPress, A)}, {key(KeyRepeat, A)}, {key(KeyRepeat, A)}},
         {Side::Left, Side::Left, Side::Left},
         {snapshot({"KeyA"})},
         true},
        {"releasing what is not held sends nothing",
         consent,
         {{key(KeyRelease, A)}, {button(ButtonRelease, 1)}},
         {},
         {},
         false},
        {"with the mouse hidden a button is not held",
         [](settings::Preferences &p) { p.show_mouse = false; },
         {{button(ButtonPress, 0)}, {button(ButtonRelease, 0)}},
         {},
         {},
         false},
        {"buttons are listed left, right, middle",
         [](settings::Preferences &) {},
         {{button(ButtonPress, 2)}, {button(ButtonPress, 0)}},
         {},
         {snapshot({}, {"middle"}), snapshot({}, {"left", "middle"})},
         true},
        {"secure entry forgets what was held and hides keys and buttons until it ends",
         consent,
         {{key(KeyPress, A)},
          {key(KeyPress, S), true},
          {button(ButtonPress, 0), true},
          {key(KeyRelease, S)},
          {key(KeyPress, L)}},
         {Side::Left, Side::Left, Side::Right},
         {snapshot({"KeyA"}), snapshot({}, {}, true), snapshot({}), snapshot({"KeyL"})},
         true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        fake.set_preferences([&](settings::Preferences &p) {
            p = {};
            test.preferences(p);
        });
        {
            auto held = fake.controller().current->lock();
            (*held)->secure = false;
            (*held)->dirty = false;
        }
        (void)queued_sides();
        (void)woken();
        const auto before = fake.event_count();

        for (const auto &step : test.steps) {
            standin::set_secure_input(step.secure_input);
            tap(step.event);
        }

        EXPECT_EQ(queued_sides(), test.sides);
        EXPECT_EQ(fake.payloads("props:state", before), test.snapshots);
        // Each goes out as compact text with its members in the order keys, buttons, secure.
        const auto events = fake.window("pet")->events();
        for (std::size_t i = before; i < events.size(); ++i) {
            const auto &payload = events[i].payload;
            EXPECT_EQ(events[i].text, R"({"keys":)" + payload.at("keys").dump() + R"(,"buttons":)" +
                                          payload.at("buttons").dump() + R"(,"secure":)" +
                                          payload.at("secure").dump() + "}");
        }
        EXPECT_EQ(fake.event_count() - before, test.snapshots.size()) << "only snapshots are sent";
        EXPECT_EQ(woken(), test.woken);
    }
}

TEST_F(Callback, TapRequestsBeyondThirtyTwoWaitingAreDropped) {
    for (int press = 0; press < 40; ++press) {
        tap(key(EventKind::KeyPress, press % 2 == 0 ? KeyName::A : KeyName::L));
    }
    const auto sides = queued_sides();
    ASSERT_EQ(sides.size(), 32U);
    EXPECT_EQ(sides.front(), Side::Left);
    EXPECT_EQ(sides.back(), Side::Right);
    // Room again once the side-events thread has caught up.
    tap(key(EventKind::KeyPress, KeyName::A));
    EXPECT_EQ(queued_sides(), std::vector<Side>{Side::Left});
}

TEST_F(Callback, AnUnusableRecordDropsTheEventWithItsTapRequest) {
    fake.set_preferences([](settings::Preferences &p) { p.highlight_consent = true; });
    testing::poison(*fake.controller().current);
    const auto before = fake.event_count();
    tap(key(EventKind::KeyPress, KeyName::A));
    tap(button(EventKind::ButtonPress, 0));
    EXPECT_TRUE(queued_sides().empty());
    EXPECT_EQ(fake.event_count(), before);
    EXPECT_FALSE(woken());
}

} // namespace
} // namespace tovikin::input
