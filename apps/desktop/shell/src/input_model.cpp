#include "input_model.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace tovikin::input_model {
namespace {

using quorvel::KeyName;

struct Entry {
    KeyName name;
    std::string_view text;
    Side side;
};

constexpr Side L = Side::Left;
constexpr Side R = Side::Right;

// Every named key that has an identifier. The rest (F13 and up, Home, End, the page keys, the
// keypad, the section key, fn and keys no keyboard of ours produces) have none.
constexpr std::array<Entry, key_id_count> entries = {{
    {KeyName::A, "KeyA", L},
    {KeyName::B, "KeyB", L},
    {KeyName::C, "KeyC", L},
    {KeyName::D, "KeyD", L},
    {KeyName::E, "KeyE", L},
    {KeyName::F, "KeyF", L},
    {KeyName::G, "KeyG", L},
    {KeyName::H, "KeyH", R},
    {KeyName::I, "KeyI", R},
    {KeyName::J, "KeyJ", R},
    {KeyName::K, "KeyK", R},
    {KeyName::L, "KeyL", R},
    {KeyName::M, "KeyM", R},
    {KeyName::N, "KeyN", R},
    {KeyName::O, "KeyO", R},
    {KeyName::P, "KeyP", R},
    {KeyName::Q, "KeyQ", L},
    {KeyName::R, "KeyR", L},
    {KeyName::S, "KeyS", L},
    {KeyName::T, "KeyT", L},
    {KeyName::U, "KeyU", R},
    {KeyName::V, "KeyV", L},
    {KeyName::W, "KeyW", L},
    {KeyName::X, "KeyX", L},
    {KeyName::Y, "KeyY", R},
    {KeyName::Z, "KeyZ", L},
    {KeyName::Digit0, "Digit0", R},
    {KeyName::Digit1, "Digit1", L},
    {KeyName::Digit2, "Digit2", L},
    {KeyName::Digit3, "Digit3", L},
    {KeyName::Digit4, "Digit4", L},
    {KeyName::Digit5, "Digit5", L},
    {KeyName::Digit6, "Digit6", R},
    {KeyName::Digit7, "Digit7", R},
    {KeyName::Digit8, "Digit8", R},
    {KeyName::Digit9, "Digit9", R},
    {KeyName::F1, "F1", L},
    {KeyName::F2, "F2", L},
    {KeyName::F3, "F3", L},
    {KeyName::F4, "F4", L},
    {KeyName::F5, "F5", L},
    {KeyName::F6, "F6", R},
    {KeyName::F7, "F7", R},
    {KeyName::F8, "F8", R},
    {KeyName::F9, "F9", R},
    {KeyName::F10, "F10", R},
    {KeyName::F11, "F11", R},
    {KeyName::F12, "F12", R},
    {KeyName::ShiftLeft, "ShiftLeft", L},
    {KeyName::ShiftRight, "ShiftRight", R},
    {KeyName::ControlLeft, "ControlLeft", L},
    {KeyName::ControlRight, "ControlRight", R},
    {KeyName::OptionLeft, "AltLeft", L},
    {KeyName::OptionRight, "AltRight", R},
    {KeyName::CommandLeft, "MetaLeft", L},
    {KeyName::CommandRight, "MetaRight", R},
    {KeyName::ArrowUp, "ArrowUp", R},
    {KeyName::ArrowDown, "ArrowDown", R},
    {KeyName::ArrowLeft, "ArrowLeft", R},
    {KeyName::ArrowRight, "ArrowRight", R},
    {KeyName::ForwardDelete, "Delete", R},
    {KeyName::Escape, "Escape", L},
    {KeyName::Tab, "Tab", L},
    {KeyName::CapsLock, "CapsLock", L},
    {KeyName::Space, "Space", R},
    {KeyName::Return, "Enter", R},
    {KeyName::Backspace, "Backspace", R},
    {KeyName::Grave, "Backquote", L},
    {KeyName::Minus, "Minus", R},
    {KeyName::Equal, "Equal", R},
    {KeyName::LeftBracket, "BracketLeft", R},
    {KeyName::RightBracket, "BracketRight", R},
    {KeyName::Backslash, "Backslash", R},
    {KeyName::Semicolon, "Semicolon", R},
    {KeyName::Apostrophe, "Quote", R},
    {KeyName::Comma, "Comma", R},
    {KeyName::Period, "Period", R},
    {KeyName::Slash, "Slash", R},
}};

// The identifiers' texts in `KeyId` order: string_view compares bytes as unsigned values.
constexpr std::array<std::string_view, key_id_count> sorted_texts = [] {
    std::array<std::string_view, key_id_count> texts{};
    std::ranges::transform(entries, texts.begin(), &Entry::text);
    std::ranges::sort(texts);
    return texts;
}();

// Per key name: the position of its identifier in `KeyId::all()`, or none, and its side.
struct Identity {
    std::optional<std::size_t> position;
    Side side = Side::Right;
};

constexpr std::size_t key_name_count = static_cast<std::size_t>(KeyName::Unknown) + 1;

constexpr std::array<Identity, key_name_count> identities = [] {
    std::array<Identity, key_name_count> table{};
    for (const Entry &entry : entries) {
        const auto found = std::ranges::find(sorted_texts, entry.text);
        table[static_cast<std::size_t>(entry.name)] = {
            static_cast<std::size_t>(found - sorted_texts.begin()), entry.side};
    }
    return table;
}();

void append_quoted(std::string &out, std::string_view text) {
    // Every text written here is a fixed name without characters that would need escaping.
    out += '"';
    out += text;
    out += '"';
}

std::string_view name(Side side) { return side == Side::Left ? "Left" : "Right"; }

std::string_view name(Button button) {
    switch (button) {
    case Button::left:
        return "left";
    case Button::right:
        return "right";
    case Button::middle:
        break;
    }
    return "middle";
}

} // namespace

std::span<const KeyId, key_id_count> KeyId::all() {
    static constexpr std::array<KeyId, key_id_count> keys =
        []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<KeyId, key_id_count>{KeyId(sorted_texts[I])...};
    }
    (std::make_index_sequence<key_id_count>{});
    return keys;
}

KeyIdentity identify(quorvel::Key key) noexcept {
    const auto index = static_cast<std::size_t>(key.name);
    if (index >= identities.size() || !identities[index].position) {
        return {std::nullopt, Side::Right};
    }
    const Identity &identity = identities[index];
    return {KeyId::all()[*identity.position], identity.side};
}

void Current::apply_settings(settings::Preferences replacement) {
    preferences = std::move(replacement);
    keys.clear();
    buttons.clear();
    dirty = true;
}

std::optional<Snapshot> Current::snapshot() const {
    if (preferences.privacy_mode) {
        return std::nullopt;
    }
    Snapshot snapshot;
    snapshot.secure = secure;
    if (!secure && preferences.highlight_consent && preferences.show_keyboard) {
        snapshot.keys.assign(keys.begin(), keys.end());
    }
    if (!secure && preferences.show_mouse) {
        snapshot.buttons.assign(buttons.begin(), buttons.end());
    }
    return snapshot;
}

std::string write_json(const Snapshot &snapshot) {
    std::string out = "{\"keys\":[";
    for (std::size_t i = 0; i < snapshot.keys.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        append_quoted(out, snapshot.keys[i].text());
    }
    out += "],\"buttons\":[";
    for (std::size_t i = 0; i < snapshot.buttons.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        append_quoted(out, name(snapshot.buttons[i]));
    }
    out += "],\"secure\":";
    out += snapshot.secure ? "true" : "false";
    out += '}';
    return out;
}

std::string write_json(Side side) {
    std::string out;
    append_quoted(out, name(side));
    return out;
}

std::string write_json(Button button) {
    std::string out;
    append_quoted(out, name(button));
    return out;
}

} // namespace tovikin::input_model
