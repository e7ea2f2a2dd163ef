#pragma once
// What runs while capture is on: the tap callback on the tap's thread, and the bodies of the three
// worker threads that `start_input` starts. All four send their events to the window `pet`; a
// failure to deliver one is ignored.

#include "guarded.hpp"
#include "input/channel.hpp"
#include "input_model.hpp"

#include <deskhost/app.hpp>
#include <deskhost/geometry.hpp>
#include <quorvel/platform.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tovikin::input {

using SharedCurrent = std::shared_ptr<Guarded<input_model::Current>>;
using RunningFlag = std::shared_ptr<std::atomic<bool>>;

// The message that asks the props-state thread for a cycle now.
struct Wake {};

inline constexpr std::size_t action_queue_size = 32;
inline constexpr std::size_t wake_queue_size = 1;
inline constexpr std::chrono::milliseconds mouse_sample_interval{120};
inline constexpr std::chrono::milliseconds props_state_interval{50};

inline constexpr char side_events_thread[] = "pet-side-events";
inline constexpr char mouse_motion_thread[] = "pet-mouse-motion";
inline constexpr char props_state_thread[] = "pet-props-state";

// The tap callback. For every event, under the `current` lock: follows the secure-input state,
// queues a tap request for every key press and auto-repeat, keeps the held keys and buttons that
// may be shown, and sends `props:state` when something changed, then wakes the props-state thread.
// An unusable `current` lock drops the event. Releasing the callback releases both sending ends,
// which closes the queues.
[[nodiscard]] quorvel::platform::Callback callback(Sender<input_model::Action> actions,
                                                   Sender<Wake> wake, deskhost::App app,
                                                   SharedCurrent current);

// Turns tap requests into `tap:left` and `tap:right` until the queue is closed and empty.
void side_events_loop(Receiver<input_model::Action> actions, const deskhost::App &app);

// A pointer position in whole physical pixels.
struct Pixel {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const Pixel &, const Pixel &) = default;
};

// Truncates toward zero; not-a-number gives 0 and values beyond the range its nearest end.
[[nodiscard]] std::int64_t whole_pixels(double value);

// Remembers the last sampled pointer position and tells whether the pointer moved since: by more
// than 2 pixels, the x and y distances added.
class MotionTracker {
  public:
    // Records `point`; true when there was a last position and the pointer moved away from it.
    [[nodiscard]] bool moved_to(deskhost::PhysicalPoint point);
    void forget() { m_last.reset(); }

  private:
    std::optional<Pixel> m_last;
};

// Waits out the time between two pointer samples.
using SamplePause = std::function<void()>;

// Samples the pointer after every `pause` while `showMouse` is on and sends `mouse:moving` when it
// moved; ends at the top of the first cycle that finds `running` false.
void mouse_motion_loop(const deskhost::App &app, const RunningFlag &running,
                       const SharedCurrent &current, const SamplePause &pause);

// Keeps the secure-input state and the snapshot current between events: one cycle every 50 ms or
// at once when woken. Ends at the top of the first cycle that finds `running` false, or when the
// `current` lock is unusable.
void props_state_loop(Receiver<Wake> wake, const RunningFlag &running, const SharedCurrent &current,
                      const deskhost::App &app);

} // namespace tovikin::input
