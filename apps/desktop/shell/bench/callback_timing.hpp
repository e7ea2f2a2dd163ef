#pragma once
// What one input event costs the tap thread when it changes what the pet is shown: the tap
// callback from its entry until it returns, having handed `props:state` to the application's host,
// for A pressed and released in turn with the keys shown. The measurements on the in-memory host
// and on the GTK host share it.
#include "input/controller.hpp"
#include "input/workers.hpp"

#include <deskhost/app.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace tovikin::input::bench {

struct Spread {
    double median = 0;
    double p99 = 0;
    double max = 0;
};

inline Spread spread(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::ranges::sort(values);
    const auto at = [&](double share) {
        return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
    };
    return {at(0.5), at(0.99), values.back()};
}

// Times `calls` calls, each in microseconds, starting one every `pace` at most (back to back when
// zero).
inline std::vector<double> time_callback(const deskhost::App &app, int calls,
                                         std::chrono::microseconds pace) {
    using Clock = std::chrono::steady_clock;
    const auto &current = app.state<InputController>().current;
    {
        auto held = current->lock();
        auto preferences = (*held)->preferences;
        preferences.highlight_consent = true;
        preferences.show_keyboard = true;
        (*held)->apply_settings(preferences);
    }
    auto [actions, action_receiver] = bounded_channel<input_model::Action>(action_queue_size);
    auto [wake, wake_receiver] = bounded_channel<Wake>(wake_queue_size);
    auto tap = callback(std::move(actions), std::move(wake), app, current);
    // Every call changes the held keys and sends a snapshot.
    const quorvel::Event press{{}, quorvel::EventKind::KeyPress, 0, {quorvel::KeyName::A, 0}};
    const quorvel::Event release{{}, quorvel::EventKind::KeyRelease, 0, {quorvel::KeyName::A, 0}};
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(calls));
    for (int call = 0; call < calls; ++call) {
        const auto start = Clock::now();
        tap(call % 2 == 0 ? press : release);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        std::this_thread::sleep_until(start + pace);
    }
    return micros;
}

inline void print_callback_figures(const char *host, const std::vector<double> &micros) {
    const auto figures = spread(micros);
    std::printf("tap callback -> props:state handed to %s, %zu calls: median %.2f us, p99 %.2f us, "
                "max %.2f us (goals: median <= 200 us, p99 <= 1000 us)\n",
                host, micros.size(), figures.median, figures.p99, figures.max);
}

} // namespace tovikin::input::bench
