// Naming the application's URI scheme and the addresses of its pages.

#include "gtk/gtk_scheme.hpp"

#include <gtest/gtest.h>

namespace deskhost::gtk {
namespace {

TEST(AssetScheme, IsTheProductNameInLowerCase) {
    EXPECT_EQ(scheme_for("Tovikin").value_or(""), "tovikin");
    EXPECT_EQ(scheme_for("my-app.2").value_or(""), "my-app.2");
    for (const auto *name : {"", "My App", "2fast", "tövikin", "a/b"}) {
        EXPECT_FALSE(scheme_for(name).has_value()) << name;
    }
}

TEST(AssetScheme, PageAddressesPointIntoTheEmbeddedAssets) {
    struct Case {
        std::string url;
        std::string address;
        bool local;
    };
    const Case cases[] = {
        {"index.html", "tovikin://localhost/index.html", true},
        {"index.html?view=settings", "tovikin://localhost/index.html?view=settings", true},
        {"/index.html?view=permissions", "tovikin://localhost/index.html?view=permissions", true},
        {"", "tovikin://localhost/", true},
        {"https://example.com/index.html", "https://example.com/index.html", false},
        {"other://localhost/index.html", "other://localhost/index.html", false},
    };
    for (const auto &test : cases) {
        const auto address = page_address("tovikin", test.url);
        EXPECT_EQ(address, test.address) << test.url;
        EXPECT_EQ(is_local_address("tovikin", address), test.local) << test.url;
    }
    EXPECT_FALSE(is_local_address("tovikin", "tovikin://localhost.example.com/index.html"));
}

TEST(AssetScheme, ADocumentIsItsAddressUpToItsQueryOrFragment) {
    const std::string page = "tovikin://localhost/index.html?view=settings";
    struct Case {
        std::string address;
        bool same;
    };
    const Case cases[] = {
        {"tovikin://localhost/index.html?view=settings", true},
        {"tovikin://localhost/index.html", true},
        {"tovikin://localhost/index.html#top", true},
        {"tovikin://localhost/index.html?view=guide#top", true},
        {"tovikin://localhost/etc/passwd", false},
        {"tovikin://localhost/index.htm", false},
        {"tovikin://localhost/index.html/", false},
        {"tovikin://localhost/assets/index.js?index.html", false},
        {"https://localhost/index.html", false},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(is_same_document(page, test.address), test.same) << test.address;
    }
}

} // namespace
} // namespace deskhost::gtk
