// What one input event costs the tap thread when it changes what the pet is shown: from the tap
// callback's entry until `props:state` is handed to the host (here the in-memory host, so the
// figure is the program's own share). Prints the median and the 99th percentile.
#include "input/workers.hpp"
#include "input_test_app.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main() {
    using namespace tovikin;
    using Clock = std::chrono::steady_clock;
    constexpr int calls = 20000;

    input::testing::InputApp fake;
    fake.set_preferences([](settings::Preferences &p) { p.highlight_consent = true; });
    auto [actions, action_receiver] =
        input::bounded_channel<input_model::Action>(input::action_queue_size);
    auto [wake, wake_receiver] = input::bounded_channel<input::Wake>(input::wake_queue_size);
    auto tap =
        input::callback(std::move(actions), std::move(wake), fake.app(), fake.controller().current);

    // Pressing and releasing A in turn: every call changes the held keys and sends a snapshot.
    const quorvel::Event press{{}, quorvel::EventKind::KeyPress, 0, {quorvel::KeyName::A, 0}};
    const quorvel::Event release{{}, quorvel::EventKind::KeyRelease, 0, {quorvel::KeyName::A, 0}};
    std::vector<double> micros;
    micros.reserve(calls);
    for (int call = 0; call < calls; ++call) {
        const auto start = Clock::now();
        tap(call % 2 == 0 ? press : release);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    if (fake.payloads("props:state").size() != calls) {
        std::fprintf(stderr, "not every call sent a snapshot\n");
        return 1;
    }
    std::ranges::sort(micros);
    const auto at = [&](double share) {
        return micros[static_cast<std::size_t>(share * (micros.size() - 1))];
    };
    std::printf("tap callback -> props:state handed to the host, %d calls: median %.2f us, "
                "p99 %.2f us, max %.2f us (goals: median <= 200 us, p99 <= 1000 us)\n",
                calls, at(0.5), at(0.99), micros.back());
    return 0;
}
