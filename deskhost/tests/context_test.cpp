#include "deskhost/context.hpp"

#include <gtest/gtest.h>

namespace deskhost {
namespace {

TEST(SemanticVersionTest, ParsesAndWritesBackValidVersions) {
    struct Case {
        std::string_view text;
        SemanticVersion expected;
    };
    const Case cases[] = {
        {"1.0.0", {1, 0, 0, "", ""}},
        {"0.0.0", {0, 0, 0, "", ""}},
        {"10.20.30", {10, 20, 30, "", ""}},
        {"1.2.3-alpha.1", {1, 2, 3, "alpha.1", ""}},
        {"1.2.3-0.3.7", {1, 2, 3, "0.3.7", ""}},
        {"1.2.3-x-y-z.--", {1, 2, 3, "x-y-z.--", ""}},
        {"1.2.3+build.001", {1, 2, 3, "", "build.001"}},
        {"1.2.3-rc.1+exp.sha-5114f85", {1, 2, 3, "rc.1", "exp.sha-5114f85"}},
        {"18446744073709551615.0.0", {18446744073709551615ULL, 0, 0, "", ""}},
    };
    for (const auto &c : cases) {
        const auto parsed = SemanticVersion::parse(c.text);
        ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
        EXPECT_EQ(*parsed, c.expected) << c.text;
        EXPECT_EQ(parsed->to_string(), c.text);
    }
}

TEST(SemanticVersionTest, RefusesMalformedVersions) {
    for (const auto text :
         {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.00.0", "1.0.0-", "1.0.0+", "1.0.0-01",
          "1.0.0-alpha..1", "1.0.0+build..1", "1.0.0-al pha", "1.0.0+b\xc3\xa4", "a.b.c", "-1.0.0",
          "1.-1.0", "v1.0.0", " 1.0.0", "18446744073709551616.0.0"}) {
        const auto parsed = SemanticVersion::parse(text);
        EXPECT_FALSE(parsed) << '"' << text << "\" parsed as " << parsed->to_string();
        if (!parsed) {
            EXPECT_NE(parsed.error().find("invalid version"), std::string::npos);
        }
    }
}

ContentSecurityPolicy sample_policy() {
    ContentSecurityPolicy policy;
    policy.directives = {{"default-src", {"'self'"}}, {"style-src", {"'self'", "'unsafe-inline'"}}};
    policy.script_digests = {"'sha256-AAAA'"};
    policy.entry_page_digests = {"'sha256-BBBB'"};
    return policy;
}

TEST(ContentSecurityPolicyTest, CreatesScriptSrcForTheDigestsWhenAbsent) {
    const auto policy = sample_policy();
    EXPECT_EQ(policy.header_value(true), "default-src 'self'; style-src 'self' 'unsafe-inline'; "
                                         "script-src 'self' 'sha256-AAAA' 'sha256-BBBB'");
    EXPECT_EQ(policy.header_value(false), "default-src 'self'; style-src 'self' 'unsafe-inline'; "
                                          "script-src 'self' 'sha256-AAAA'");
}

TEST(ContentSecurityPolicyTest, ExtendsAnExistingScriptSrcInPlaceWithoutDuplicates) {
    auto policy = sample_policy();
    policy.directives.insert(policy.directives.begin() + 1,
                             {"script-src", {"'self'", "'sha256-AAAA'"}});
    EXPECT_EQ(policy.header_value(true),
              "default-src 'self'; script-src 'self' 'sha256-AAAA' 'sha256-BBBB'; "
              "style-src 'self' 'unsafe-inline'");
}

TEST(ContentSecurityPolicyTest, LeavesThePolicyAloneWithoutDigests) {
    ContentSecurityPolicy policy;
    policy.directives = {{"default-src", {"'self'"}}, {"upgrade-insecure-requests", {}}};
    EXPECT_EQ(policy.header_value(true), "default-src 'self'; upgrade-insecure-requests");
    EXPECT_EQ(ContentSecurityPolicy{}.header_value(true), "");
}

TEST(AccessListTest, DecidesByOperationWindowAndOrigin) {
    AccessList list;
    list.rules = {{"op:listen", {"pet", "settings"}, true},
                  {"op:drag", {"pet"}, true},
                  {"op:remote", {"*"}, false},
                  {"op:pattern", {"tool-?", "pane*"}, true}};
    struct Case {
        std::string_view operation;
        std::string_view window;
        bool local;
        bool allowed;
    };
    const Case cases[] = {
        {"op:listen", "pet", true, true},
        {"op:listen", "settings", true, true},
        {"op:listen", "permissions", true, false},
        {"op:listen", "pet", false, false},
        {"op:drag", "pet", true, true},
        {"op:drag", "settings", true, false},
        {"op:unknown", "pet", true, false},
        {"op:listen", "", true, false},
        {"OP:LISTEN", "pet", true, false},
        {"op:listen", "pets", true, false},
        {"op:remote", "anything", false, true},
        {"op:remote", "", true, true},
        {"op:pattern", "tool-1", true, true},
        {"op:pattern", "tool-12", true, false},
        {"op:pattern", "tool-", true, false},
        {"op:pattern", "pane", true, true},
        {"op:pattern", "panel-left", true, true},
        {"op:pattern", "xpane", true, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(list.allows(c.operation, c.window, c.local), c.allowed)
            << c.operation << " from " << c.window << (c.local ? " (local)" : " (remote)");
    }
    EXPECT_FALSE(AccessList{}.allows("op:listen", "pet", true));
}

} // namespace
} // namespace deskhost
