// Feeds arbitrary bytes to one device's event-stream reader, in reads of varying length, with
// recoveries when the stream asks for one. Besides crashes and sanitizer reports it checks what
// the program relies on: a key or button is reported released only while held and pressed only
// while not held, and a device that goes away leaves nothing held.
//
// The first byte picks the read length and the repeat option; the next KEY_CNT / 8 bytes, when
// present, are what the device says it holds whenever it is asked.

#include "platform/linux/evdev_stream.hpp"
#include "platform/linux/keycodes.hpp"
#include "require.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <span>
#include <utility>

namespace {

using fuzz::require;
using quorvel::EventKind;
using quorvel::platform::evdev::EventStream;
using quorvel::platform::evdev::KeyBits;
using quorvel::platform::linux_input::Report;
namespace keycodes = quorvel::platform::linux_input::keycodes;

// What the reports say is held, checked against each new report.
class HeldModel {
  public:
    explicit HeldModel(bool repeat_as_press) : m_repeat_as_press(repeat_as_press) {}

    void apply(const Report &report) {
        const auto identity = std::pair(static_cast<int>(report.key.name), report.key.code);
        switch (report.kind) {
        case EventKind::KeyPress:
            // With the option on, an auto-repeat comes as a press of a held key.
            require(m_repeat_as_press || !m_keys.contains(identity), "a held key is pressed");
            m_keys.insert(identity);
            break;
        case EventKind::KeyRepeat:
            require(!m_repeat_as_press, "a repeat although repeats come as presses");
            m_keys.insert(identity);
            break;
        case EventKind::KeyRelease:
            require(m_keys.erase(identity) == 1, "a key not held is released");
            break;
        case EventKind::ButtonPress:
            require(report.button <= 2, "a button beyond the middle one");
            require(m_buttons.insert(report.button).second, "a held button is pressed");
            break;
        case EventKind::ButtonRelease:
            require(m_buttons.erase(report.button) == 1, "a button not held is released");
            break;
        }
    }

    // A key or button the device held when it was opened.
    void hold(std::uint32_t code) {
        if (const auto button = keycodes::button_from_evdev_code(code)) {
            m_buttons.insert(*button);
        } else {
            const auto key = keycodes::key_from_evdev_code(code);
            m_keys.insert(std::pair(static_cast<int>(key.name), key.code));
        }
    }

    [[nodiscard]] std::size_t held() const { return m_keys.size() + m_buttons.size(); }

  private:
    bool m_repeat_as_press;
    std::set<std::pair<int, std::uint32_t>> m_keys;
    std::set<std::uint8_t> m_buttons;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t setup = data[0];
    const std::size_t read_length = 1 + setup % 64;
    const bool repeat_as_press = (setup & 0x80) != 0;
    std::span<const std::uint8_t> rest(data + 1, size - 1);

    KeyBits device_state;
    constexpr std::size_t state_bytes = KEY_CNT / 8;
    if (rest.size() >= state_bytes) {
        for (std::size_t code = 0; code < KEY_CNT; ++code) {
            device_state[code] = ((rest[code / 8] >> (code % 8)) & 1) != 0;
        }
        rest = rest.subspan(state_bytes);
    }

    EventStream stream(device_state, repeat_as_press);
    HeldModel model(repeat_as_press);
    for (std::size_t code = 0; code < KEY_CNT; ++code) {
        if (stream.held()[code]) {
            model.hold(static_cast<std::uint32_t>(code));
        }
    }
    const auto emit = [&](const Report &report, std::uint32_t) { model.apply(report); };
    while (!rest.empty()) {
        const auto space = stream.read_space();
        require(space.size() >= sizeof(input_event), "no room for a whole record");
        const std::size_t count = std::min({read_length, rest.size(), space.size()});
        std::memcpy(space.data(), rest.data(), count);
        rest = rest.subspan(count);
        const bool answered =
            stream.commit(count, emit, [&] { return std::optional<KeyBits>(device_state); });
        require(answered, "the stream gave up although the device answered");
    }
    stream.release_all(emit);
    require(stream.held().none(), "a device gone leaves something held");
    require(model.held() == 0, "the reports leave something held");
    return 0;
}
