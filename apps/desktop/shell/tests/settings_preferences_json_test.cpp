#include "settings/preferences_json.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace tovikin::settings {
namespace {

using Json = nlohmann::json;

Preferences unusual_record() {
    Preferences preferences;
    preferences.privacy_mode = true;
    preferences.show_keyboard = false;
    preferences.show_mouse = false;
    preferences.highlight_consent = true;
    preferences.notice_seen = true;
    preferences.privacy_shortcut = "Shift+\"Q\"\\\n\t\x01\x1f \u00e9\u732b";
    preferences.coat = 3;
    preferences.coat_id = "calico";
    preferences.scale = 0.85f;
    preferences.sleep_minutes = 120;
    preferences.language = "zh-Hans";
    preferences.left_handed_mouse = true;
    return preferences;
}

TEST(ReadPreferencesTest, EmptyFormsGiveTheDefaults) {
    EXPECT_EQ(parse_preferences("{}"), Preferences{});
    EXPECT_EQ(parse_preferences("[]"), Preferences{});
    EXPECT_EQ(read_preferences(Json::object()), Preferences{});
}

TEST(ReadPreferencesTest, ArrayFormTakesFieldsInOrder) {
    Preferences privacy_only;
    privacy_only.privacy_mode = true;
    EXPECT_EQ(parse_preferences("[true]"), privacy_only);

    const auto all = parse_preferences(
        R"([true,false,false,true,true,"Alt+K",3,"calico",0.85,120,"zh-Hans",true])");
    Preferences expected = unusual_record();
    expected.privacy_shortcut = "Alt+K";
    EXPECT_EQ(all, expected);

    const auto too_long = parse_preferences(
        R"([true,false,false,true,true,"Alt+K",3,"calico",0.85,120,"zh-Hans",true,false])");
    ASSERT_FALSE(too_long);
    EXPECT_NE(too_long.error().find("at most 12 elements"), std::string::npos) << too_long.error();
}

TEST(ReadPreferencesTest, ObjectFormTakesKeysInAnyOrder) {
    const auto read = parse_preferences(R"({"leftHandedMouse":true,"coat":6,"privacyMode":true})");
    ASSERT_TRUE(read) << read.error();
    EXPECT_TRUE(read->left_handed_mouse);
    EXPECT_TRUE(read->privacy_mode);
    EXPECT_EQ(read->coat, 6) << "reading never normalises";
    EXPECT_EQ(tidy(*read).coat, 5);
    EXPECT_EQ(read->coat_id, "tuxedo");
}

TEST(ReadPreferencesTest, WrongTopLevelValueNamesTheRecord) {
    for (const char *text : {R"("prefs")", "12", "true", "null", "1.5"}) {
        const auto read = parse_preferences(text);
        ASSERT_FALSE(read) << text;
        EXPECT_NE(read.error().find("struct Preferences"), std::string::npos) << read.error();
    }
}

TEST(ReadPreferencesTest, UnknownKeyIsNamedWithTheTwelveKeys) {
    for (const char *key : {"Coat", "coatid", "volume", ""}) {
        const auto read = read_preferences(Json{{key, 1}});
        ASSERT_FALSE(read) << key;
        EXPECT_NE(read.error().find(std::string("`") + key + "`"), std::string::npos)
            << read.error();
        EXPECT_NE(read.error().find("`privacyMode`, `showKeyboard`, `showMouse`, "
                                    "`highlightConsent`, `noticeSeen`, `privacyShortcut`, "
                                    "`coat`, `coatId`, `scale`, `sleepMinutes`, `language`, "
                                    "`leftHandedMouse`"),
                  std::string::npos)
            << read.error();
    }
}

TEST(ReadPreferencesTest, RepeatedKeyIsNamed) {
    const auto read = parse_preferences(R"({"coat":1,"scale":1.0,"coat":1})");
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().find("duplicate"), std::string::npos) << read.error();
    EXPECT_NE(read.error().find("`coat`"), std::string::npos) << read.error();

    // The same key in two different objects is no repetition; a nested repetition is.
    EXPECT_FALSE(parse_preferences(R"({"coat":{"a":1,"a":2}})"));
}

struct BadValue {
    const char *json;
    const char *key;
};

class RejectedValueTest : public testing::TestWithParam<BadValue> {};

TEST_P(RejectedValueTest, FailsNamingTheKey) {
    const auto read = parse_preferences(GetParam().json);
    ASSERT_FALSE(read) << GetParam().json;
    EXPECT_NE(read.error().find(std::string("`") + GetParam().key + "`"), std::string::npos)
        << read.error();
}

INSTANTIATE_TEST_SUITE_P(
    Values, RejectedValueTest,
    testing::Values(BadValue{R"({"coat":256})", "coat"}, BadValue{R"({"coat":-1})", "coat"},
                    BadValue{R"({"coat":1.0})", "coat"}, BadValue{R"({"coat":5e0})", "coat"},
                    BadValue{R"({"coat":"5"})", "coat"}, BadValue{R"({"coat":null})", "coat"},
                    BadValue{R"({"coat":-1e400})", "coat"},
                    BadValue{R"({"sleepMinutes":null})", "sleepMinutes"},
                    BadValue{R"({"sleepMinutes":4294967296})", "sleepMinutes"},
                    BadValue{R"({"sleepMinutes":18446744073709551616})", "sleepMinutes"},
                    BadValue{R"({"sleepMinutes":5.0})", "sleepMinutes"},
                    BadValue{R"({"sleepMinutes":-5})", "sleepMinutes"},
                    BadValue{R"({"scale":"1.0"})", "scale"}, BadValue{R"({"scale":null})", "scale"},
                    BadValue{R"({"privacyMode":1})", "privacyMode"},
                    BadValue{R"({"noticeSeen":null})", "noticeSeen"},
                    BadValue{R"({"language":7})", "language"},
                    BadValue{R"({"privacyShortcut":null})", "privacyShortcut"},
                    BadValue{R"([true,true,true,true,true,"P",0,["calico"]])", "coatId"}));

TEST(ReadPreferencesTest, WholeNumbersAtTheirLimits) {
    const auto read = parse_preferences(R"({"coat":255,"sleepMinutes":4294967295})");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->coat, 255);
    EXPECT_EQ(read->sleep_minutes, 4294967295u);
    // A value built in code as a signed integer counts like a parsed one.
    EXPECT_EQ(read_preferences(Json{{"coat", 5}})->coat, 5);
}

TEST(ReadPreferencesTest, ScaleTakesAnyNumberThroughTheNearestFloat) {
    const std::pair<const char *, float> cases[] = {
        {"1", 1.0f},
        {"0.85", 0.85f},
        {"-3", -3.0f},
        {"16777217", 16777216.0f},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        // Halfway between the largest float and the next power of two rounds to infinity.
        {"3.4028235677973366e38", std::numeric_limits<float>::infinity()},
        {"1e39", std::numeric_limits<float>::infinity()},
        {"-1e39", -std::numeric_limits<float>::infinity()},
        // Beyond the 64-bit range too, written with an exponent or in full.
        {"1e400", std::numeric_limits<float>::infinity()},
        {"-1e400", -std::numeric_limits<float>::infinity()},
        {"-12.5e99999", -std::numeric_limits<float>::infinity()},
        {"1e-400", 0.0f},
    };
    for (const auto &[text, expected] : cases) {
        const auto read = parse_preferences(std::string(R"({"scale":)") + text + "}");
        ASSERT_TRUE(read) << text << ": " << read.error();
        EXPECT_EQ(read->scale, expected) << text;
    }
    const auto whole = parse_preferences(R"({"scale":1)" + std::string(400, '0') + "}");
    ASSERT_TRUE(whole) << whole.error();
    EXPECT_EQ(whole->scale, std::numeric_limits<float>::infinity());

    // The other fields stay; only `scale` falls back, through `tidy`.
    for (const char *text : {R"({"coat":3,"scale":1e400,"sleepMinutes":9})",
                             R"([false,true,true,false,false,"Alt+K",3,"tuxedo",-1e400,9])"}) {
        const auto huge = parse_preferences(text);
        ASSERT_TRUE(huge) << text << ": " << huge.error();
        EXPECT_EQ(huge->coat, 3);
        EXPECT_EQ(huge->sleep_minutes, 9u);
        EXPECT_EQ(tidy(*huge).scale, 1.0f);
    }
}

TEST(ReadPreferencesTest, ReportsTheFirstFaultInTheText) {
    const std::pair<const char *, const char *> cases[] = {
        {R"({"sleepMinutes":-1,"coat":256})", "`sleepMinutes`"},
        {R"({"volume":1,"coat":256})", "`volume`"},
        {R"({"coat":256,"coat":1})", "256"},
        {R"({"coat":1,"coat":256})", "duplicate field `coat`"},
        {R"({"scale":"big","coat":1e400})", "`scale`"},
        {R"({"coat":1e400,"scale":"big"})", "floating point `inf`"},
        {R"({"language":7,"coat":1} trailing)", "`language`"},
        {R"({"language":"en","coat":1} trailing)", "syntax error"},
        {R"([true,true,true,true,true,"P",0,"x",1.0,5,"en",false,false,"x)", "at most 12"},
    };
    for (const auto &[text, fault] : cases) {
        const auto read = parse_preferences(text);
        ASSERT_FALSE(read) << text;
        EXPECT_NE(read.error().find(fault), std::string::npos) << text << ": " << read.error();
    }
}

TEST(ParsePreferencesTest, AcceptsOnlyOneValueWithWhitespaceAround) {
    EXPECT_EQ(parse_preferences(" \t\r\n{ \"coat\" : 2 }\r\n\t "),
              read_preferences(Json{{"coat", 2}}));
    const char *bad[] = {
        "",
        "   \n",
        "{}x",
        "{} {}",
        "{},",
        "\xEF\xBB\xBF{}",
        "{\"coatId\":\"\xC3\x28\"}",
        "{\"coatId\":\"\xED\xA0\x80\"}",
        "{\"coat\":1,}",
        "{\"coat\":01}",
        "// note\n{}",
        "{'coat':1}",
        "{\"coat\":NaN}",
        "[true,]",
    };
    // The parser alone would take a NUL byte for the end of the input.
    EXPECT_FALSE(parse_preferences(std::string_view("{}\0", 3)));
    EXPECT_FALSE(parse_preferences(std::string_view("{}\0{}", 5)));
    for (const char *text : bad) {
        EXPECT_FALSE(parse_preferences(text)) << text;
    }
}

TEST(WritePreferencesTest, CompactDefaultHasNoWhitespace) {
    EXPECT_EQ(write_compact(Preferences{}),
              R"({"privacyMode":false,"showKeyboard":true,"showMouse":true,)"
              R"("highlightConsent":false,"noticeSeen":false,)"
              R"("privacyShortcut":"CommandOrControl+Alt+P","coat":0,"coatId":"tuxedo",)"
              R"("scale":1.0,"sleepMinutes":5,"language":"auto","leftHandedMouse":false})");
}

TEST(WritePreferencesTest, PrettyDefaultIsFourteenLinesWithoutFinalLineFeed) {
    EXPECT_EQ(write_pretty(Preferences{}), "{\n"
                                           "  \"privacyMode\": false,\n"
                                           "  \"showKeyboard\": true,\n"
                                           "  \"showMouse\": true,\n"
                                           "  \"highlightConsent\": false,\n"
                                           "  \"noticeSeen\": false,\n"
                                           "  \"privacyShortcut\": \"CommandOrControl+Alt+P\",\n"
                                           "  \"coat\": 0,\n"
                                           "  \"coatId\": \"tuxedo\",\n"
                                           "  \"scale\": 1.0,\n"
                                           "  \"sleepMinutes\": 5,\n"
                                           "  \"language\": \"auto\",\n"
                                           "  \"leftHandedMouse\": false\n"
                                           "}");
}

TEST(WritePreferencesTest, EscapesOnlyQuoteBackslashAndControlCharacters) {
    const std::string compact = write_compact(unusual_record());
    EXPECT_NE(compact.find(R"("privacyShortcut":"Shift+\"Q\"\\\n\t\u0001\u001f )"
                           "\u00e9\u732b\""),
              std::string::npos)
        << compact;
    EXPECT_NE(compact.find(R"("coat":3,"coatId":"calico","scale":0.85,"sleepMinutes":120,)"),
              std::string::npos)
        << compact;
}

TEST(WritePreferencesTest, BothFormsReadBackToTheSameRecord) {
    Preferences smallest = unusual_record();
    smallest.scale = min_scale;
    Preferences largest = unusual_record();
    largest.scale = max_scale;
    for (const Preferences &record : {Preferences{}, unusual_record(), smallest, largest}) {
        EXPECT_EQ(parse_preferences(write_compact(record)), record);
        EXPECT_EQ(parse_preferences(write_pretty(record)), record);
        EXPECT_EQ(read_preferences(Json::parse(write_compact(record))), record);
    }
}

TEST(ScaleTextTest, WritesTheShortestPlainDecimal) {
    const std::pair<float, const char *> cases[] = {
        {1.0f, "1.0"},
        {0.6f, "0.6"},
        {1.6f, "1.6"},
        {0.85f, "0.85"},
        {1.25f, "1.25"},
        {2.0f, "2.0"},
        {-3.0f, "-3.0"},
        {0.1f, "0.1"},
        {1e20f, "100000002004087734272.0"},
        {1e-7f, "0.0000001"},
        {std::nextafter(1.0f, 2.0f), "1.0000001"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto &[value, expected] : cases) {
        EXPECT_EQ(scale_text(value), expected) << value;
    }
}

// Every float a normalised record can hold, read back the way the reader does: to the nearest
// 64-bit float, then to the nearest 32-bit float.
TEST(ScaleTextTest, EveryNormalisedScaleReadsBackExactly) {
    std::size_t failures = 0;
    for (float value = min_scale; value <= max_scale && failures < 10;
         value = std::nextafter(value, 2.0f)) {
        const std::string text = scale_text(value);
        const bool plain = text.find_first_not_of("0123456789.") == std::string::npos &&
                           text.find('.') != std::string::npos && text.back() != '.';
        const float back = static_cast<float>(std::strtod(text.c_str(), nullptr));
        if (!plain || std::memcmp(&back, &value, sizeof value) != 0) {
            ADD_FAILURE() << "scale " << value << " written as " << text;
            ++failures;
        }
    }
}

TEST(ScaleTextTest, ScalesReadBackThroughTheWholeRecord) {
    for (float value = min_scale; value <= max_scale;
         value = std::nextafter(value, 2.0f) + 0.0001f) {
        Preferences record;
        record.scale = value;
        const auto read = parse_preferences(write_pretty(record));
        ASSERT_TRUE(read) << read.error();
        ASSERT_EQ(read->scale, value) << scale_text(value);
    }
}

} // namespace
} // namespace tovikin::settings
