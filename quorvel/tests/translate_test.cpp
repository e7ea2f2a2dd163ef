// The system callback's translation, called directly as the system would call it.
#include "platform/macos/tap.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

namespace apple = platform::macos::apple;
using platform::macos::tap::raw_callback;
using platform::macos::tap::TapContext;
using enum EventKind;

constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t command = 0x100000;
constexpr std::uint64_t caps_lock = 0x10000;
// Set by macOS on every flags-changed event; no modifier's mask contains it.
constexpr std::uint64_t non_coalesced = 0x100;

standin::SystemEvent flags_changed(std::int64_t code, std::uint64_t flags) {
    return {.type = apple::kCGEventFlagsChanged, .key_code = code, .flags = flags};
}

standin::SystemEvent key_down(std::int64_t code, std::int64_t autorepeat = 0) {
    return {.type = apple::kCGEventKeyDown, .key_code = code, .autorepeat = autorepeat};
}

standin::SystemEvent mouse(apple::CGEventType type, std::int64_t button_number = 0) {
    return {.type = type, .button_number = button_number};
}

// Feeds events to the system callback of one tap context and collects what it reports.
class Translation {
  public:
    explicit Translation(bool repeat_as_press = false)
        : m_context([this](const Event &event) { m_reported.push_back(event); }, repeat_as_press) {}

    std::vector<Event> play(const std::vector<standin::SystemEvent> &events) {
        m_reported.clear();
        for (const auto &system_event : events) {
            apple::CGEventOpaque event{system_event};
            EXPECT_EQ(raw_callback(nullptr, system_event.type, &event, &m_context), &event)
                << "the event must go on unchanged";
        }
        auto reported = m_reported;
        for (auto &event : reported) {
            event.time = {};
        }
        return reported;
    }

    [[nodiscard]] std::uint64_t last_flags() const { return m_context.last_flags; }

  private:
    std::vector<Event> m_reported;
    TapContext m_context;
};

struct Case {
    std::string name;
    std::vector<standin::SystemEvent> events;
    std::vector<Event> reported;
};

void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

class TranslationCases : public ::testing::TestWithParam<Case> {};

TEST_P(TranslationCases, ReportsWhatTheEventsMean) {
    Translation translation;
    EXPECT_EQ(translation.play(GetParam().events), GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(
    RawCallback, TranslationCases,
    ::testing::Values(
        Case{"left_button",
             {mouse(apple::kCGEventLeftMouseDown), mouse(apple::kCGEventLeftMouseUp)},
             {button(ButtonPress, 0), button(ButtonRelease, 0)}},
        Case{"right_button",
             {mouse(apple::kCGEventRightMouseDown), mouse(apple::kCGEventRightMouseUp)},
             {button(ButtonPress, 1), button(ButtonRelease, 1)}},
        Case{"middle_button",
             {mouse(apple::kCGEventOtherMouseDown, 2), mouse(apple::kCGEventOtherMouseUp, 2)},
             {button(ButtonPress, 2), button(ButtonRelease, 2)}},
        Case{"other_buttons_are_not_reported",
             {mouse(apple::kCGEventOtherMouseDown, 3), mouse(apple::kCGEventOtherMouseUp, 3),
              mouse(apple::kCGEventOtherMouseDown, 7), mouse(apple::kCGEventOtherMouseDown, 0),
              mouse(apple::kCGEventOtherMouseUp, 1)},
             {}},
        Case{"key_press_repeat_and_release",
             {key_down(0x00),
              key_down(0x00, 1),
              key_down(0x00, 1),
              {.type = apple::kCGEventKeyUp, .key_code = 0x00}},
             {key(KeyPress, KeyName::A), key(KeyRepeat, KeyName::A), key(KeyRepeat, KeyName::A),
              key(KeyRelease, KeyName::A)}},
        Case{"unknown_key_carries_its_code",
             {key_down(0x72), {.type = apple::kCGEventKeyUp, .key_code = 0x72}},
             {key(KeyPress, KeyName::Unknown, 0x72), key(KeyRelease, KeyName::Unknown, 0x72)}},
        Case{"unobserved_types_and_disable_notices_are_passed_over",
             {mouse(apple::kCGEventMouseMoved), mouse(apple::kCGEventScrollWheel),
              mouse(6 /* left mouse dragged */), mouse(apple::kCGEventTapDisabledByTimeout),
              mouse(apple::kCGEventTapDisabledByUserInput)},
             {}},
        Case{"shift_pressed_and_released",
             {flags_changed(0x38, shift | 0x2 | non_coalesced), flags_changed(0x38, non_coalesced)},
             {key(KeyPress, KeyName::ShiftLeft), key(KeyRelease, KeyName::ShiftLeft)}},
        Case{"second_shift_is_covered_by_the_generic_flag",
             {flags_changed(0x38, shift | 0x2), flags_changed(0x3C, shift | 0x2 | 0x4),
              flags_changed(0x38, shift | 0x4), flags_changed(0x3C, 0)},
             {key(KeyPress, KeyName::ShiftLeft), key(KeyRelease, KeyName::ShiftRight)}},
        Case{"control_option_command_held_together",
             {flags_changed(0x3B, control | 0x1),
              flags_changed(0x3A, control | 0x1 | option | 0x20),
              flags_changed(0x37, control | 0x1 | option | 0x20 | command | 0x8),
              flags_changed(0x37, control | 0x1 | option | 0x20),
              flags_changed(0x3A, control | 0x1), flags_changed(0x3B, 0)},
             {key(KeyPress, KeyName::ControlLeft), key(KeyPress, KeyName::OptionLeft),
              key(KeyPress, KeyName::CommandLeft), key(KeyRelease, KeyName::CommandLeft),
              key(KeyRelease, KeyName::OptionLeft), key(KeyRelease, KeyName::ControlLeft)}},
        Case{"caps_lock_is_held_while_the_lock_is_on",
             {flags_changed(0x39, caps_lock), flags_changed(0x39, caps_lock),
              flags_changed(0x39, 0), flags_changed(0x39, 0)},
             {key(KeyPress, KeyName::CapsLock), key(KeyRelease, KeyName::CapsLock)}},
        Case{"fn_is_not_reported_but_its_flags_are_kept",
             {flags_changed(0x3F, 0x800000 | shift | 0x2), flags_changed(0x38, shift | 0x2),
              flags_changed(0x38, 0)},
             {key(KeyRelease, KeyName::ShiftLeft)}},
        Case{"flags_change_of_a_key_without_mask",
             {flags_changed(0x7E, shift | 0x2), flags_changed(0x00, 0)},
             {}}));

TEST(RawCallback, RepeatAsPressReportsAutoRepeatAsPress) {
    Translation translation(true);
    EXPECT_EQ(translation.play({key_down(0x24), key_down(0x24, 1)}),
              (std::vector<Event>{key(KeyPress, KeyName::Return), key(KeyPress, KeyName::Return)}));
}

// Each mask is pinned bit by bit: every one of its bits alone counts as the key held, and every
// other bit together does not.
TEST(RawCallback, EachModifierMaskIsExactlyItsBits) {
    const std::vector<std::tuple<std::int64_t, KeyName, std::uint64_t>> modifiers = {
        {0x38, KeyName::ShiftLeft, shift | 0x2},
        {0x3C, KeyName::ShiftRight, shift | 0x4},
        {0x3B, KeyName::ControlLeft, control | 0x1},
        {0x3E, KeyName::ControlRight, control | 0x2000},
        {0x3A, KeyName::OptionLeft, option | 0x20},
        {0x3D, KeyName::OptionRight, option | 0x40},
        {0x37, KeyName::CommandLeft, command | 0x8},
        {0x36, KeyName::CommandRight, command | 0x10},
        {0x39, KeyName::CapsLock, caps_lock},
    };
    for (const auto &[code, name, mask] : modifiers) {
        Translation translation;
        for (int bit = 0; bit < 64; ++bit) {
            const std::uint64_t flag = 1ULL << bit;
            const bool in_mask = (mask & flag) != 0;
            const auto reported =
                translation.play({flags_changed(code, flag), flags_changed(code, 0)});
            const auto expected =
                in_mask ? std::vector<Event>{key(KeyPress, name), key(KeyRelease, name)}
                        : std::vector<Event>{};
            EXPECT_EQ(reported, expected)
                << "key code 0x" << std::hex << code << ", flag 0x" << flag;
        }
        EXPECT_EQ(translation.play({flags_changed(code, ~mask)}), std::vector<Event>{});
    }
}

TEST(RawCallback, EveryFlagsChangeIsKeptWhateverItsKey) {
    Translation translation;
    (void)translation.play({flags_changed(0x00, 0x1234)});
    EXPECT_EQ(translation.last_flags(), 0x1234U);
    (void)translation.play({flags_changed(0x3F, 0x800000)});
    EXPECT_EQ(translation.last_flags(), 0x800000U);
}

TEST(RawCallback, TimeIsTheMonotonicClockWhenTheEventArrives) {
    Event reported;
    TapContext context([&](const Event &event) { reported = event; }, false);
    apple::CGEventOpaque event{key_down(0x00)};
    const auto before = Clock::now();
    (void)raw_callback(nullptr, apple::kCGEventKeyDown, &event, &context);
    const auto after = Clock::now();
    EXPECT_GE(reported.time, before);
    EXPECT_LE(reported.time, after);
}

TEST(RawCallback, ACallbackThatThrowsLosesOnlyThatEvent) {
    int calls = 0;
    TapContext context(
        [&](const Event &) {
            if (++calls == 1) {
                throw std::runtime_error("callback failed");
            }
        },
        false);
    apple::CGEventOpaque event{key_down(0x00)};
    EXPECT_EQ(raw_callback(nullptr, apple::kCGEventKeyDown, &event, &context), &event);
    EXPECT_EQ(raw_callback(nullptr, apple::kCGEventKeyDown, &event, &context), &event);
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace quorvel::testing
