// One device's event stream: what each kernel record means, framing reads of any length, and the
// recovery after the kernel dropped events.
#include "event_support.hpp"
#include "linux_test_support.hpp"
#include "platform/linux/evdev_stream.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace quorvel::testing {
namespace {

using platform::evdev::EventStream;
using platform::evdev::KeyBits;
using platform::linux_input::Report;
using enum EventKind;

Report key_report(EventKind kind, KeyName name, std::uint32_t code = 0) {
    return Report{kind, 0, Key{name, code}};
}

Report button_report(EventKind kind, std::uint8_t number) { return Report{kind, number, Key{}}; }

KeyBits bits(std::initializer_list<unsigned> codes) {
    KeyBits held;
    for (const unsigned code : codes) {
        held[code] = true;
    }
    return held;
}

// Feeds the records in reads of `chunk` bytes; after a drop the device says it holds `device`.
std::vector<Report> feed(EventStream &stream, std::span<const input_event> records,
                         std::size_t chunk = 4096, const KeyBits &device = {}) {
    auto bytes = std::as_bytes(records);
    std::vector<Report> reports;
    while (!bytes.empty()) {
        const std::size_t count = std::min(chunk, bytes.size());
        const auto space = stream.read_space();
        std::memcpy(space.data(), bytes.data(), count);
        EXPECT_TRUE(stream.commit(
            count, [&](const Report &report, std::uint32_t) { reports.push_back(report); },
            [&] { return std::optional(device); }));
        bytes = bytes.subspan(count);
    }
    return reports;
}

struct StreamCase {
    const char *name;
    std::vector<input_event> records;
    std::vector<Report> reports;
    KeyBits held_at_open{};
    bool repeat_as_press = false;
    // What the device says it holds when asked after a drop.
    KeyBits device_after_drop{};
};

// clang-format off
const StreamCase stream_cases[] = {
    {"press, auto-repeat and release of a key",
     {record(EV_KEY, KEY_A, 1), record(EV_SYN, SYN_REPORT, 0), record(EV_KEY, KEY_A, 2),
      record(EV_KEY, KEY_A, 2), record(EV_KEY, KEY_A, 0)},
     {key_report(KeyPress, KeyName::A), key_report(KeyRepeat, KeyName::A),
      key_report(KeyRepeat, KeyName::A), key_report(KeyRelease, KeyName::A)}},
    {"auto-repeat as press when asked",
     {record(EV_KEY, KEY_ENTER, 1), record(EV_KEY, KEY_ENTER, 2), record(EV_KEY, KEY_ENTER, 0)},
     {key_report(KeyPress, KeyName::Return), key_report(KeyPress, KeyName::Return),
      key_report(KeyRelease, KeyName::Return)},
     {}, true},
    {"left, right and middle buttons; other buttons and a button's repeat say nothing",
     {record(EV_KEY, BTN_LEFT, 1), record(EV_KEY, BTN_RIGHT, 1), record(EV_KEY, BTN_MIDDLE, 1),
      record(EV_KEY, BTN_SIDE, 1), record(EV_KEY, BTN_TOUCH, 1), record(EV_KEY, BTN_LEFT, 2),
      record(EV_KEY, BTN_MIDDLE, 0), record(EV_KEY, BTN_RIGHT, 0), record(EV_KEY, BTN_LEFT, 0),
      record(EV_KEY, BTN_SIDE, 0)},
     {button_report(ButtonPress, 0), button_report(ButtonPress, 1), button_report(ButtonPress, 2),
      button_report(ButtonRelease, 2), button_report(ButtonRelease, 1),
      button_report(ButtonRelease, 0)}},
    {"movement, scrolling, scan codes and absolute axes say nothing",
     {record(EV_REL, REL_X, 5), record(EV_REL, REL_WHEEL, -1), record(EV_MSC, MSC_SCAN, 0x70004),
      record(EV_ABS, ABS_X, 100), record(EV_LED, LED_CAPSL, 1), record(EV_KEY, KEY_B, 1)},
     {key_report(KeyPress, KeyName::B)}},
    {"a key without a name keeps its code",
     {record(EV_KEY, KEY_VOLUMEUP, 1), record(EV_KEY, KEY_VOLUMEUP, 0)},
     {key_report(KeyPress, KeyName::Unknown, KEY_VOLUMEUP),
      key_report(KeyRelease, KeyName::Unknown, KEY_VOLUMEUP)}},
    {"garbage: codes past the last key, values other than 0, 1 and 2, unknown types",
     {record(EV_KEY, KEY_MAX + 1, 1), record(EV_KEY, 0xFFFF, 1), record(EV_KEY, KEY_C, 3),
      record(EV_KEY, KEY_C, -1), record(EV_MAX, KEY_C, 1), record(EV_KEY, KEY_RESERVED, 1)},
     {}},
    {"what was held at the start is released; a release of a key never held says nothing",
     {record(EV_KEY, KEY_LEFTSHIFT, 0), record(EV_KEY, KEY_X, 0), record(EV_KEY, BTN_LEFT, 0)},
     {key_report(KeyRelease, KeyName::ShiftLeft), button_report(ButtonRelease, 0)},
     bits({KEY_LEFTSHIFT, BTN_LEFT})},
    {"a second press without a release says nothing more",
     {record(EV_KEY, KEY_Z, 1), record(EV_KEY, KEY_Z, 1), record(EV_KEY, KEY_Z, 0)},
     {key_report(KeyPress, KeyName::Z), key_report(KeyRelease, KeyName::Z)}},
    {"from a drop to the next report the device is asked instead of the records",
     {record(EV_KEY, KEY_Q, 1), record(EV_SYN, SYN_DROPPED, 0), record(EV_KEY, KEY_Q, 0),
      record(EV_KEY, KEY_E, 1), record(EV_SYN, SYN_REPORT, 0), record(EV_KEY, KEY_R, 1)},
     {key_report(KeyPress, KeyName::Q), key_report(KeyPress, KeyName::W),
      key_report(KeyPress, KeyName::R)},
     {}, false, bits({KEY_Q, KEY_W})},
};
// clang-format on

TEST(EvdevStream, EachRecordSequenceGivesItsReportsWhateverTheReadSizes) {
    for (const auto &test : stream_cases) {
        // One byte at a time, across record boundaries, one record, and everything at once.
        for (const std::size_t chunk :
             {std::size_t{1}, std::size_t{7}, sizeof(input_event) - 1, sizeof(input_event),
              sizeof(input_event) + 5, std::size_t{4096}}) {
            EventStream stream(test.held_at_open, test.repeat_as_press);
            EXPECT_EQ(feed(stream, test.records, chunk, test.device_after_drop), test.reports)
                << test.name << ", reads of " << chunk << " bytes";
        }
    }
}

TEST(EvdevStream, AfterADropTheDeviceIsAskedBeforeTheNextRecordAndReleasesComeFirst) {
    EventStream stream(bits({KEY_A, KEY_S, BTN_RIGHT}), false);
    // During the gap A and the right button went up and D went down; the side button is held but
    // never reported. S goes up just after the gap, in the same read.
    const std::vector<input_event> records = {
        record(EV_SYN, SYN_DROPPED, 0), record(EV_KEY, KEY_A, 0), record(EV_SYN, SYN_REPORT, 0),
        record(EV_KEY, KEY_S, 0),       record(EV_KEY, KEY_D, 1), record(EV_SYN, SYN_REPORT, 0)};
    EXPECT_EQ(feed(stream, records, 4096, bits({KEY_S, KEY_D, BTN_SIDE})),
              (std::vector<Report>{
                  key_report(KeyRelease, KeyName::A), button_report(ButtonRelease, 1),
                  key_report(KeyPress, KeyName::D), key_report(KeyRelease, KeyName::S)}));

    std::vector<Report> reports;
    stream.release_all([&](const Report &report, std::uint32_t) { reports.push_back(report); });
    EXPECT_EQ(reports, std::vector<Report>{key_report(KeyRelease, KeyName::D)});
    EXPECT_TRUE(stream.held().none());
}

TEST(EvdevStream, ADeviceThatCannotBeAskedAfterADropEndsTheRead) {
    EventStream stream(KeyBits{}, false);
    const std::vector<input_event> records = {
        record(EV_SYN, SYN_DROPPED, 0), record(EV_SYN, SYN_REPORT, 0), record(EV_KEY, KEY_A, 1)};
    const auto bytes = std::as_bytes(std::span(records));
    const auto space = stream.read_space();
    std::memcpy(space.data(), bytes.data(), bytes.size());
    std::vector<Report> reports;
    EXPECT_FALSE(stream.commit(
        bytes.size(), [&](const Report &report, std::uint32_t) { reports.push_back(report); },
        [] { return std::optional<KeyBits>(); }));
    EXPECT_TRUE(reports.empty());
}

} // namespace
} // namespace quorvel::testing
