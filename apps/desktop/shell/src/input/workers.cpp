#include "input/workers.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace tovikin::input {
namespace {

using input_model::Action;
using input_model::Button;
using input_model::Current;
using input_model::Side;

constexpr std::string_view pet_window = "pet";

[[nodiscard]] bool keys_shown(const Current &record) {
    const auto &preferences = record.preferences;
    return !preferences.privacy_mode && preferences.highlight_consent &&
           preferences.show_keyboard && !record.secure;
}

[[nodiscard]] bool buttons_shown(const Current &record) {
    const auto &preferences = record.preferences;
    return !preferences.privacy_mode && preferences.show_mouse && !record.secure;
}

[[nodiscard]] bool highlighting_active(const settings::Preferences &preferences) {
    return preferences.highlight_consent && preferences.show_keyboard && !preferences.privacy_mode;
}

// Secure entry turning on or off hides or reveals what is held, so the held input is forgotten
// and the pet is told.
void follow_secure_state(Current &record, bool secure) {
    if (secure == record.secure) {
        return;
    }
    record.secure = secure;
    record.keys.clear();
    record.buttons.clear();
    record.dirty = true;
}

// Holds `item` when it may be shown and lets go of it otherwise.
template <class Item> void hold(std::set<Item> &held, Item item, bool shown, bool &dirty) {
    const bool changed = shown ? held.insert(item).second : held.erase(item) > 0;
    dirty = dirty || changed;
}

template <class Item> void release(std::set<Item> &held, Item item, bool &dirty) {
    dirty = held.erase(item) > 0 || dirty;
}

// With the `current` lock held: sends the snapshot when something changed since the last one (in
// privacy mode there is none to send) and notes that it went out.
void send_snapshot_if_changed(Current &record, const deskhost::App &app) {
    if (!record.dirty) {
        return;
    }
    if (const auto snapshot = record.snapshot()) {
        // Handed over as written: `keys`, `buttons`, `secure`, in that order.
        if (const auto payload = deskhost::JsonText::from(input_model::write_json(*snapshot))) {
            (void)app.emit_to(pet_window, "props:state", *payload);
        }
    }
    record.dirty = false;
}

[[nodiscard]] std::optional<Button> button_of(std::uint8_t number) {
    switch (number) {
    case quorvel::left_button:
        return Button::left;
    case quorvel::right_button:
        return Button::right;
    case quorvel::middle_button:
        return Button::middle;
    default:
        return std::nullopt;
    }
}

void note_event(Current &record, const quorvel::Event &event, const Sender<Action> &actions) {
    using enum quorvel::EventKind;
    switch (event.kind) {
    case KeyPress:
    case KeyRepeat: {
        const auto identity = input_model::identify(event.key);
        // Every press and repeat strikes, whatever may be shown; a full queue drops the strike.
        (void)actions.try_send(Action{identity.side});
        if (identity.id) {
            hold(record.keys, *identity.id, keys_shown(record), record.dirty);
        }
        break;
    }
    case KeyRelease:
        if (const auto identity = input_model::identify(event.key); identity.id) {
            release(record.keys, *identity.id, record.dirty);
        }
        break;
    case ButtonPress:
        if (const auto button = button_of(event.button)) {
            hold(record.buttons, *button, buttons_shown(record), record.dirty);
        }
        break;
    case ButtonRelease:
        if (const auto button = button_of(event.button)) {
            release(record.buttons, *button, record.dirty);
        }
        break;
    }
}

// The distance between two coordinates, which may lie at opposite ends of the range.
[[nodiscard]] std::uint64_t distance(std::int64_t a, std::int64_t b) {
    const auto ua = static_cast<std::uint64_t>(a);
    const auto ub = static_cast<std::uint64_t>(b);
    return a >= b ? ua - ub : ub - ua;
}

} // namespace

quorvel::platform::Callback callback(Sender<Action> actions, Sender<Wake> wake, deskhost::App app,
                                     SharedCurrent current) {
    return [actions = std::move(actions), wake = std::move(wake), app = std::move(app),
            current = std::move(current)](const quorvel::Event &event) {
        auto held = current->lock();
        if (!held) {
            return;
        }
        Current &record = **held;
        follow_secure_state(record, quorvel::platform::secure_input_enabled());
        note_event(record, event, actions);
        if (record.dirty) {
            send_snapshot_if_changed(record, app);
            (void)wake.try_send(Wake{});
        }
    };
}

void side_events_loop(Receiver<Action> actions, const deskhost::App &app) {
    const auto left = nlohmann::json::parse(input_model::write_json(Side::Left));
    const auto right = nlohmann::json::parse(input_model::write_json(Side::Right));
    while (const auto action = actions.receive()) {
        if (action->side == Side::Left) {
            (void)app.emit_to(pet_window, "tap:left", left);
        } else {
            (void)app.emit_to(pet_window, "tap:right", right);
        }
    }
}

std::int64_t whole_pixels(double value) {
    using limits = std::numeric_limits<std::int64_t>;
    // ±2^63: every double at or past them lies outside the range.
    constexpr double range_end = 9223372036854775808.0;
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= range_end) {
        return limits::max();
    }
    if (value < -range_end) {
        return limits::min();
    }
    return static_cast<std::int64_t>(value);
}

bool MotionTracker::moved_to(deskhost::PhysicalPoint point) {
    const Pixel now{whole_pixels(point.x), whole_pixels(point.y)};
    bool moved = false;
    if (m_last) {
        const auto dx = distance(m_last->x, now.x);
        const auto dy = distance(m_last->y, now.y);
        moved = dx > 2 || dy > 2 || dx + dy > 2;
    }
    m_last = now;
    return moved;
}

void mouse_motion_loop(const deskhost::App &app, const RunningFlag &running,
                       const SharedCurrent &current, const SamplePause &pause) {
    MotionTracker tracker;
    while (running->load()) {
        pause();
        bool show_mouse = false;
        if (auto held = current->lock()) {
            show_mouse = (*held)->preferences.show_mouse;
        }
        if (!show_mouse) {
            tracker.forget();
            continue;
        }
        // A failed reading keeps the last position for the next sample.
        const auto point = app.cursor_position();
        if (point && tracker.moved_to(*point)) {
            (void)app.emit_to(pet_window, "mouse:moving", nullptr);
        }
    }
}

void props_state_loop(Receiver<Wake> wake, const RunningFlag &running, const SharedCurrent &current,
                      const deskhost::App &app) {
    while (running->load()) {
        // A signal, the time-out and a closed queue all lead to a cycle.
        (void)wake.receive_for(props_state_interval);
        bool ask_system = false;
        {
            auto held = current->lock();
            if (!held) {
                return;
            }
            // The system is asked while keys are highlighted, and otherwise only while the flag
            // is on, so that a flag set by the callback clears when secure entry ends.
            ask_system = highlighting_active((*held)->preferences) || (*held)->secure;
        }
        const std::optional<bool> secure =
            ask_system ? std::optional(quorvel::platform::secure_input_enabled()) : std::nullopt;
        auto held = current->lock();
        if (!held) {
            return;
        }
        if (secure) {
            follow_secure_state(**held, *secure);
        }
        send_snapshot_if_changed(**held, app);
    }
}

} // namespace tovikin::input
