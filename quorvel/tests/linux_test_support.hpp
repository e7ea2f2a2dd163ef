#pragma once
// Helpers of the Linux layer's tests: counting the process's descriptors and threads, waiting for
// a condition, and a folder of stand-in input devices for the evdev source.

#include "event_support.hpp"
#include "platform/linux/evdev_devices.hpp"
#include "platform/linux/linux_tap.hpp"

#include <linux/input.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace quorvel::platform::linux_input {

inline void PrintTo(const Report &report, std::ostream *out) {
    quorvel::PrintTo(Event{{}, report.kind, report.button, report.key}, out);
}

} // namespace quorvel::platform::linux_input

namespace quorvel::testing {

// Entries of /proc/self/fd and /proc/self/task.
[[nodiscard]] std::size_t open_descriptors();
[[nodiscard]] std::size_t running_threads();

// Waits, within the patience, until `condition` holds.
[[nodiscard]] bool eventually(const std::function<bool()> &condition);

[[nodiscard]] input_event record(std::uint16_t type, std::uint16_t code, std::int32_t value);
// A key or button event followed by the report that closes it, as a device sends them.
[[nodiscard]] std::vector<input_event> key_event(std::uint16_t code, std::int32_t value);

enum class DeviceKind {
    Keyboard,
    Mouse,
    // Neither keys of a keyboard nor mouse buttons (a lid switch, a power button).
    Other,
    // Opens, but every read fails.
    Failing,
};

// A temporary device folder whose nodes are stand-ins: each opens as the read end of a pipe whose
// write end the test keeps, and answers the device query with its kind and the keys the test says
// it holds. Thread-safe: the tap thread opens and queries while the test writes.
class FakeDevices {
  public:
    FakeDevices();
    ~FakeDevices();
    FakeDevices(const FakeDevices &) = delete;
    FakeDevices &operator=(const FakeDevices &) = delete;

    // Makes a node. A denied one refuses to open, as a device of the input group does for a user
    // outside it.
    void add(const std::string &name, DeviceKind kind, bool denied = false);
    // Lets a denied node be opened and changes its permissions, as udev does for a new device.
    void allow(const std::string &name);
    // Removes the node, as when the device is pulled out.
    void remove(const std::string &name);
    // Closes the write end: the device's stream ends.
    void end_stream(const std::string &name);

    void send(const std::string &name, std::span<const input_event> records);
    void send_bytes(const std::string &name, std::span<const std::byte> bytes);
    // Sends whole or not at all, without waiting for room: false when the pipe is full.
    [[nodiscard]] bool try_send(const std::string &name, std::span<const input_event> records);
    // What the device says it holds when asked.
    void set_held(const std::string &name, const platform::evdev::KeyBits &held);

    [[nodiscard]] const std::filesystem::path &folder() const { return m_folder; }
    [[nodiscard]] platform::evdev::Config config() const;

  private:
    struct State;
    std::filesystem::path m_folder;
    std::shared_ptr<State> m_state;
};

} // namespace quorvel::testing
