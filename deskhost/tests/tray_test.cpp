#include "fake_status_notifier_watcher.hpp"
#include "gtk/gtk_menu.hpp"
#include "gtk/gtk_tray.hpp"
#include "main_loop.hpp"
#include "png_image.hpp"
#include "testing/fake_menu.hpp"
#include "testing/fake_tray.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace deskhost {
namespace {

using test::MenuEntry;
using test::text_of;
using test::Variant;

std::vector<std::uint8_t> file_bytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GtkTrayTest : public ::testing::Test {
  protected:
    GtkTrayTest()
        : menus(gtk::make_menus(
              [this](const MenuEvent &event) {
                  clicks.push_back(event.id);
                  marks.push_back(debug && debug->is_checked().value_or(false));
              },
              {})),
          tray(gtk::make_tray()) {}

    std::shared_ptr<Menu> shared_menu() {
        auto toggle = menus->create_item("toggle", "显示 / 隐藏");
        auto check = menus->create_check_item("debug", "Debug", false);
        auto quit = menus->create_item("quit", "Quit");
        debug = *check;
        return menus->create_menu({*toggle, *check, *quit}).value();
    }

    // The properties of the one registered item, once the watcher has it.
    Variant item_properties() {
        EXPECT_TRUE(test::run_main_loop_until([&] { return !watcher->items().empty(); }));
        const auto &item = watcher->items().front();
        const auto slash = item.find('/');
        bus_name = item.substr(0, slash);
        auto reply = test::call_method(watcher->connection(), bus_name, item.substr(slash),
                                       "org.freedesktop.DBus.Properties", "GetAll",
                                       g_variant_new("(s)", "org.kde.StatusNotifierItem"));
        EXPECT_TRUE(reply.has_value()) << reply.error();
        return Variant(g_variant_get_child_value(reply->get(), 0));
    }

    std::vector<MenuEntry> menu_layout(const std::string &path) {
        // The menu is published a moment after the item itself.
        std::expected<Variant, std::string> reply = std::unexpected(std::string("not asked"));
        EXPECT_TRUE(test::run_main_loop_until([&] {
            reply = test::call_method(
                watcher->connection(), bus_name, path, "com.canonical.dbusmenu", "GetLayout",
                g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
            return reply.has_value();
        })) << reply.error();
        return reply ? test::menu_entries(reply->get()) : std::vector<MenuEntry>{};
    }

    std::vector<std::string> clicks;
    std::vector<bool> marks;
    std::shared_ptr<MenuItem> debug;
    std::unique_ptr<Menus> menus;
    std::unique_ptr<Tray> tray;
    std::unique_ptr<test::FakeStatusNotifierWatcher> watcher;
    std::string bus_name;
};

TEST_F(GtkTrayTest, TheIconAndItsMenuAreSeenByTheStatusArea) {
    const auto png = test::small_png();
    // Without a status area the icon is merely unseen; it shows up once one appears.
    auto icon = tray->create({"tovikin-tray", png, "Tovikin", shared_menu()});
    ASSERT_TRUE(icon.has_value()) << icon.error();
    auto started = test::FakeStatusNotifierWatcher::start();
    ASSERT_TRUE(started.has_value()) << started.error();
    watcher = std::move(*started);

    const auto properties = item_properties();
    EXPECT_EQ(text_of(properties.get(), "Id"), "tovikin-tray");
    EXPECT_EQ(text_of(properties.get(), "Title"), "Tovikin");
    EXPECT_EQ(text_of(properties.get(), "Status"), "Active");
    // The status area reads the image from the path the item names.
    EXPECT_EQ(file_bytes(text_of(properties.get(), "IconName")), png);

    const auto entries = menu_layout(text_of(properties.get(), "Menu"));
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[0].label, "显示 / 隐藏");
    EXPECT_EQ(entries[1].label, "Debug");
    EXPECT_EQ(entries[1].toggle_type, "checkmark");
    EXPECT_EQ(entries[1].toggle_state, "0");
    EXPECT_EQ(entries[2].label, "Quit");

    ASSERT_TRUE((*icon)->set_tooltip("Tovikin · 隐私模式").has_value());
    EXPECT_EQ(text_of(item_properties().get(), "Title"), "Tovikin · 隐私模式");
    EXPECT_EQ(tray->find("tovikin-tray"), *icon);
    EXPECT_EQ(tray->find("other"), nullptr);
}

TEST_F(GtkTrayTest, AClickInTheMenuOverDBusReachesTheHandlerWithTheMarkFlipped) {
    auto started = test::FakeStatusNotifierWatcher::start();
    ASSERT_TRUE(started.has_value()) << started.error();
    watcher = std::move(*started);
    ASSERT_TRUE(
        tray->create({"tovikin-tray", test::small_png(), "Tovikin", shared_menu()}).has_value());
    const auto properties = item_properties();
    const auto menu_path = text_of(properties.get(), "Menu");
    const auto entries = menu_layout(menu_path);
    ASSERT_EQ(entries.size(), 3U);

    for (const auto &entry : {entries[1], entries[1], entries[2]}) {
        const auto sent = test::call_method(
            watcher->connection(), bus_name, menu_path, "com.canonical.dbusmenu", "Event",
            g_variant_new("(isvu)", entry.id, "clicked", g_variant_new_int32(0), 0U));
        ASSERT_TRUE(sent.has_value()) << sent.error();
    }
    ASSERT_TRUE(test::run_main_loop_until([&] { return clicks.size() == 3; }));
    EXPECT_EQ(clicks, (std::vector<std::string>{"debug", "debug", "quit"}));
    // The handler saw the mark already flipped: on, then off again.
    EXPECT_EQ(marks, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(menu_layout(menu_path)[1].toggle_state, "0");
}

TEST_F(GtkTrayTest, AnIconTheStatusAreaTurnedDownIsOfferedAgainWithItsMenu) {
    auto started = test::FakeStatusNotifierWatcher::start();
    ASSERT_TRUE(started.has_value()) << started.error();
    watcher = std::move(*started);
    watcher->turn_down_registrations(1);
    auto icon = tray->create({"tovikin-tray", test::small_png(), "Tovikin", shared_menu()});
    ASSERT_TRUE(icon.has_value()) << icon.error();
    ASSERT_TRUE((*icon)->set_tooltip("Tovikin · 隐私模式").has_value());

    const auto properties = item_properties();
    EXPECT_EQ(watcher->turned_down(), 1);
    EXPECT_EQ(text_of(properties.get(), "Id"), "tovikin-tray");
    EXPECT_EQ(text_of(properties.get(), "Title"), "Tovikin · 隐私模式");
    EXPECT_EQ(text_of(properties.get(), "Status"), "Active");
    const auto entries = menu_layout(text_of(properties.get(), "Menu"));
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[1].label, "Debug");
}

TEST_F(GtkTrayTest, RefusesIconsItCannotShow) {
    const auto png = test::small_png();
    const auto menu = shared_menu();
    EXPECT_FALSE(tray->create({"", png, "Tovikin", menu}).has_value());
    EXPECT_FALSE(tray->create({"tray", png, "Tovikin", nullptr}).has_value());
    const auto truncated = tray->create(
        {"tray", std::vector<std::uint8_t>(png.begin(), png.begin() + 40), "Tovikin", menu});
    ASSERT_FALSE(truncated.has_value());
    EXPECT_TRUE(truncated.error().starts_with("the tray image is not a readable PNG file"))
        << truncated.error();
    ASSERT_TRUE(tray->create({"tray", png, "Tovikin", menu}).has_value());
    EXPECT_EQ(tray->create({"tray", png, "Tovikin", menu}).error(),
              "a tray icon \"tray\" exists already");
}

} // namespace
} // namespace deskhost

namespace deskhost::testing {
namespace {

TEST(FakeTray, KeepsIconsByIdentifierAndRefusesWhatTheRealTrayRefuses) {
    const auto main = std::make_shared<FakeMainThread>();
    FakeMenus menus(main, {}, {});
    const auto menu = *menus.create_menu({*menus.create_item("quit", "Quit")});
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0};
    FakeTray tray(main);
    ASSERT_TRUE(tray.create({"tovikin-tray", png, "Tovikin", menu}).has_value());
    EXPECT_FALSE(tray.create({"tovikin-tray", png, "Tovikin", menu}).has_value());
    EXPECT_FALSE(tray.create({"other", {'G', 'I', 'F'}, "Tovikin", menu}).has_value());
    EXPECT_FALSE(tray.create({"other", png, "Tovikin", nullptr}).has_value());

    ASSERT_TRUE(tray.find("tovikin-tray")->set_tooltip("Tovikin · 隐私模式").has_value());
    EXPECT_EQ(tray.icon("tovikin-tray")->tooltip(), "Tovikin · 隐私模式");
    tray.fail(FakeTrayOperation::set_tooltip, "gone");
    EXPECT_FALSE(tray.find("tovikin-tray")->set_tooltip("Tovikin").has_value());
    EXPECT_EQ(tray.icon("tovikin-tray")->tooltip(), "Tovikin · 隐私模式");
    EXPECT_EQ(tray.find("other"), nullptr);
}

} // namespace
} // namespace deskhost::testing
