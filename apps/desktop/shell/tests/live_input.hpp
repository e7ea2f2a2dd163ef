#pragma once
// Input capture on the real host, for the tests and the measurements that run on a display of
// their own: the pet window showing a page that records the events it gets, the records the
// program registers, input made up through XTest in an X window of its own, and counts of the
// process's threads, descriptors and memory.

#include "input/controller.hpp"
#include "settings/preferences.hpp"

#include <deskhost/app.hpp>
#include <support/host_harness.hpp>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tovikin::input::live {

// The harness's context whose window `pet` (400 × 340, shown at the desktop's corner) shows the
// recording page, listening to `events`; `options` are further address parameters of the page
// ("payloads=none", "probe=20").
[[nodiscard]] deskhost::Context pet_context(const std::vector<std::string> &events,
                                            std::string_view options = "");

// The harness's hooks with the shared records the program registers: the input controller and
// the settings state.
[[nodiscard]] deskhost::test_support::HostHooks program_states();

// Puts `change` of the preferences in force, as the preferences store does.
void change_preferences(const deskhost::App &app,
                        const std::function<void(settings::Preferences &)> &change);

// `start_input` and `stop_input` as the page's commands run them: on the main thread.
[[nodiscard]] std::expected<InputStatus, std::string>
start_on_main_thread(const deskhost::App &app);
[[nodiscard]] std::expected<void, std::string> stop_on_main_thread(const deskhost::App &app);

// One event as the pet page received it.
struct Received {
    std::string event;
    nlohmann::json payload;
};

// One event as the pet page stamped it: with the wall-clock time its listener ran, in
// milliseconds since the epoch.
struct Stamped {
    std::string event;
    double at_ms = 0;
    nlohmann::json payload;
};

// What the pet page answered to one question: the events it received since the answer before
// (unless it keeps counts only), how many of each it received in all, the round trips of its
// probe since the answer before, in milliseconds, and the events it stamped since then.
struct Answer {
    std::vector<Received> received;
    nlohmann::json counts;
    std::vector<double> round_trips;
    std::vector<Stamped> stamps;
};

// The test's side of the pet page. Events reach the page in the order they were sent to it, and
// each answer follows everything sent before its question.
class PetPage {
  public:
    PetPage(deskhost::App app, deskhost::test_support::PageReports &reports);

    // Waits until the page listens.
    [[nodiscard]] bool ready() const;
    // Asks the page and waits for its answer, whose events are added to `received` and whose
    // stamps to `stamps`; `stamp` switches the page's stamping on or off after it answered.
    [[nodiscard]] std::optional<Answer> ask(std::optional<bool> stamp = std::nullopt);
    // Asks until `condition` holds over everything received so far, within a generous bound.
    [[nodiscard]] bool
    ask_until(const std::function<bool(const std::vector<Received> &)> &condition);
    // Everything the page received and told so far, in order.
    [[nodiscard]] std::vector<Received> received() const;
    [[nodiscard]] std::vector<Stamped> stamps() const;
    // Forgets what was received and stamped so far.
    void clear();

  private:
    deskhost::App m_app;
    deskhost::test_support::PageReports &m_reports;
    int m_questions = 0;
    mutable std::mutex m_lock;
    std::vector<Received> m_received;
    std::vector<Stamped> m_stamps;
};

// The events of one name among `received`, in order.
[[nodiscard]] std::vector<nlohmann::json> payloads_of(const std::vector<Received> &received,
                                                      std::string_view event);
[[nodiscard]] std::size_t count_of(const std::vector<Received> &received, std::string_view event);

// X key codes: the kernel's code plus 8.
inline constexpr unsigned x_key_a = 38;
inline constexpr unsigned x_key_j = 44;
inline constexpr unsigned x_left_button = 1;

// Keys, buttons and pointer moves made up through XTest on a connection of its own, while an X
// window of its own (not the pet's) has the keyboard focus and the pointer, as when the user
// types in another program. One thread at a time.
class XInput {
  public:
    XInput();
    ~XInput();
    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    [[nodiscard]] bool connected() const;
    // From now on the window takes the key events it gets, as the focused program does on a
    // desktop; `key` then needs no round trip for capture to see the key at once.
    void take_keys();
    // `sync` waits until the server has taken the event; without it the event is only sent.
    void key(unsigned x_keycode, bool press, bool sync = true);
    void button(unsigned x_button, bool press);
    // Moves the pointer to a point of the window, in its own pixels.
    void move_within(int x, int y);
    // Waits until the server has taken everything sent.
    void sync();

  private:
    struct Connection;
    void drain();

    std::unique_ptr<Connection> m_connection;
};

// Entries of /proc/self/task.
[[nodiscard]] std::size_t thread_count();
// Entries of /proc/self/fd, but for files of /proc and /sys: the web view's memory monitor opens
// those of its own accord whenever it likes.
[[nodiscard]] std::size_t descriptor_count();
// The process's threads whose name begins with one of `prefixes`.
[[nodiscard]] std::size_t threads_named(const std::vector<std::string> &prefixes);
// The resident memory of a process (VmRSS), in KiB; 0 when it cannot be read.
[[nodiscard]] std::size_t resident_kib(pid_t pid);
// The processes this one started (the web view's processes among them).
[[nodiscard]] std::vector<pid_t> child_processes();

} // namespace tovikin::input::live
