#include "window/position.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <variant>

namespace tovikin::window {
namespace {

struct Case {
    std::string text;
    // The position read, or a fragment of the error.
    std::variant<Position, const char *> expected;
};

TEST(PositionTest, ReadsTheTwoFormsAndRefusesEverythingElse) {
    const Case cases[] = {
        {R"({"x":100,"y":80})", Position{100, 80}},
        {R"({"y":5,"x":7,"note":[1,{"a":null}]})", Position{7, 5}},
        {R"({"a":1,"a":{"x":9},"x":-1,"y":-2,"z":"y"})", Position{-1, -2}},
        {R"({"x":1,"y":2,"far":[1e400,-1e999]})", Position{1, 2}},
        {"[300, 200]", Position{300, 200}},
        {"[-2147483648,2147483647]", Position{std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max()}},
        {" \t\r\n{\"x\":100,\"y\":80}\n", Position{100, 80}},
        {"[-0,0]", Position{0, 0}},
        {"null", "expected struct Position"},
        {"7", "expected struct Position"},
        {"[300]", "invalid length 1, expected struct Position with 2 elements"},
        {"[]", "struct Position with 2 elements"},
        {"[300,200,1]", "struct Position with 2 elements"},
        {R"({"x":1,"x":2,"y":3})", "duplicate field `x`"},
        {R"({"x":1})", "missing field `y`"},
        {"{}", "missing field `x`"},
        {R"({"x":1.5,"y":2})", "floating point"},
        {R"({"x":1e0,"y":2})", "floating point"},
        {R"({"x":1e400,"y":2})", "floating point `inf`"},
        {R"({"x":"1","y":2})", "string"},
        {R"({"x":[1],"y":2})", "array"},
        {R"({"x":2147483648,"y":0})", "invalid value"},
        {R"({"x":0,"y":-2147483649})", "invalid value"},
        {"[1,null]", "`y`"},
        {"{\"x\":100,\"y\":80}x", "syntax error"},
        {"{\"x\":100,\"y\":80}\n\n;", "syntax error"},
        {"\xEF\xBB\xBF[1,2]", "byte-order mark"},
        {"", "syntax error"},
    };
    for (const auto &[text, expected] : cases) {
        const auto read = parse_position(text);
        if (const auto *position = std::get_if<Position>(&expected)) {
            ASSERT_TRUE(read) << text << ": " << read.error();
            EXPECT_EQ(*read, *position) << text;
        } else {
            ASSERT_FALSE(read) << text;
            EXPECT_NE(read.error().find(std::get<const char *>(expected)), std::string::npos)
                << text << ": " << read.error();
        }
    }
}

TEST(PositionTest, WritesCompactDecimalThatReadsBack) {
    EXPECT_EQ(write_position({120, -40}), R"({"x":120,"y":-40})");
    const Position extremes{std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::min()};
    EXPECT_EQ(write_position(extremes).size(), 33u) << "the longest form";
    EXPECT_EQ(parse_position(write_position(extremes)), extremes);
}

} // namespace
} // namespace tovikin::window
