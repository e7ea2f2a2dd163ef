#include "input_model.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace tovikin::input_model {
namespace {

using quorvel::Key;
using quorvel::KeyName;

KeyIdentity of(KeyName name) { return identify(Key{name, 0}); }

KeyId key(KeyName name) {
    const auto id = of(name).id;
    EXPECT_TRUE(id.has_value());
    return *id;
}

KeyName name_at(int ordinal) { return static_cast<KeyName>(ordinal); }

TEST(KeyIdTest, HoldsTheSeventyEightCodesInByteOrder) {
    const auto all = KeyId::all();
    ASSERT_EQ(all.size(), 78u);
    EXPECT_TRUE(std::ranges::is_sorted(all, std::less<>{}));
    EXPECT_EQ(std::ranges::adjacent_find(all), all.end()) << "texts must be distinct";
    EXPECT_EQ(all.front().text(), "AltLeft");
    EXPECT_EQ(all.back().text(), "Tab");

    EXPECT_LT(key(KeyName::OptionLeft), key(KeyName::ArrowUp));
    EXPECT_LT(key(KeyName::Digit0), key(KeyName::Return));
    EXPECT_LT(key(KeyName::F10), key(KeyName::F2));
    EXPECT_LT(key(KeyName::A), key(KeyName::ShiftLeft));
    EXPECT_EQ(key(KeyName::A), key(KeyName::A));
}

// The mapping stated independently of the implementation's table: letters, digits and F1 to F12
// by their names, the rest listed.
TEST(IdentifyTest, NamesEveryKeyThatHasAnIdentifier) {
    std::map<KeyName, std::string> expected;
    for (int i = 0; i < 26; ++i) {
        expected[name_at(static_cast<int>(KeyName::A) + i)] = std::string("Key") + char('A' + i);
    }
    for (int i = 0; i < 10; ++i) {
        expected[name_at(static_cast<int>(KeyName::Digit0) + i)] = "Digit" + std::to_string(i);
    }
    for (int i = 0; i < 12; ++i) {
        expected[name_at(static_cast<int>(KeyName::F1) + i)] = "F" + std::to_string(i + 1);
    }
    const std::pair<KeyName, const char *> others[] = {
        {KeyName::ShiftLeft, "ShiftLeft"},
        {KeyName::ShiftRight, "ShiftRight"},
        {KeyName::ControlLeft, "ControlLeft"},
        {KeyName::ControlRight, "ControlRight"},
        {KeyName::OptionLeft, "AltLeft"},
        {KeyName::OptionRight, "AltRight"},
        {KeyName::CommandLeft, "MetaLeft"},
        {KeyName::CommandRight, "MetaRight"},
        {KeyName::ArrowUp, "ArrowUp"},
        {KeyName::ArrowDown, "ArrowDown"},
        {KeyName::ArrowLeft, "ArrowLeft"},
        {KeyName::ArrowRight, "ArrowRight"},
        {KeyName::ForwardDelete, "Delete"},
        {KeyName::Escape, "Escape"},
        {KeyName::Tab, "Tab"},
        {KeyName::CapsLock, "CapsLock"},
        {KeyName::Space, "Space"},
        {KeyName::Return, "Enter"},
        {KeyName::Backspace, "Backspace"},
        {KeyName::Grave, "Backquote"},
        {KeyName::Minus, "Minus"},
        {KeyName::Equal, "Equal"},
        {KeyName::LeftBracket, "BracketLeft"},
        {KeyName::RightBracket, "BracketRight"},
        {KeyName::Backslash, "Backslash"},
        {KeyName::Semicolon, "Semicolon"},
        {KeyName::Apostrophe, "Quote"},
        {KeyName::Comma, "Comma"},
        {KeyName::Period, "Period"},
        {KeyName::Slash, "Slash"},
    };
    for (const auto &[name, text] : others) {
        expected[name] = text;
    }
    ASSERT_EQ(expected.size(), 78u);

    std::set<std::string> produced;
    for (int ordinal = 0; ordinal <= static_cast<int>(KeyName::Unknown); ++ordinal) {
        const KeyIdentity identity = of(name_at(ordinal));
        const auto wanted = expected.find(name_at(ordinal));
        if (wanted == expected.end()) {
            EXPECT_EQ(identity, (KeyIdentity{std::nullopt, Side::Right})) << "ordinal " << ordinal;
        } else {
            ASSERT_TRUE(identity.id) << "ordinal " << ordinal;
            EXPECT_EQ(identity.id->text(), wanted->second);
            produced.insert(std::string(identity.id->text()));
        }
    }
    std::set<std::string> all;
    for (const KeyId id : KeyId::all()) {
        all.insert(std::string(id.text()));
    }
    EXPECT_EQ(produced, all);
}

TEST(IdentifyTest, LeftHalfIsExactlyTheThirtyThreeKeys) {
    const std::set<std::string> left = {
        "KeyA",     "KeyB",   "KeyC",   "KeyD",     "KeyE",      "KeyF",        "KeyG",
        "KeyQ",     "KeyR",   "KeyS",   "KeyT",     "KeyV",      "KeyW",        "KeyX",
        "KeyZ",     "Digit1", "Digit2", "Digit3",   "Digit4",    "Digit5",      "F1",
        "F2",       "F3",     "F4",     "F5",       "ShiftLeft", "ControlLeft", "AltLeft",
        "MetaLeft", "Escape", "Tab",    "CapsLock", "Backquote",
    };
    ASSERT_EQ(left.size(), 33u);
    for (int ordinal = 0; ordinal <= static_cast<int>(KeyName::Unknown); ++ordinal) {
        const KeyIdentity identity = of(name_at(ordinal));
        const bool in_left = identity.id && left.contains(std::string(identity.id->text()));
        EXPECT_EQ(identity.side, in_left ? Side::Left : Side::Right) << "ordinal " << ordinal;
    }
}

TEST(IdentifyTest, KeysWithoutIdentifierAreRight) {
    const Key keys[] = {
        {KeyName::Home, 0},       {KeyName::PageDown, 0},
        {KeyName::F13, 0},        {KeyName::Keypad5, 0},
        {KeyName::Fn, 0},         {KeyName::IsoSection, 0},
        {KeyName::Unknown, 0x7f}, {static_cast<KeyName>(250), 0},
    };
    for (const Key &k : keys) {
        EXPECT_EQ(identify(k), (KeyIdentity{std::nullopt, Side::Right}))
            << static_cast<int>(k.name);
    }
    EXPECT_EQ(of(KeyName::OptionLeft), (KeyIdentity{key(KeyName::OptionLeft), Side::Left}));
    EXPECT_EQ(of(KeyName::CommandRight).side, Side::Right);
    EXPECT_EQ(of(KeyName::CommandRight).id->text(), "MetaRight");
}

Current holding(settings::Preferences preferences) {
    Current current;
    current.preferences = std::move(preferences);
    current.keys = {key(KeyName::ShiftLeft), key(KeyName::A), key(KeyName::F2), key(KeyName::F10)};
    current.buttons = {Button::middle, Button::left};
    return current;
}

settings::Preferences highlighting() {
    settings::Preferences preferences;
    preferences.highlight_consent = true;
    return preferences;
}

TEST(CurrentTest, StartsDirtyWithDefaults) {
    const Current current;
    EXPECT_EQ(current.preferences, settings::Preferences{});
    EXPECT_TRUE(current.keys.empty());
    EXPECT_TRUE(current.buttons.empty());
    EXPECT_FALSE(current.secure);
    EXPECT_TRUE(current.dirty);
}

TEST(CurrentTest, SnapshotListsHeldInputInOrder) {
    const auto snapshot = holding(highlighting()).snapshot();
    ASSERT_TRUE(snapshot);
    std::vector<std::string> texts;
    for (const KeyId id : snapshot->keys) {
        texts.emplace_back(id.text());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"F10", "F2", "KeyA", "ShiftLeft"}));
    EXPECT_EQ(snapshot->buttons, (std::vector<Button>{Button::left, Button::middle}));
    EXPECT_FALSE(snapshot->secure);
}

TEST(CurrentTest, SnapshotHonoursPreferencesAndSecureEntry) {
    struct Case {
        const char *what;
        bool consent, keyboard, mouse, secure;
        bool keys_shown, buttons_shown;
    };
    const Case cases[] = {
        {"no consent", false, true, true, false, false, true},
        {"keyboard hidden", true, false, true, false, false, true},
        {"mouse hidden", true, true, false, false, true, false},
        {"secure entry", true, true, true, true, false, false},
        {"all hidden", false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        settings::Preferences preferences;
        preferences.highlight_consent = c.consent;
        preferences.show_keyboard = c.keyboard;
        preferences.show_mouse = c.mouse;
        Current current = holding(preferences);
        current.secure = c.secure;
        current.dirty = false;
        const auto snapshot = current.snapshot();
        ASSERT_TRUE(snapshot) << c.what;
        EXPECT_EQ(snapshot->keys.empty(), !c.keys_shown) << c.what;
        EXPECT_EQ(snapshot->buttons.empty(), !c.buttons_shown) << c.what;
        EXPECT_EQ(snapshot->secure, c.secure) << c.what;
        EXPECT_FALSE(current.dirty) << "building a snapshot leaves dirty alone";
    }
}

TEST(CurrentTest, PrivacyModeHasNoSnapshot) {
    settings::Preferences preferences = highlighting();
    preferences.privacy_mode = true;
    Current current = holding(preferences);
    current.secure = true;
    EXPECT_EQ(current.snapshot(), std::nullopt);
}

TEST(CurrentTest, ApplySettingsForgetsHeldInputAndKeepsSecure) {
    Current current = holding(highlighting());
    current.secure = true;
    current.dirty = false;
    current.apply_settings(current.preferences);
    EXPECT_TRUE(current.keys.empty());
    EXPECT_TRUE(current.buttons.empty());
    EXPECT_TRUE(current.dirty);
    EXPECT_TRUE(current.secure);

    settings::Preferences other;
    other.coat_id = "calico";
    current.apply_settings(other);
    EXPECT_EQ(current.preferences, other);
}

TEST(InputJsonTest, WritesCompactForms) {
    EXPECT_EQ(write_json(Snapshot{}), R"({"keys":[],"buttons":[],"secure":false})");
    const Snapshot held{{key(KeyName::A), key(KeyName::ShiftLeft)}, {Button::left}, false};
    EXPECT_EQ(write_json(held),
              R"({"keys":["KeyA","ShiftLeft"],"buttons":["left"],"secure":false})");
    const Snapshot secure{{}, {}, true};
    EXPECT_EQ(write_json(secure), R"({"keys":[],"buttons":[],"secure":true})");
    const Snapshot buttons{{}, {Button::left, Button::right, Button::middle}, false};
    EXPECT_EQ(write_json(buttons),
              R"({"keys":[],"buttons":["left","right","middle"],"secure":false})");
    EXPECT_EQ(write_json(Side::Left), R"("Left")");
    EXPECT_EQ(write_json(Side::Right), R"("Right")");
    EXPECT_EQ(write_json(Button::middle), R"("middle")");
}

} // namespace
} // namespace tovikin::input_model
