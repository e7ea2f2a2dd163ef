// How long an X key event takes from the moment XTest sends it to the entry of the tap's callback,
// side by side with a bare X RECORD client written for this measurement, which is the floor: the
// same two connections, the same poll and the same reply processing, with nothing else. Both are
// run in alternating blocks on the same display, one at a time. Runs on a display of its own
// (bench/bench-xrecord.sh).
#include "platform/linux/xrecord_source.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Nanoseconds = std::chrono::nanoseconds;

constexpr int blocks = 20;
constexpr int events_per_block = 300;
constexpr int warm_up_events = 20;
constexpr unsigned x_keycode_a = 38;

// The callback-entry time of the last event, published to the sending thread.
struct Arrival {
    std::atomic<std::int64_t> at{0};
    std::atomic<int> count{0};

    void mark() {
        at.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
        count.fetch_add(1, std::memory_order_release);
    }
};

// The floor: what any X RECORD client must do to see an event.
class BareRecorder {
  public:
    BareRecorder(const std::string &display_name, Arrival &arrival) : m_arrival(arrival) {
        m_control = XOpenDisplay(display_name.c_str());
        m_data = XOpenDisplay(display_name.c_str());
        XRecordRange *range = XRecordAllocRange();
        range->device_events.first = KeyPress;
        range->device_events.last = ButtonRelease;
        XRecordClientSpec clients = XRecordAllClients;
        m_context = XRecordCreateContext(m_control, 0, &clients, 1, &range, 1);
        XFree(range);
        XSync(m_control, False);
        XRecordEnableContextAsync(m_data, m_context, intercept, reinterpret_cast<XPointer>(this));
        while (!m_started) {
            XRecordProcessReplies(m_data);
        }
        m_thread = std::thread([this] { run(); });
    }

    ~BareRecorder() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_thread.join();
        XRecordDisableContext(m_control, m_context);
        XSync(m_control, False);
        while (!m_ended) {
            XRecordProcessReplies(m_data);
        }
        XRecordFreeContext(m_control, m_context);
        XCloseDisplay(m_data);
        XCloseDisplay(m_control);
        ::close(m_stop);
    }

  private:
    static void intercept(XPointer closure, XRecordInterceptData *data) {
        auto &self = *reinterpret_cast<BareRecorder *>(closure);
        if (data->category == XRecordFromServer) {
            self.m_arrival.mark();
        } else if (data->category == XRecordStartOfData) {
            self.m_started = true;
        } else if (data->category == XRecordEndOfData) {
            self.m_ended = true;
        }
        XRecordFreeData(data);
    }

    void run() {
        pollfd polled[2] = {{m_stop, POLLIN, 0}, {ConnectionNumber(m_data), POLLIN, 0}};
        while (true) {
            XRecordProcessReplies(m_data);
            ::poll(polled, 2, -1);
            if (polled[0].revents != 0) {
                return;
            }
        }
    }

    Arrival &m_arrival;
    Display *m_control = nullptr;
    Display *m_data = nullptr;
    XRecordContext m_context = 0;
    bool m_started = false;
    bool m_ended = false;
    int m_stop = ::eventfd(0, EFD_CLOEXEC);
    std::thread m_thread;
};

// Sends key events one at a time and notes how long each took to reach the recorder.
std::vector<Nanoseconds> measure(Display *sender, Arrival &arrival, int count) {
    std::vector<Nanoseconds> latencies;
    for (int index = 0; index < count; ++index) {
        const int before = arrival.count.load(std::memory_order_acquire);
        const auto sent = Clock::now();
        XTestFakeKeyEvent(sender, x_keycode_a, index % 2 == 0 ? True : False, CurrentTime);
        // The server sends what it recorded when it next sends anything: on a desktop the focused
        // program's copy of the event sees to that, here the answer to this round trip.
        XSync(sender, False);
        const auto deadline = sent + std::chrono::seconds(5);
        while (arrival.count.load(std::memory_order_acquire) == before) {
            if (Clock::now() > deadline) {
                std::fprintf(stderr, "event %d did not arrive\n", index);
                std::exit(1);
            }
            std::this_thread::yield();
        }
        const Clock::time_point entered{Nanoseconds(arrival.at.load(std::memory_order_relaxed))};
        if (index >= warm_up_events) {
            latencies.push_back(entered - sent);
        }
    }
    // Leave the key up.
    XTestFakeKeyEvent(sender, x_keycode_a, False, CurrentTime);
    XSync(sender, False);
    return latencies;
}

double percentile(std::vector<Nanoseconds> values, double share) {
    std::ranges::sort(values);
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return static_cast<double>(values[index].count()) / 1000.0;
}

} // namespace

int main() {
    const char *name = std::getenv("DISPLAY");
    if (name == nullptr) {
        std::fprintf(stderr, "no DISPLAY: run through bench/bench-xrecord.sh\n");
        return 1;
    }
    const std::string display_name = name;
    XInitThreads();
    Display *sender = XOpenDisplay(name);
    if (sender == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", name);
        return 1;
    }

    std::vector<Nanoseconds> bare;
    std::vector<Nanoseconds> tap;
    const auto run_bare = [&] {
        Arrival arrival;
        const BareRecorder recorder(display_name, arrival);
        auto latencies = measure(sender, arrival, events_per_block);
        bare.insert(bare.end(), latencies.begin(), latencies.end());
    };
    const auto run_tap = [&] {
        Arrival arrival;
        auto running = quorvel::platform::xrecord::start(
            [&arrival](const quorvel::Event &) { arrival.mark(); }, {}, display_name);
        if (!running) {
            std::fprintf(stderr, "the tap did not start: %s\n", running.error().message().c_str());
            std::exit(1);
        }
        auto latencies = measure(sender, arrival, events_per_block);
        tap.insert(tap.end(), latencies.begin(), latencies.end());
    };
    // Each goes first in every other block, so neither gains from going second.
    for (int block = 0; block < blocks; ++block) {
        if (block % 2 == 0) {
            run_bare();
            run_tap();
        } else {
            run_tap();
            run_bare();
        }
    }
    XCloseDisplay(sender);

    const double bare_median = percentile(bare, 0.5);
    const double bare_p99 = percentile(bare, 0.99);
    const double tap_median = percentile(tap, 0.5);
    const double tap_p99 = percentile(tap, 0.99);
    std::printf("X key event (XTest) -> callback entry, %zu events each, %d alternating blocks\n",
                tap.size(), blocks);
    std::printf("  %-26s %10s %10s\n", "", "median", "p99");
    std::printf("  %-26s %8.1f us %8.1f us\n", "bare X RECORD client", bare_median, bare_p99);
    std::printf("  %-26s %8.1f us %8.1f us\n", "quorvel X RECORD tap", tap_median, tap_p99);
    std::printf("  %-26s %9.2fx %9.2fx   (goal: within 1.2x)\n", "tap / bare",
                tap_median / bare_median, tap_p99 / bare_p99);
    return 0;
}
