// What one input event costs the tap thread when it changes what the pet is shown, on the
// in-memory host, so that the figure is the program's own share.
#include "callback_timing.hpp"
#include "input_test_app.hpp"

#include <chrono>
#include <cstdio>

int main() {
    using namespace tovikin;
    constexpr int calls = 20000;
    input::testing::InputApp fake;
    const auto micros =
        input::bench::time_callback(fake.app(), calls, std::chrono::microseconds{0});
    if (fake.payloads("props:state").size() != calls) {
        std::fprintf(stderr, "not every call sent a snapshot\n");
        return 1;
    }
    input::bench::print_callback_figures("the in-memory host", micros);
    return 0;
}
