#include "standin.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace quorvel::platform::macos::standin::detail {

// Every CoreFoundation object of the stand-in: counted, and freed when the count reaches zero.
struct CfObject {
    CfObject() = default;
    CfObject(const CfObject &) = delete;
    CfObject &operator=(const CfObject &) = delete;
    virtual ~CfObject() = default;
    // The references this object holds on others, released when it is freed.
    [[nodiscard]] virtual std::vector<const void *> held() const { return {}; }

    int retain_count = 1;
};

} // namespace quorvel::platform::macos::standin::detail

namespace quorvel::platform::macos::apple {

struct CFStringOpaque {
    const char *text;
};

struct CFMachPortOpaque : standin::detail::CfObject {
    CGEventTapCallBack callback = nullptr;
    void *user_info = nullptr;
    CGEventMask mask = 0;
    std::atomic<bool> enabled{false};
};

struct CFRunLoopSourceOpaque : standin::detail::CfObject {
    explicit CFRunLoopSourceOpaque(CFMachPortRef port) : port(port) {}
    [[nodiscard]] std::vector<const void *> held() const override { return {port}; }

    CFMachPortRef port;
};

struct CFRunLoopOpaque : standin::detail::CfObject {
    struct Pending {
        standin::SystemEvent event;
        bool disables = false;
    };
    struct Attached {
        CFRunLoopSourceRef source;
        bool common_modes;
    };

    [[nodiscard]] std::vector<const void *> held() const override {
        std::vector<const void *> sources_held;
        for (const auto &attached : sources) {
            sources_held.push_back(attached.source);
        }
        return sources_held;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Pending> pending;
    // Changed only by the owning thread, under `mutex`.
    std::vector<Attached> sources;
    bool running = false;
    bool stop_requested = false;
};

} // namespace quorvel::platform::macos::apple

namespace quorvel::platform::macos::standin {
namespace {

using namespace apple;
using detail::CfObject;

struct Settings {
    IOHIDAccessType listen_access = kIOHIDAccessTypeGranted;
    std::optional<std::string> open_failure;
    bool fail_tap = false;
    bool fail_source = false;
    bool fail_run_loop = false;
    bool stall_tap = false;
    bool hold_run_loop = false;
};

struct Records {
    std::optional<TapRequest> last_tap;
    int tap_enables = 0;
    int run_loop_stops = 0;
    int access_checks = 0;
    std::vector<IOHIDRequestType> access_requests;
    std::vector<std::string> open_commands;
    int bad_releases = 0;
    int stale_uses = 0;
    bool tap_stalled = false;
    bool run_loop_held = false;
};

struct World {
    std::mutex mutex;
    std::condition_variable changed;
    Settings settings;
    Records records;
    std::unordered_map<const void *, std::unique_ptr<CfObject>> objects;
    // Posted and handled events, for flush.
    std::uint64_t posted = 0;
    std::uint64_t handled = 0;
    std::atomic<bool> secure_input{false};
    std::atomic<int> changed_events{0};
};

World &world() {
    static World instance;
    return instance;
}

const CFStringOpaque common_modes_name{"kCFRunLoopCommonModes"};

template <typename Object> Object *adopt(std::unique_ptr<Object> object) {
    Object *raw = object.get();
    world().objects.emplace(static_cast<const void *>(raw), std::move(object));
    return raw;
}

bool is_live(const void *object) { return world().objects.contains(object); }

void release(const void *object) {
    std::unique_ptr<CfObject> freed;
    {
        auto &w = world();
        const std::lock_guard lock(w.mutex);
        const auto found = w.objects.find(object);
        if (found == w.objects.end()) {
            ++w.records.bad_releases;
            return;
        }
        if (--found->second->retain_count > 0) {
            return;
        }
        freed = std::move(found->second);
        w.objects.erase(found);
        w.changed.notify_all();
    }
    for (const void *held : freed->held()) {
        release(held);
    }
}

void note_handled(std::uint64_t count) {
    auto &w = world();
    {
        const std::lock_guard lock(w.mutex);
        w.handled += count;
    }
    w.changed.notify_all();
}

// The calling thread's run loop, made on first use and let go of when the thread ends.
struct ThreadRunLoop {
    ThreadRunLoop() = default;
    ThreadRunLoop(const ThreadRunLoop &) = delete;
    ThreadRunLoop &operator=(const ThreadRunLoop &) = delete;
    ~ThreadRunLoop() {
        if (loop == nullptr) {
            return;
        }
        std::size_t dropped = 0;
        {
            const std::lock_guard lock(loop->mutex);
            dropped = loop->pending.size();
            loop->pending.clear();
        }
        note_handled(dropped);
        release(loop);
    }

    CFRunLoopRef loop = nullptr;
};

thread_local ThreadRunLoop this_thread_loop;

CFRunLoopRef current_loop() {
    if (this_thread_loop.loop == nullptr) {
        const std::lock_guard lock(world().mutex);
        this_thread_loop.loop = adopt(std::make_unique<CFRunLoopOpaque>());
    }
    return this_thread_loop.loop;
}

void deliver(CFRunLoopRef loop, CFRunLoopOpaque::Pending &item) {
    for (const auto &attached : loop->sources) {
        CFMachPortRef port = attached.source->port;
        if (!attached.common_modes) {
            continue;
        }
        CGEventType type = item.event.type;
        if (item.disables) {
            port->enabled = false;
        } else if (!port->enabled || type >= 64 || (port->mask & (1ULL << type)) == 0) {
            continue;
        }
        CGEventOpaque event{item.event};
        if (port->callback(nullptr, type, &event, port->user_info) != &event) {
            ++world().changed_events;
        }
    }
}

bool queue(const SystemEvent &event, bool disables) {
    auto &w = world();
    const std::lock_guard lock(w.mutex);
    for (auto &[address, object] : w.objects) {
        auto *loop = dynamic_cast<CFRunLoopOpaque *>(object.get());
        if (loop == nullptr) {
            continue;
        }
        {
            const std::lock_guard loop_lock(loop->mutex);
            if (loop->sources.empty()) {
                continue;
            }
            loop->pending.push_back({event, disables});
        }
        ++w.posted;
        loop->changed.notify_all();
        return true;
    }
    return false;
}

template <typename Predicate> bool wait_for_world(Predicate predicate) {
    auto &w = world();
    std::unique_lock lock(w.mutex);
    return w.changed.wait_for(lock, patience, predicate);
}

} // namespace

void reset() {
    auto &w = world();
    const std::lock_guard lock(w.mutex);
    w.settings = Settings{};
    w.records = Records{};
    w.posted = 0;
    w.handled = 0;
    w.secure_input = false;
    w.changed_events = 0;
    w.changed.notify_all();
}

void set_listen_access(IOHIDAccessType answer) {
    const std::lock_guard lock(world().mutex);
    world().settings.listen_access = answer;
}

void set_secure_input(bool on) { world().secure_input = on; }

void fail_open_command(std::string reason) {
    const std::lock_guard lock(world().mutex);
    world().settings.open_failure = std::move(reason);
}

void fail_tap_creation() {
    const std::lock_guard lock(world().mutex);
    world().settings.fail_tap = true;
}

void fail_source_creation() {
    const std::lock_guard lock(world().mutex);
    world().settings.fail_source = true;
}

void fail_current_run_loop() {
    const std::lock_guard lock(world().mutex);
    world().settings.fail_run_loop = true;
}

void stall_tap_creation() {
    const std::lock_guard lock(world().mutex);
    world().settings.stall_tap = true;
}

bool wait_until_tap_creation_stalled() {
    return wait_for_world([] { return world().records.tap_stalled; });
}

void release_tap_creation() {
    auto &w = world();
    {
        const std::lock_guard lock(w.mutex);
        w.settings.stall_tap = false;
    }
    w.changed.notify_all();
}

void hold_run_loop_entry() {
    const std::lock_guard lock(world().mutex);
    world().settings.hold_run_loop = true;
}

bool wait_until_run_loop_held() {
    return wait_for_world([] { return world().records.run_loop_held; });
}

void release_run_loop_entry() {
    auto &w = world();
    {
        const std::lock_guard lock(w.mutex);
        w.settings.hold_run_loop = false;
    }
    w.changed.notify_all();
}

bool post(const SystemEvent &event) { return queue(event, false); }

bool disable_tap(CGEventType notice) { return queue(SystemEvent{.type = notice}, true); }

bool flush() {
    return wait_for_world([] { return world().handled == world().posted; });
}

std::optional<TapRequest> last_tap_request() {
    const std::lock_guard lock(world().mutex);
    return world().records.last_tap;
}

int tap_enable_calls() {
    const std::lock_guard lock(world().mutex);
    return world().records.tap_enables;
}

int run_loop_stop_calls() {
    const std::lock_guard lock(world().mutex);
    return world().records.run_loop_stops;
}

int check_access_calls() {
    const std::lock_guard lock(world().mutex);
    return world().records.access_checks;
}

std::vector<IOHIDRequestType> access_requests() {
    const std::lock_guard lock(world().mutex);
    return world().records.access_requests;
}

std::vector<std::string> open_commands() {
    const std::lock_guard lock(world().mutex);
    return world().records.open_commands;
}

int changed_events() { return world().changed_events; }

std::size_t live_objects() {
    const std::lock_guard lock(world().mutex);
    return world().objects.size();
}

bool wait_until_no_live_objects() {
    return wait_for_world([] { return world().objects.empty(); });
}

int bad_releases() {
    const std::lock_guard lock(world().mutex);
    return world().records.bad_releases;
}

int stale_uses() {
    const std::lock_guard lock(world().mutex);
    return world().records.stale_uses;
}

std::optional<std::string> detail::record_open_command(std::string argument) {
    const std::lock_guard lock(world().mutex);
    world().records.open_commands.push_back(std::move(argument));
    return world().settings.open_failure;
}

} // namespace quorvel::platform::macos::standin

namespace quorvel::platform::macos::apple {

using standin::world;

extern "C" {

const CFRunLoopMode kCFRunLoopCommonModes = &standin::common_modes_name;

CFMachPortRef CGEventTapCreate(CGEventTapLocation tap, CGEventTapPlacement place,
                               CGEventTapOptions options, CGEventMask events_of_interest,
                               CGEventTapCallBack callback, void *user_info) {
    auto &w = world();
    std::unique_lock lock(w.mutex);
    w.records.last_tap = standin::TapRequest{tap, place, options, events_of_interest};
    if (w.settings.stall_tap) {
        w.records.tap_stalled = true;
        w.changed.notify_all();
        w.changed.wait(lock, [&] { return !w.settings.stall_tap; });
    }
    if (w.settings.fail_tap) {
        return nullptr;
    }
    auto port = std::make_unique<CFMachPortOpaque>();
    port->callback = callback;
    port->user_info = user_info;
    port->mask = events_of_interest;
    return standin::adopt(std::move(port));
}

void CGEventTapEnable(CFMachPortRef tap, bool enable) {
    const std::lock_guard lock(world().mutex);
    ++world().records.tap_enables;
    if (!standin::is_live(tap)) {
        ++world().records.stale_uses;
        return;
    }
    tap->enabled = enable;
}

std::int64_t CGEventGetIntegerValueField(CGEventRef event, CGEventField field) {
    switch (field) {
    case kCGMouseEventButtonNumber:
        return event->event.button_number;
    case kCGKeyboardEventAutorepeat:
        return event->event.autorepeat;
    case kCGKeyboardEventKeycode:
        return event->event.key_code;
    default:
        return 0;
    }
}

CGEventFlags CGEventGetFlags(CGEventRef event) { return event->event.flags; }

CFRunLoopSourceRef CFMachPortCreateRunLoopSource(CFAllocatorRef /*allocator*/, CFMachPortRef port,
                                                 CFIndex /*order*/) {
    const std::lock_guard lock(world().mutex);
    if (world().settings.fail_source) {
        return nullptr;
    }
    if (!standin::is_live(port)) {
        ++world().records.stale_uses;
        return nullptr;
    }
    ++port->retain_count;
    return standin::adopt(std::make_unique<CFRunLoopSourceOpaque>(port));
}

CFRunLoopRef CFRunLoopGetCurrent() {
    {
        const std::lock_guard lock(world().mutex);
        if (world().settings.fail_run_loop) {
            return nullptr;
        }
    }
    return standin::current_loop();
}

void CFRunLoopAddSource(CFRunLoopRef loop, CFRunLoopSourceRef source, CFRunLoopMode mode) {
    {
        const std::lock_guard lock(world().mutex);
        if (!standin::is_live(loop) || !standin::is_live(source)) {
            ++world().records.stale_uses;
            return;
        }
        ++source->retain_count;
    }
    const std::lock_guard loop_lock(loop->mutex);
    loop->sources.push_back({source, mode == kCFRunLoopCommonModes});
}

void CFRunLoopRun() {
    CFRunLoopRef loop = standin::current_loop();
    {
        auto &w = world();
        std::unique_lock lock(w.mutex);
        if (w.settings.hold_run_loop) {
            w.records.run_loop_held = true;
            w.changed.notify_all();
            w.changed.wait(lock, [&] { return !w.settings.hold_run_loop; });
        }
    }
    std::unique_lock lock(loop->mutex);
    loop->running = true;
    while (true) {
        loop->changed.wait(lock, [&] { return loop->stop_requested || !loop->pending.empty(); });
        if (loop->stop_requested) {
            break;
        }
        auto item = loop->pending.front();
        loop->pending.pop_front();
        lock.unlock();
        standin::deliver(loop, item);
        standin::note_handled(1);
        lock.lock();
    }
    loop->running = false;
    loop->stop_requested = false;
}

void CFRunLoopStop(CFRunLoopRef loop) {
    const std::lock_guard lock(world().mutex);
    ++world().records.run_loop_stops;
    if (!standin::is_live(loop)) {
        ++world().records.stale_uses;
        return;
    }
    {
        const std::lock_guard loop_lock(loop->mutex);
        if (!loop->running) {
            return;
        }
        loop->stop_requested = true;
    }
    loop->changed.notify_all();
}

CFTypeRef CFRetain(CFTypeRef object) {
    const std::lock_guard lock(world().mutex);
    const auto found = world().objects.find(object);
    if (found == world().objects.end()) {
        ++world().records.stale_uses;
        return object;
    }
    ++found->second->retain_count;
    return object;
}

void CFRelease(CFTypeRef object) { standin::release(object); }

IOHIDAccessType IOHIDCheckAccess(IOHIDRequestType request_type) {
    const std::lock_guard lock(world().mutex);
    ++world().records.access_checks;
    return request_type == kIOHIDRequestTypeListenEvent ? world().settings.listen_access
                                                        : kIOHIDAccessTypeUnknown;
}

bool IOHIDRequestAccess(IOHIDRequestType request_type) {
    const std::lock_guard lock(world().mutex);
    world().records.access_requests.push_back(request_type);
    return request_type == kIOHIDRequestTypeListenEvent &&
           world().settings.listen_access == kIOHIDAccessTypeGranted;
}

Boolean IsSecureEventInputEnabled() { return world().secure_input ? 1 : 0; }

} // extern "C"

} // namespace quorvel::platform::macos::apple
