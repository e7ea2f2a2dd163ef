#include "gtk/x11_shortcuts.hpp"
#include "main_loop.hpp"
#include "testing/fake_shortcuts.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace deskhost {
namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Subprocess = std::unique_ptr<GSubprocess, ObjectUnref>;

Subprocess spawn(std::vector<const char *> argv, GSubprocessFlags flags) {
    argv.push_back(nullptr);
    GError *error = nullptr;
    Subprocess process(g_subprocess_newv(argv.data(), flags, &error));
    EXPECT_TRUE(process) << (error ? error->message : "");
    g_clear_error(&error);
    return process;
}

class X11ShortcutsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto installed = gtk::install_x11_shortcuts([this](const ShortcutEvent &event) {
            events.push_back(event);
            handler_threads.push_back(std::this_thread::get_id());
        });
        ASSERT_TRUE(installed.has_value()) << installed.error();
        shortcuts = std::move(*installed);
    }

    // Types key combinations with xdotool, as a user would, and runs the loop until `count`
    // shortcut events arrived.
    bool type_until(std::vector<const char *> keys, std::size_t count) {
        keys.insert(keys.begin(), {"xdotool", "key", "--clearmodifiers"});
        auto process = spawn(std::move(keys), G_SUBPROCESS_FLAGS_NONE);
        return process && test::run_main_loop_until([&] {
                   return events.size() >= count &&
                          g_subprocess_get_identifier(process.get()) == nullptr;
               });
    }

    [[nodiscard]] static Accelerator parsed(std::string_view text) {
        return Accelerator::parse(text).value();
    }

    std::vector<ShortcutEvent> events;
    std::vector<std::thread::id> handler_threads;
    std::unique_ptr<GlobalShortcuts> shortcuts;
};

TEST_F(X11ShortcutsTest, APressAndItsReleaseReachTheHandlerOnTheMainThread) {
    ASSERT_TRUE(shortcuts->register_shortcut("CommandOrControl+Alt+P").has_value());
    // A combination that is not registered goes by; the lock keys do not matter.
    ASSERT_TRUE(
        type_until({"ctrl+alt+o", "ctrl+alt+p", "Caps_Lock", "ctrl+alt+p", "Caps_Lock"}, 4));
    ASSERT_EQ(events.size(), 4U);
    for (std::size_t index = 0; index < events.size(); ++index) {
        EXPECT_EQ(events[index].shortcut, parsed("Ctrl+Alt+P"));
        EXPECT_EQ(events[index].state,
                  index % 2 == 0 ? ShortcutState::pressed : ShortcutState::released);
        EXPECT_EQ(handler_threads[index], std::this_thread::get_id());
    }
}

TEST_F(X11ShortcutsTest, AReleasedCombinationNoLongerReachesTheHandler) {
    ASSERT_TRUE(shortcuts->register_shortcut("Ctrl+Alt+P").has_value());
    ASSERT_TRUE(shortcuts->register_shortcut("Super+F5").has_value());
    ASSERT_TRUE(shortcuts->unregister_shortcut("ctrl+alt+p").has_value());
    EXPECT_FALSE(shortcuts->is_registered("Ctrl+Alt+P"));
    // Events arrive in order: once the F5 press is seen, the P press has gone by unnoticed.
    ASSERT_TRUE(type_until({"ctrl+alt+p", "super+F5"}, 2));
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].shortcut, parsed("Super+F5"));
}

TEST_F(X11ShortcutsTest, RefusesACombinationRegisteredAlreadyUnderAnyName) {
    ASSERT_TRUE(shortcuts->register_shortcut("Ctrl+Alt+P").has_value());
    EXPECT_TRUE(shortcuts->is_registered("Alt+CommandOrControl+P"));
    const auto again = shortcuts->register_shortcut("Alt+CommandOrControl+p");
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error(), "Control+Alt+P is registered already");
    EXPECT_FALSE(shortcuts->register_shortcut("Ctrl+Nope").has_value());
    EXPECT_FALSE(shortcuts->unregister_shortcut("Ctrl+Alt+Q").has_value());
    ASSERT_TRUE(shortcuts->unregister_shortcut("Ctrl+Alt+P").has_value());
    EXPECT_FALSE(shortcuts->unregister_shortcut("Ctrl+Alt+P").has_value());
    EXPECT_TRUE(shortcuts->register_shortcut("Ctrl+Alt+P").has_value());
}

TEST_F(X11ShortcutsTest, RefusesACombinationAnotherClientHolds) {
    auto holder = spawn({DESKHOST_GRAB_KEY, "g", "control", "alt"},
                        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE |
                                                      G_SUBPROCESS_FLAGS_STDOUT_PIPE));
    ASSERT_TRUE(holder);
    std::unique_ptr<GDataInputStream, ObjectUnref> output(
        g_data_input_stream_new(g_subprocess_get_stdout_pipe(holder.get())));
    gchar *line = g_data_input_stream_read_line(output.get(), nullptr, nullptr, nullptr);
    ASSERT_STREQ(line, "grabbed");
    g_free(line);

    const auto refused = shortcuts->register_shortcut("Ctrl+Alt+G");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "Control+Alt+G is held by another program");
    EXPECT_FALSE(shortcuts->is_registered("Ctrl+Alt+G"));
    EXPECT_TRUE(shortcuts->register_shortcut("Ctrl+Alt+H").has_value());

    // Once the other client lets go, the combination is ours to take.
    ASSERT_TRUE(g_output_stream_close(g_subprocess_get_stdin_pipe(holder.get()), nullptr, nullptr));
    ASSERT_TRUE(g_subprocess_wait_check(holder.get(), nullptr, nullptr));
    EXPECT_TRUE(shortcuts->register_shortcut("Ctrl+Alt+G").has_value());
}

TEST_F(X11ShortcutsTest, RegisteringFromAnotherThreadWaitsForTheMainThread) {
    auto registered = std::async(std::launch::async,
                                 [&] { return shortcuts->register_shortcut("Ctrl+Shift+F7"); });
    ASSERT_TRUE(test::run_main_loop_until(
        [&] { return registered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    ASSERT_TRUE(registered.get().has_value());
    ASSERT_TRUE(type_until({"ctrl+shift+F7"}, 2));
    EXPECT_EQ(events[0].shortcut, parsed("Control+Shift+F7"));
}

} // namespace
} // namespace deskhost

namespace deskhost::testing {
namespace {

TEST(FakeShortcuts, RefusesTakenCombinationsAndDeliversOnlyRegisteredOnes) {
    std::vector<ShortcutEvent> events;
    FakeShortcuts shortcuts(std::make_shared<FakeMainThread>(),
                            [&](const ShortcutEvent &event) { events.push_back(event); });
    shortcuts.hold_elsewhere("Ctrl+Alt+G");
    EXPECT_FALSE(shortcuts.register_shortcut("Ctrl+Alt+G").has_value());
    ASSERT_TRUE(shortcuts.register_shortcut("CommandOrControl+Alt+P").has_value());
    EXPECT_FALSE(shortcuts.register_shortcut("Alt+Ctrl+P").has_value());
    EXPECT_FALSE(shortcuts.register_shortcut("Ctrl+Bogus").has_value());
    EXPECT_EQ(shortcuts.registered(), std::vector<std::string>{"Control+Alt+P"});

    EXPECT_TRUE(shortcuts.press("ctrl+alt+p"));
    EXPECT_TRUE(shortcuts.release("Ctrl+Alt+P"));
    EXPECT_FALSE(shortcuts.press("Ctrl+Alt+G"));
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].state, ShortcutState::pressed);
    EXPECT_EQ(events[1].state, ShortcutState::released);

    ASSERT_TRUE(shortcuts.unregister_shortcut("Alt+Ctrl+P").has_value());
    EXPECT_FALSE(shortcuts.press("Ctrl+Alt+P"));
    EXPECT_FALSE(shortcuts.unregister_shortcut("Ctrl+Alt+P").has_value());
}

} // namespace
} // namespace deskhost::testing
