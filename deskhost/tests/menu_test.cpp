#include "gtk/gtk_menu.hpp"
#include "main_loop.hpp"
#include "testing/fake_menu.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace deskhost {
namespace {

struct Click {
    std::string id;
    std::optional<bool> mark;
};

class GtkMenusTest : public ::testing::Test {
  protected:
    GtkMenusTest()
        : menus(gtk::make_menus(
              [this](const MenuEvent &event) {
                  // What the handler sees of the clicked item's mark at the moment it runs.
                  std::optional<bool> mark;
                  if (const auto item = find(event.id); item) {
                      if (const auto checked = item->is_checked(); checked) {
                          mark = *checked;
                      }
                  }
                  clicks.push_back(Click{event.id, mark});
              },
              [this](GtkMenu *menu, std::string_view label) -> std::expected<void, std::string> {
                  popups.emplace_back(menu, std::string(label));
                  if (label != "pet") {
                      return std::unexpected(std::string("no window ") + std::string(label));
                  }
                  return {};
              })) {}

    std::shared_ptr<MenuItem> make(std::string id, std::string text) {
        auto item = menus->create_item(std::move(id), std::move(text));
        EXPECT_TRUE(item.has_value());
        made.push_back(*item);
        return *item;
    }

    std::shared_ptr<MenuItem> make_check(std::string id, std::string text, bool checked) {
        auto item = menus->create_check_item(std::move(id), std::move(text), checked);
        EXPECT_TRUE(item.has_value());
        made.push_back(*item);
        return *item;
    }

    std::shared_ptr<MenuItem> find(std::string_view id) const {
        for (const auto &item : made) {
            if (item->id() == id) {
                return item;
            }
        }
        return nullptr;
    }

    // Activates the menu's n-th entry as a click in the shown menu does.
    static void activate(const Menu &menu, unsigned int index) {
        GList *children = gtk_container_get_children(GTK_CONTAINER(gtk::native_menu(menu)));
        gtk_menu_item_activate(GTK_MENU_ITEM(g_list_nth_data(children, index)));
        g_list_free(children);
    }

    std::vector<Click> clicks;
    std::vector<std::pair<GtkMenu *, std::string>> popups;
    std::vector<std::shared_ptr<MenuItem>> made;
    std::unique_ptr<Menus> menus;
};

TEST_F(GtkMenusTest, ItemsKeepTheirTextsAndMarks) {
    const auto plain = make("toggle", "Show / hide");
    const auto check = make_check("privacy", "隐私模式", true);
    EXPECT_EQ(plain->kind(), MenuItemKind::plain);
    EXPECT_EQ(check->kind(), MenuItemKind::check);
    EXPECT_EQ(check->text(), "隐私模式");
    EXPECT_EQ(check->is_checked(), true);

    ASSERT_TRUE(plain->set_text("Afficher / masquer").has_value());
    EXPECT_EQ(plain->text(), "Afficher / masquer");
    ASSERT_TRUE(check->set_checked(false).has_value());
    EXPECT_EQ(check->is_checked(), false);
    // Setting a mark is no click.
    EXPECT_TRUE(clicks.empty());

    EXPECT_FALSE(plain->is_checked().has_value());
    EXPECT_FALSE(plain->set_checked(true).has_value());
    EXPECT_FALSE(plain->set_text("bad \xff text").has_value());
    EXPECT_EQ(plain->text(), "Afficher / masquer");
    EXPECT_FALSE(menus->create_item("x", std::string("nul\0inside", 10)).has_value());
}

TEST_F(GtkMenusTest, AClickFlipsACheckMarkBeforeTheHandlerRuns) {
    auto menu = menus->create_menu(
        {make("toggle", "Show"), make_check("debug", "Debug", false), make("quit", "Quit")});
    ASSERT_TRUE(menu.has_value()) << menu.error();
    activate(**menu, 1);
    activate(**menu, 1);
    activate(**menu, 2);
    ASSERT_EQ(clicks.size(), 3U);
    EXPECT_EQ(clicks[0].id, "debug");
    EXPECT_EQ(clicks[0].mark, true);
    EXPECT_EQ(clicks[1].mark, false);
    EXPECT_EQ(clicks[2].id, "quit");
    EXPECT_EQ(clicks[2].mark, std::nullopt);
}

TEST_F(GtkMenusTest, AnItemBelongsToOneMenuOfThisHost) {
    const auto shared = make("settings", "Settings");
    const auto first = menus->create_menu({shared});
    ASSERT_TRUE(first.has_value());
    const auto second = menus->create_menu({shared});
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error(), "menu item \"settings\" is in a menu already");
    const auto lone = make("quit", "Quit");
    EXPECT_FALSE(menus->create_menu({lone, lone}).has_value());

    testing::FakeMenus fakes(std::make_shared<testing::FakeMainThread>(), {}, {});
    EXPECT_FALSE(menus->create_menu({*fakes.create_item("quit", "Quit")}).has_value());
    // The failed attempts left the item free.
    EXPECT_TRUE(menus->create_menu({lone}).has_value());
}

TEST_F(GtkMenusTest, ChangesFromAnotherThreadAreCarriedOutOnTheMainThread) {
    const auto check = make_check("privacy", "Privacy", false);
    auto changed = std::async(std::launch::async, [&] {
        return check->set_checked(true).has_value() &&
               check->set_text("Privatsphäre").has_value() && check->is_checked() == true;
    });
    ASSERT_TRUE(test::run_main_loop_until(
        [&] { return changed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(changed.get());
    EXPECT_EQ(check->text(), "Privatsphäre");
}

TEST_F(GtkMenusTest, APopupHandsTheNativeMenuAndTheWindowLabelOn) {
    auto menu = menus->create_menu({make("quit", "Quit")});
    ASSERT_TRUE(menu.has_value());
    EXPECT_TRUE((*menu)->popup("pet").has_value());
    EXPECT_EQ((*menu)->popup("settings").error(), "no window settings");
    ASSERT_EQ(popups.size(), 2U);
    EXPECT_EQ(popups[0].first, gtk::native_menu(**menu));
    EXPECT_EQ(popups[0].second, "pet");
    EXPECT_EQ(popups[1].second, "settings");
}

TEST_F(GtkMenusTest, AMenuDroppedOnAnotherThreadIsLetGoOfOnTheMainThread) {
    auto menu = menus->create_menu({make("quit", "Quit")});
    ASSERT_TRUE(menu.has_value());
    std::optional<std::thread::id> finalized_on;
    g_object_weak_ref(
        G_OBJECT(gtk::native_menu(**menu)),
        [](gpointer data, GObject * /*gone*/) {
            *static_cast<std::optional<std::thread::id> *>(data) = std::this_thread::get_id();
        },
        &finalized_on);
    made.clear();
    std::async(std::launch::async, [handle = std::move(*menu)]() mutable { handle.reset(); }).get();
    ASSERT_TRUE(test::run_main_loop_until([&] { return finalized_on.has_value(); }));
    EXPECT_EQ(*finalized_on, std::this_thread::get_id());
}

TEST_F(GtkMenusTest, AClickOnAnItemDroppedOnAnotherThreadBeforeItIsLetGoOfIsSafe) {
    auto menu = menus->create_menu({make("quit", "Quit")});
    ASSERT_TRUE(menu.has_value());
    GList *children = gtk_container_get_children(GTK_CONTAINER(gtk::native_menu(**menu)));
    auto *widget = GTK_MENU_ITEM(g_object_ref(g_list_nth_data(children, 0)));
    g_list_free(children);
    made.clear();
    // Both handles go on another thread; their native parts wait for the main thread, where the
    // item is clicked first.
    std::async(std::launch::async, [handle = std::move(*menu)]() mutable { handle.reset(); }).get();
    gtk_menu_item_activate(widget);
    ASSERT_TRUE(test::run_main_loop_until([&] { return !g_main_context_pending(nullptr); }));
    g_object_unref(widget);
    ASSERT_EQ(clicks.size(), 1U);
    EXPECT_EQ(clicks[0].id, "quit");
}

} // namespace
} // namespace deskhost

namespace deskhost::testing {
namespace {

TEST(FakeMenus, BehavesAsTheNativeMenusDoAndRecordsWhatWasAsked) {
    std::vector<std::pair<std::string, bool>> clicks;
    std::shared_ptr<MenuItem> debug;
    FakeMenus menus(
        std::make_shared<FakeMainThread>(),
        [&](const MenuEvent &event) {
            clicks.emplace_back(event.id, debug->is_checked().value_or(false));
        },
        [](std::string_view label) -> std::expected<void, std::string> {
            if (label != "pet") {
                return std::unexpected(std::string("no such window"));
            }
            return {};
        });
    debug = *menus.create_check_item("debug", "Debug", false);
    auto menu = menus.create_menu({*menus.create_item("quit", "Quit"), debug});
    ASSERT_TRUE(menu.has_value());

    EXPECT_TRUE(menus.click("debug"));
    EXPECT_TRUE(menus.click("quit"));
    EXPECT_FALSE(menus.click("missing"));
    EXPECT_EQ(clicks, (std::vector<std::pair<std::string, bool>>{{"debug", true}, {"quit", true}}));

    EXPECT_FALSE(menus.create_menu({debug}).has_value());
    EXPECT_TRUE((*menu)->popup("pet").has_value());
    EXPECT_FALSE((*menu)->popup("settings").has_value());
    EXPECT_EQ(menus.popups(), std::vector<std::string>{"pet"});

    menus.fail(FakeMenuOperation::set_text, "cannot");
    EXPECT_EQ(menus.item("quit")->set_text("Beenden").error(), "cannot");
    EXPECT_EQ(menus.item("quit")->shown_text(), "Quit");
    menus.clear_failures();
    EXPECT_TRUE(menus.item("quit")->set_text("Beenden").has_value());
    EXPECT_EQ(menus.item("quit")->shown_text(), "Beenden");
}

} // namespace
} // namespace deskhost::testing
