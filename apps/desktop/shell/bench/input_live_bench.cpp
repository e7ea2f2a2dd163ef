// Input capture on the real host, measured on a display of its own (bench-input-live.sh):
// 1. from the tap callback's entry until `props:state` is handed to the GTK host's pet window;
// 2. from a key pressed through XTest until the pet page's listener receives the `props:state`
//    that shows it held: a few hundred presses of A at a human pace (five a second, each held
//    80 ms) while capture runs, typed into an X window that takes key events as the focused
//    program does. The bench reads the wall clock (CLOCK_REALTIME) just before it makes up each
//    press (XTestFakeKeyEvent and XFlush); the page's listener stamps the wall clock when it runs
//    (Date.now(), the same system clock as seen from the web process) and hands the stamps back.
//    Each press is paired with the first snapshot holding A stamped after it and before the next
//    press. The page's stamps are whole milliseconds, cut down, so each delay, and thus the
//    median and the 99th percentile, lies between the figure printed and 1 ms more;
// 3. two storms of key events made up through XTest into running capture: the memory of the host
//    and of its web processes before and after, the taps that reached the page against the keys
//    pressed, and how soon the main loop answers meanwhile (work posted to it, and a command that
//    the page sends every 20 ms).
#include "callback_timing.hpp"
#include "live_input.hpp"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace tovikin::input {
namespace {

using Clock = std::chrono::steady_clock;
using bench::spread;
using deskhost::App;

constexpr int callback_calls = 20000;
constexpr auto callback_pace = std::chrono::microseconds(200);
constexpr int paced_presses = 300;
constexpr auto press_every = std::chrono::milliseconds(200);
constexpr auto press_held = std::chrono::milliseconds(80);
// The page's stamps are whole milliseconds, cut down: one lies up to 1 ms before the moment it
// stands for.
constexpr double stamp_slack_ms = 1.0;
constexpr auto storm_length = std::chrono::seconds(10);
// Key events a millisecond, 10,000 a second: presses and releases of A and J in turn. An even
// number, so that every tick ends with the keys released.
constexpr int events_per_tick = 10;
constexpr auto post_every = std::chrono::milliseconds(10);

long long count(const nlohmann::json &counts, const char *event) {
    return counts.value(event, 0LL);
}

// The page's counts once they have stopped changing for a while.
nlohmann::json settled_counts(live::PetPage &page) {
    nlohmann::json last;
    auto unchanged_since = Clock::now();
    const auto give_up = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < give_up) {
        const auto answer = page.ask();
        if (!answer) {
            break;
        }
        if (answer->counts != last) {
            last = answer->counts;
            unchanged_since = Clock::now();
        } else if (Clock::now() - unchanged_since > std::chrono::seconds(2)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return last;
}

std::size_t web_processes_kib() {
    std::size_t total = 0;
    for (const auto pid : live::child_processes()) {
        total += live::resident_kib(pid);
    }
    return total;
}

void measure_callback(const App &app) {
    // A fast typist's pace, so that the page keeps up as it would.
    bench::print_callback_figures("the GTK host",
                                  bench::time_callback(app, callback_calls, callback_pace));
}

double wall_clock_ms() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool holds_only_a(const live::Stamped &stamped) {
    return stamped.event == "props:state" &&
           stamped.payload.value("keys", nlohmann::json::array()) == nlohmann::json{"KeyA"};
}

void measure_key_to_page(const App &app, live::PetPage &page) {
    live::change_preferences(app, [](settings::Preferences &preferences) {
        preferences.privacy_mode = false;
        preferences.highlight_consent = true;
        preferences.show_keyboard = true;
    });
    const auto start_status = live::start_on_main_thread(app);
    if (!start_status || *start_status != InputStatus::listening) {
        std::fprintf(stderr, "capture did not start\n");
        return;
    }
    (void)settled_counts(page);
    page.clear();
    std::vector<double> pressed_at;
    if (page.ask(true)) {
        live::XInput input;
        input.take_keys();
        auto next = Clock::now();
        for (int press = 0; press < paced_presses; ++press) {
            pressed_at.push_back(wall_clock_ms());
            input.key(live::x_key_a, true, false);
            std::this_thread::sleep_until(next + press_held);
            input.key(live::x_key_a, false, false);
            next += press_every;
            std::this_thread::sleep_until(next);
        }
    }
    (void)settled_counts(page);
    (void)page.ask(false);
    (void)live::stop_on_main_thread(app);

    std::vector<double> latencies;
    const auto stamps = page.stamps();
    auto stamp = stamps.begin();
    for (std::size_t press = 0; press < pressed_at.size(); ++press) {
        const double until = press + 1 < pressed_at.size()
                                 ? pressed_at[press + 1]
                                 : std::numeric_limits<double>::infinity();
        stamp = std::find_if(stamp, stamps.end(), [&](const live::Stamped &one) {
            return holds_only_a(one) && one.at_ms >= pressed_at[press] - stamp_slack_ms;
        });
        if (stamp != stamps.end() && stamp->at_ms < until) {
            latencies.push_back(stamp->at_ms - pressed_at[press]);
        }
    }
    const auto figures = spread(latencies);
    std::printf(
        "key (XTest) -> props:state in the page's listener, %zu of %zu presses at 5/s: "
        "median %.2f ms, p99 %.2f ms, max %.2f ms (stamps in whole ms: each up to 1 ms more)\n",
        latencies.size(), pressed_at.size(), figures.median, figures.p99, figures.max);
}

void measure_storm(const App &app, live::PetPage &page) {
    const auto start_status = live::start_on_main_thread(app);
    if (!start_status || *start_status != InputStatus::listening) {
        std::fprintf(stderr, "capture did not start\n");
        return;
    }
    const auto before = settled_counts(page);
    const auto host_before = live::resident_kib(::getpid());
    const auto web_before = web_processes_kib();

    std::mutex lock;
    std::vector<double> post_delays;
    // How late the prober wakes from its own sleep: what the machine's load alone costs a thread.
    std::vector<double> oversleeps;
    std::atomic<bool> storming{true};
    std::jthread prober([&] {
        while (storming) {
            const auto posted = Clock::now();
            app.post([posted, &lock, &post_delays] {
                const auto delay =
                    std::chrono::duration<double, std::milli>(Clock::now() - posted).count();
                const std::scoped_lock guard(lock);
                post_delays.push_back(delay);
            });
            std::this_thread::sleep_for(post_every);
            oversleeps.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - posted - post_every)
                    .count());
        }
    });

    long long presses = 0;
    long long events = 0;
    {
        live::XInput input;
        const unsigned keys[] = {live::x_key_a, live::x_key_j};
        bool down = false;
        const auto began = Clock::now();
        auto tick = began;
        while (Clock::now() - began < storm_length) {
            for (int event = 0; event < events_per_tick; ++event) {
                down = !down;
                const unsigned key = keys[(events / 2) % 2];
                input.key(key, down, false);
                presses += down ? 1 : 0;
                ++events;
            }
            input.sync();
            tick += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(tick);
        }
        const auto took = std::chrono::duration<double>(Clock::now() - began).count();
        std::printf("storm: %lld key events (%lld presses) in %.2f s, %.0f events/s\n", events,
                    presses, took, static_cast<double>(events) / took);
    }
    storming = false;
    prober.join();
    // The round trips the page timed while the storm went on.
    std::vector<double> round_trips;
    if (const auto answer = page.ask()) {
        round_trips = answer->round_trips;
    }

    const auto after = settled_counts(page);
    const auto host_after = live::resident_kib(::getpid());
    const auto web_after = web_processes_kib();
    (void)live::stop_on_main_thread(app);

    const auto taps = count(after, "tap:left") + count(after, "tap:right") -
                      count(before, "tap:left") - count(before, "tap:right");
    std::printf(
        "storm: %lld taps reached the page of %lld presses (%lld dropped), %lld props:state\n",
        taps, presses, presses - taps, count(after, "props:state") - count(before, "props:state"));
    std::printf("storm: host RSS %zu KiB -> %zu KiB, web processes RSS %zu KiB -> %zu KiB\n",
                host_before, host_after, web_before, web_after);
    std::vector<double> delays;
    {
        const std::scoped_lock guard(lock);
        delays = post_delays;
    }
    const auto posted = spread(delays);
    std::printf("storm: work posted to the main thread every 10 ms ran after: median %.2f ms, "
                "p99 %.2f ms, max %.2f ms (%zu posts; goal <= 50 ms)\n",
                posted.median, posted.p99, posted.max, delays.size());
    const auto late = spread(oversleeps);
    std::printf("storm: beside it, a thread sleeping 10 ms woke late by: median %.2f ms, "
                "p99 %.2f ms, max %.2f ms (the machine's load)\n",
                late.median, late.p99, late.max);
    const auto echoed = spread(round_trips);
    std::printf("storm: the page's echo command every 20 ms came back after: median %.2f ms, "
                "p99 %.2f ms, max %.2f ms (%zu round trips)\n",
                echoed.median, echoed.p99, echoed.max, round_trips.size());
}

} // namespace
} // namespace tovikin::input

int main() {
    using namespace tovikin::input;
    deskhost::test_support::PageReports reports;
    const int status = deskhost::test_support::run_host(
        live::pet_context({"tap:left", "tap:right", "props:state"}, "payloads=none&probe=20"),
        reports,
        [&](const deskhost::App &app) {
            live::PetPage page{app, reports};
            if (!page.ready()) {
                std::fprintf(stderr, "the pet page did not come up\n");
                return;
            }
            measure_callback(app);
            (void)settled_counts(page);
            measure_key_to_page(app, page);
            // A second storm shows whether memory keeps growing or has settled.
            for (int storm = 0; storm < 2; ++storm) {
                measure_storm(app, page);
            }
        },
        live::program_states());
    return status;
}
