// The system callback runs for every key and button event of the whole system: from the system's
// event to the caller's callback it must not touch the heap. This binary replaces the global
// operator new and delete with counting ones and counts around each call.
#include "platform/macos/tap.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements below hand out malloc's memory and give it back with free; the compiler cannot
// see that both sides are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

thread_local bool counting = false;
std::atomic<long> allocations{0};
std::atomic<long> deallocations{0};

void *allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
    if (counting) {
        ++allocations;
    }
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    void *memory = alignment > alignof(std::max_align_t)
                       ? std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)
                       : std::malloc(size == 0 ? 1 : size);
    return memory;
}

void deallocate(void *memory) {
    if (counting && memory != nullptr) {
        ++deallocations;
    }
    std::free(memory);
}

} // namespace

void *operator new(std::size_t size) {
    if (void *memory = allocate(size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return operator new(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void *operator new(std::size_t size, std::align_val_t alignment) {
    if (void *memory = allocate(size, static_cast<std::size_t>(alignment))) {
        return memory;
    }
    throw std::bad_alloc();
}
void *operator new[](std::size_t size, std::align_val_t alignment) {
    return operator new(size, alignment);
}
void operator delete(void *memory) noexcept { deallocate(memory); }
void operator delete[](void *memory) noexcept { deallocate(memory); }
void operator delete(void *memory, std::size_t) noexcept { deallocate(memory); }
void operator delete[](void *memory, std::size_t) noexcept { deallocate(memory); }
void operator delete(void *memory, std::align_val_t) noexcept { deallocate(memory); }
void operator delete[](void *memory, std::align_val_t) noexcept { deallocate(memory); }
void operator delete(void *memory, std::size_t, std::align_val_t) noexcept { deallocate(memory); }
void operator delete[](void *memory, std::size_t, std::align_val_t) noexcept { deallocate(memory); }

namespace quorvel::testing {
namespace {

namespace apple = platform::macos::apple;
using platform::macos::tap::raw_callback;
using platform::macos::tap::TapContext;

struct HeapUse {
    long allocations;
    long deallocations;
};

template <typename Work> HeapUse count_heap(Work &&work) {
    allocations = 0;
    deallocations = 0;
    counting = true;
    work();
    counting = false;
    return {allocations.load(), deallocations.load()};
}

TEST(CallbackHeap, TheCounterSeesAnAllocation) {
    const auto used = count_heap([] { (void)std::make_unique<int>(1); });
    EXPECT_EQ(used.allocations, 1);
    EXPECT_EQ(used.deallocations, 1);
}

TEST(CallbackHeap, FromSystemEventToCallbackNothingIsAllocated) {
    // The callback stands for the program's: it keeps what it gets in room made beforehand.
    std::vector<Event> received;
    received.reserve(64);
    TapContext context([&](const Event &event) { received.push_back(event); }, false);

    const std::vector<standin::SystemEvent> events = {
        {.type = apple::kCGEventLeftMouseDown},
        {.type = apple::kCGEventLeftMouseUp},
        {.type = apple::kCGEventRightMouseDown},
        {.type = apple::kCGEventRightMouseUp},
        {.type = apple::kCGEventOtherMouseDown, .button_number = 2},
        {.type = apple::kCGEventOtherMouseUp, .button_number = 2},
        {.type = apple::kCGEventOtherMouseDown, .button_number = 4},
        {.type = apple::kCGEventKeyDown, .key_code = 0x00},
        {.type = apple::kCGEventKeyDown, .key_code = 0x00, .autorepeat = 1},
        {.type = apple::kCGEventKeyUp, .key_code = 0x00},
        {.type = apple::kCGEventKeyDown, .key_code = 0x72},
        {.type = apple::kCGEventFlagsChanged, .key_code = 0x38, .flags = 0x20002},
        {.type = apple::kCGEventFlagsChanged, .key_code = 0x38, .flags = 0},
        {.type = apple::kCGEventFlagsChanged, .key_code = 0x3F, .flags = 0x800000},
        {.type = apple::kCGEventTapDisabledByTimeout},
    };
    std::vector<apple::CGEventOpaque> system_events;
    for (const auto &event : events) {
        system_events.push_back({event});
    }

    for (auto &event : system_events) {
        const auto used =
            count_heap([&] { (void)raw_callback(nullptr, event.event.type, &event, &context); });
        EXPECT_EQ(used.allocations, 0) << "event type " << event.event.type;
        EXPECT_EQ(used.deallocations, 0) << "event type " << event.event.type;
    }
    EXPECT_EQ(received.size(), 12U) << "the events were reported";
}

} // namespace
} // namespace quorvel::testing
