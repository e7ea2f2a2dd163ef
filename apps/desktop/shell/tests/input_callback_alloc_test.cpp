// The tap callback runs for every key and button event of the whole system: when an event changes
// nothing the pet is shown, it must not touch the heap. This binary replaces the global operator
// new with a counting one.
#include "input/workers.hpp"
#include "input_test_app.hpp"
#include "platform/macos/standin/standin.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
std::atomic<long> allocations{0};

} // namespace

// Every other plain form of operator new, and operator delete, go through these by default.
void *operator new(std::size_t size) {
    if (counting) {
        ++allocations;
    }
    if (void *memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

namespace tovikin::input {
namespace {

using quorvel::EventKind;
using quorvel::KeyName;
namespace standin = quorvel::platform::macos::standin;

template <class Work> long allocations_of(Work &&work) {
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations.load();
}

TEST(CallbackHeap, TheCounterSeesAnAllocation) {
    EXPECT_EQ(allocations_of([] { ::operator delete(::operator new(8)); }), 1);
}

TEST(CallbackHeap, AnEventThatChangesNothingAllocatesNothing) {
    standin::reset();
    testing::InputApp fake;
    fake.set_preferences([](settings::Preferences &p) { p.highlight_consent = true; });
    auto [actions, action_receiver] = bounded_channel<input_model::Action>(action_queue_size);
    auto [wake, wake_receiver] = bounded_channel<Wake>(wake_queue_size);
    auto tap = callback(std::move(actions), std::move(wake), fake.app(), fake.controller().current);
    // A held and the left button held; the snapshot they cause is sent here, not counted.
    tap({{}, EventKind::KeyPress, 0, {KeyName::A, 0}});
    tap({{}, EventKind::ButtonPress, quorvel::left_button, {}});
    const auto sent = fake.event_count();

    const struct {
        const char *name;
        quorvel::Event event;
    } cases[] = {
        {"a repeat of a held key", {{}, EventKind::KeyRepeat, 0, {KeyName::A, 0}}},
        {"a press of a key without identifier", {{}, EventKind::KeyPress, 0, {KeyName::Home, 0}}},
        {"a release of a key not held", {{}, EventKind::KeyRelease, 0, {KeyName::S, 0}}},
        {"a press of a held button", {{}, EventKind::ButtonPress, quorvel::left_button, {}}},
        {"a release of a button not held",
         {{}, EventKind::ButtonRelease, quorvel::right_button, {}}},
    };
    // Twice over, so that the second round meets a full queue of tap requests.
    for (int round = 0; round < 2; ++round) {
        for (const auto &test : cases) {
            for (int repeat = 0; repeat < 20; ++repeat) {
                EXPECT_EQ(allocations_of([&] { tap(test.event); }), 0) << test.name;
            }
        }
    }
    EXPECT_EQ(fake.event_count(), sent) << "nothing changed, so nothing was sent";
    standin::reset();
}

} // namespace
} // namespace tovikin::input
