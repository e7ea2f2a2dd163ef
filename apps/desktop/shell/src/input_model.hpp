#pragma once
// The vocabulary of input shared by the back end and the page, and the record of what is held
// down right now. Plain logic without any system call.

#include "settings/preferences.hpp"

#include <compare>
#include <cstdint>
#include <optional>
#include <quorvel/event.hpp>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovikin::input_model {

inline constexpr std::size_t key_id_count = 78;

// One of the 78 physical key-code names of the web platform ("KeyA", "ShiftLeft", …), held as a
// reference to a static text, so copying one copies no text. No other text is ever a `KeyId`.
// Ordered by the bytes of the text ("F10" before "F2").
class KeyId {
  public:
    // Every key identifier, in order.
    [[nodiscard]] static std::span<const KeyId, key_id_count> all();

    [[nodiscard]] constexpr std::string_view text() const { return m_text; }

    friend constexpr bool operator==(KeyId a, KeyId b) { return a.m_text == b.m_text; }
    friend constexpr std::strong_ordering operator<=>(KeyId a, KeyId b) {
        return a.m_text <=> b.m_text;
    }

  private:
    constexpr explicit KeyId(std::string_view text) : m_text(text) {}

    std::string_view m_text;
};

// The half of the keyboard a keystroke belongs to (not the paw that plays it).
enum class Side : std::uint8_t { Left, Right };

// Numbered like the event-tap library's buttons.
enum class Button : std::uint8_t { left, right, middle };

// One tap request: every key press and auto-repeat queues one.
struct Action {
    Side side = Side::Left;

    friend bool operator==(const Action &, const Action &) = default;
};

// What the pet window is told about held input.
struct Snapshot {
    std::vector<KeyId> keys;     // in `KeyId` order
    std::vector<Button> buttons; // left, right, middle
    bool secure = false;

    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

// The held-input record and the back end's only live copy of the preferences. It has no lock of
// its own: one mutex around it is shared by all its users, and both members expect it held.
struct Current {
    settings::Preferences preferences;
    std::set<KeyId> keys;     // held and allowed to be shown
    std::set<Button> buttons; // held and allowed to be shown
    bool secure = false;      // secure keyboard entry was on at the last check
    bool dirty = true;        // changed since the last snapshot was sent; true so one goes out

    // Puts `preferences` in force and forgets held input, so the pet gets a fresh snapshot.
    // `secure` stays as it is.
    void apply_settings(settings::Preferences preferences);

    // None in privacy mode. Keys need consent and the keyboard shown, buttons the mouse shown,
    // and secure entry hides both. Leaves `dirty` to the caller.
    [[nodiscard]] std::optional<Snapshot> snapshot() const;
};

struct KeyIdentity {
    std::optional<KeyId> id;
    Side side = Side::Right;

    friend bool operator==(const KeyIdentity &, const KeyIdentity &) = default;
};

// A constant-time table lookup that allocates nothing; safe on any thread. Total: a key without
// an identifier, unknown ones included, belongs to the right half.
[[nodiscard]] KeyIdentity identify(quorvel::Key key) noexcept;

// Compact JSON without whitespace: {"keys":[…],"buttons":[…],"secure":false}.
[[nodiscard]] std::string write_json(const Snapshot &snapshot);
// "Left" or "Right", quoted.
[[nodiscard]] std::string write_json(Side side);
// "left", "right" or "middle", quoted.
[[nodiscard]] std::string write_json(Button button);

} // namespace tovikin::input_model
