// What one system event costs the tap thread: the system callback's translation and the call of the
// caller's callback, for each kind of event.
#include "platform/macos/standin/standin.hpp"
#include "platform/macos/tap.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace quorvel;
namespace apple = platform::macos::apple;
namespace standin = platform::macos::standin;
using platform::macos::tap::raw_callback;
using platform::macos::tap::TapContext;

void run(benchmark::State &state, std::vector<standin::SystemEvent> sequence) {
    std::uint64_t reported = 0;
    TapContext context(
        [&](const Event &event) { reported += static_cast<std::uint64_t>(event.kind) + 1; }, false);
    std::vector<apple::CGEventOpaque> events;
    for (const auto &event : sequence) {
        events.push_back({event});
    }
    for (auto _ : state) {
        for (auto &event : events) {
            benchmark::DoNotOptimize(raw_callback(nullptr, event.event.type, &event, &context));
        }
    }
    benchmark::DoNotOptimize(reported);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
}

void key_press_and_release(benchmark::State &state) {
    run(state, {{.type = apple::kCGEventKeyDown, .key_code = 0x00},
                {.type = apple::kCGEventKeyUp, .key_code = 0x00}});
}

void key_repeat(benchmark::State &state) {
    run(state, {{.type = apple::kCGEventKeyDown, .key_code = 0x24, .autorepeat = 1}});
}

void modifier_press_and_release(benchmark::State &state) {
    run(state, {{.type = apple::kCGEventFlagsChanged, .key_code = 0x38, .flags = 0x20002},
                {.type = apple::kCGEventFlagsChanged, .key_code = 0x38, .flags = 0}});
}

void button_press_and_release(benchmark::State &state) {
    run(state, {{.type = apple::kCGEventLeftMouseDown}, {.type = apple::kCGEventLeftMouseUp}});
}

void ignored_event(benchmark::State &state) {
    run(state, {{.type = apple::kCGEventOtherMouseDown, .button_number = 5}});
}

// The share of a reported event that is the clock reading alone.
void monotonic_clock_read(benchmark::State &state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Clock::now());
    }
}

BENCHMARK(key_press_and_release);
BENCHMARK(key_repeat);
BENCHMARK(modifier_press_and_release);
BENCHMARK(button_press_and_release);
BENCHMARK(ignored_event);
BENCHMARK(monotonic_clock_read);

} // namespace

BENCHMARK_MAIN();
