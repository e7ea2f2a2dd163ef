#include "app_config.hpp"
#include "main.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace tovikin {
namespace {

const deskhost::Context &context() {
    static const auto built = main::inner();
    EXPECT_TRUE(built) << built.error();
    return *built;
}

// The policy must allow exactly the script the host injects, so the test hashes the file itself.
std::string startup_script_source() {
    std::ifstream in(TOVIKIN_STARTUP_SCRIPT, std::ios::binary);
    const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_FALSE(script.empty()) << TOVIKIN_STARTUP_SCRIPT;
    const std::unique_ptr<GChecksum, decltype(&g_checksum_free)> checksum(
        g_checksum_new(G_CHECKSUM_SHA256), g_checksum_free);
    g_checksum_update(checksum.get(), reinterpret_cast<const guchar *>(script.data()),
                      static_cast<gssize>(script.size()));
    guint8 digest[32];
    gsize size = sizeof digest;
    g_checksum_get_digest(checksum.get(), digest, &size);
    const std::unique_ptr<gchar, decltype(&g_free)> base64(g_base64_encode(digest, size), g_free);
    return "'sha256-" + std::string(base64.get()) + "'";
}

TEST(AppContextTest, CarriesTheIdentityAndThePackageInformation) {
    const auto &built = context();
    EXPECT_EQ(built.config.product_name, "Tovikin");
    EXPECT_EQ(built.config.version, "1.0.0");
    EXPECT_EQ(built.config.identifier, "com.vastremolkin.tovikin");
    EXPECT_EQ(built.config.dev_url, "http://localhost:1420");
    EXPECT_FALSE(built.config.macos_private_api);
    EXPECT_FALSE(built.config.with_global_page_interface);

    EXPECT_EQ(built.package.name, "Tovikin");
    EXPECT_EQ(built.package.version, (deskhost::SemanticVersion{1, 0, 0, "", ""}));
    EXPECT_EQ(built.package.authors, "Tovikin");
    EXPECT_EQ(built.package.description, "Tovikin桌面陪伴宠物");
    EXPECT_EQ(built.package.code_name, "tovikin");
}

TEST(AppContextTest, DeclaresOnlyTheHiddenTransparentPetWindow) {
    deskhost::WindowConfig expected;
    expected.label = "pet";
    expected.url = "index.html";
    expected.title = "Tovikin";
    expected.width = 400.0;
    expected.height = 340.0;
    expected.resizable = false;
    expected.maximizable = false;
    expected.decorations = false;
    expected.transparent = true;
    expected.background_color = deskhost::Rgba{0, 0, 0, 0};
    expected.shadow = false;
    expected.always_on_top = true;
    expected.skip_taskbar = true;
    expected.visible = false;
    // Everything not set above keeps the host's default: a change there would move, resize or
    // decorate the pet without anyone asking for it.
    ASSERT_EQ(context().config.windows.size(), 1u);
    EXPECT_EQ(context().config.windows.front(), expected);
}

TEST(AppContextTest, PolicyAllowsTheInjectedStartUpScriptByItsDigest) {
    const auto digest = startup_script_source();
    EXPECT_EQ(digest.size(), 8u + 44u + 1u);
    EXPECT_EQ(context().csp.script_digests, std::vector<std::string>{digest});
    EXPECT_TRUE(context().csp.entry_page_digests.empty());
    EXPECT_EQ(context().csp.header_value(true),
              "default-src 'self'; img-src 'self' blob: asset: http://asset.localhost; "
              "style-src 'self' 'unsafe-inline'; connect-src 'self' ipc: http://ipc.localhost; "
              "script-src 'self' " +
                  digest);
}

TEST(AppContextTest, AccessListLetsOnlyPetAndSettingsListenAndOnlyPetDrag) {
    struct Case {
        std::string_view operation;
        std::string_view window;
        bool allowed;
    };
    const Case cases[] = {
        {"plugin:event|listen", "pet", true},
        {"plugin:event|listen", "settings", true},
        {"plugin:event|listen", "permissions", false},
        {"plugin:event|unlisten", "pet", true},
        {"plugin:event|unlisten", "settings", true},
        {"plugin:event|unlisten", "permissions", false},
        {"plugin:window|start_dragging", "pet", true},
        {"plugin:window|start_dragging", "settings", false},
        {"plugin:window|start_dragging", "permissions", false},
        {"plugin:window|close", "pet", false},
        {"plugin:event|emit", "settings", false},
    };
    const auto &access = context().access;
    for (const auto &c : cases) {
        EXPECT_EQ(access.allows(c.operation, c.window, true), c.allowed)
            << c.operation << " from " << c.window;
        EXPECT_FALSE(access.allows(c.operation, c.window, false))
            << c.operation << " from a remote page in " << c.window;
    }
}

TEST(AppContextTest, ServesTheEmbeddedPageAndCarriesTheDefaultWindowIcon) {
    const auto &built = context();
    ASSERT_TRUE(built.assets);
    const auto entry = built.assets->get("/index.html");
    ASSERT_TRUE(entry) << entry.error();
    EXPECT_EQ(entry->mime_type, "text/html");

    const auto &icon = built.default_icon;
    ASSERT_EQ(icon.width, 32u);
    ASSERT_EQ(icon.height, 32u);
    ASSERT_EQ(icon.rgba.size(), 32u * 32u * 4u);
    const auto alpha = [&](std::size_t x, std::size_t y) {
        return icon.rgba[(y * 32 + x) * 4 + 3];
    };
    // Transparent outside the rounded square, opaque inside it.
    for (const auto &[x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) {
        EXPECT_EQ(alpha(x, y), 0) << x << ',' << y;
    }
    for (const auto &[x, y] : {std::pair{16, 16}, {16, 2}, {2, 16}, {29, 16}, {16, 29}}) {
        EXPECT_EQ(alpha(x, y), 255) << x << ',' << y;
    }
}

TEST(ConfigChecksTest, RefuseMalformedDevelopmentAddresses) {
    for (const auto *url :
         {"http://localhost:1420", "https://example.test", "http://127.0.0.1:80/x"}) {
        EXPECT_TRUE(config::check_dev_url(url)) << url;
    }
    for (const auto *url : {"", "localhost:1420", "ftp://localhost", "http://", "http://:1420",
                            "http://localhost:", "http://localhost:0", "http://localhost:65536",
                            "http://localhost:14x0", "http://local host"}) {
        const auto checked = config::check_dev_url(url);
        ASSERT_FALSE(checked) << url;
        EXPECT_TRUE(checked.error().starts_with("invalid development address")) << checked.error();
    }
}

TEST(ConfigChecksTest, RefuseMalformedWindowLabelPatterns) {
    EXPECT_TRUE(config::check_access_list(config::access_list()));
    for (const auto *pattern : {"", "pet window", "pet\n", "p[et]"}) {
        const deskhost::AccessList list{{{"plugin:event|listen", {"pet", pattern}, true}}};
        const auto checked = config::check_access_list(list);
        ASSERT_FALSE(checked) << pattern;
        EXPECT_EQ(checked.error(), "invalid window label pattern \"" + std::string(pattern) +
                                       "\" for plugin:event|listen");
    }
}

} // namespace
} // namespace tovikin
