// The built program started for real on a display of its own (Xvfb, a compositor, a private
// session bus), as a user would start it: its window, its exit statuses and its tray over D-Bus.

#include "fake_status_notifier_watcher.hpp"
#include "main_loop.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>
// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char **environ;

namespace tovikin {
namespace {

namespace fs = std::filesystem;
using deskhost::test::MenuEntry;
using deskhost::test::run_main_loop_until;
using deskhost::test::text_of;
using deskhost::test::Variant;

// A scratch folder of the test, removed with it.
class TempFolder {
  public:
    TempFolder()
        : m_path(fs::temp_directory_path() /
                 ("tovikin-start-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(m_path);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    [[nodiscard]] const fs::path &path() const { return m_path; }

  private:
    fs::path m_path;
};

// The program as a child process with its own environment; standard error goes to a file.
class Program {
  public:
    // `environment`: variables to set, or to remove when their value is absent.
    Program(const fs::path &folder,
            const std::map<std::string, std::optional<std::string>> &changes)
        : m_stderr(folder / "stderr.txt") {
        std::map<std::string, std::string> variables;
        for (char **entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const auto equals = text.find('=');
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
        for (const auto &[name, value] : changes) {
            if (value) {
                variables[name] = *value;
            } else {
                variables.erase(name);
            }
        }
        std::vector<std::string> texts;
        for (const auto &[name, value] : variables) {
            texts.push_back(name + "=" + value);
        }
        std::vector<char *> envp;
        for (auto &text : texts) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_stderr.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string path = TOVIKIN_PROGRAM;
        char *argv[] = {path.data(), nullptr};
        const int error = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            m_pid = -1;
            ADD_FAILURE() << "cannot start " << path << ": " << std::strerror(error);
        }
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    ~Program() {
        if (m_pid > 0 && !m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    [[nodiscard]] pid_t pid() const { return m_pid; }

    // Waits, within a generous bound, for the program to end; its exit status, or none when it
    // did not end or ended by a signal.
    [[nodiscard]] std::optional<int> exit_status() {
        (void)run_main_loop_until([&] { return ended(); });
        if (!m_status || !WIFEXITED(*m_status)) {
            return std::nullopt;
        }
        return WEXITSTATUS(*m_status);
    }

    [[nodiscard]] bool ended() {
        int status = 0;
        if (!m_status && m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = status;
        }
        return m_status.has_value();
    }

    [[nodiscard]] std::string stderr_text() const {
        std::ifstream in(m_stderr, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    fs::path m_stderr;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// The test's own connection to the display, to find the program's windows.
class Display {
  public:
    Display() : m_display(XOpenDisplay(nullptr)) {}
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;
    ~Display() {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }

    // Whether a top-level window of this process titled "Tovikin" is on screen.
    [[nodiscard]] bool pet_shown(pid_t pid) const {
        const Atom pid_atom = XInternAtom(m_display, "_NET_WM_PID", False);
        ::Window root = 0;
        ::Window parent = 0;
        ::Window *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children,
                       &count) == 0) {
            return false;
        }
        bool shown = false;
        for (unsigned i = 0; i < count && !shown; ++i) {
            XWindowAttributes attributes;
            char *name = nullptr;
            if (XGetWindowAttributes(m_display, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable ||
                XFetchName(m_display, children[i], &name) == 0) {
                continue;
            }
            const bool titled = std::string_view(name) == "Tovikin";
            XFree(name);
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char *value = nullptr;
            if (titled &&
                XGetWindowProperty(m_display, children[i], pid_atom, 0, 1, False, XA_CARDINAL,
                                   &type, &format, &items, &after, &value) == Success &&
                value != nullptr) {
                shown = items == 1 && *reinterpret_cast<unsigned long *>(value) ==
                                          static_cast<unsigned long>(pid);
                XFree(value);
            }
        }
        XFree(children);
        return shown;
    }

  private:
    ::Display *m_display;
};

std::map<std::string, std::optional<std::string>> environment(const fs::path &data_home) {
    return {{"XDG_DATA_HOME", data_home.string()}, {"GDK_BACKEND", std::nullopt}};
}

TEST(ProgramStartTest, StartsAndShowsThePetWindow) {
    const TempFolder folder;
    Program program(folder.path(), environment(folder.path() / "data"));
    const Display display;
    EXPECT_TRUE(run_main_loop_until([&] {
        return program.ended() || display.pet_shown(program.pid());
    })) << program.stderr_text();
    EXPECT_FALSE(program.ended()) << program.stderr_text();
    EXPECT_TRUE(fs::is_directory(folder.path() / "data" / "com.vastremolkin.tovikin"));
}

TEST(ProgramStartTest, StartsInAWaylandSessionThroughX11) {
    const TempFolder folder;
    auto changes = environment(folder.path() / "data");
    changes["WAYLAND_DISPLAY"] = "wayland-0";
    changes["XDG_SESSION_TYPE"] = "wayland";
    Program program(folder.path(), changes);
    const Display display;
    EXPECT_TRUE(run_main_loop_until([&] {
        return program.ended() || display.pet_shown(program.pid());
    })) << program.stderr_text();
    EXPECT_FALSE(program.ended()) << program.stderr_text();
}

TEST(ProgramStartTest, EndsWith101WhenItCannotStart) {
    const TempFolder folder;
    std::ofstream(folder.path() / "file") << "not a folder";
    struct Case {
        std::string_view name;
        std::map<std::string, std::optional<std::string>> changes;
        std::string_view report;
    };
    auto unwritable = environment(folder.path() / "file");
    auto no_display = environment(folder.path() / "data");
    no_display["DISPLAY"] = std::nullopt;
    no_display["WAYLAND_DISPLAY"] = std::nullopt;
    const Case cases[] = {
        {"the data folder cannot be created", unwritable,
         "Failed to setup app: error encountered during setup hook: "},
        {"no display", no_display, "Tovikin启动失败: "},
    };
    for (const auto &[name, changes, report] : cases) {
        SCOPED_TRACE(name);
        Program program(folder.path(), changes);
        EXPECT_EQ(program.exit_status(), 101);
        EXPECT_NE(program.stderr_text().find(report), std::string::npos) << program.stderr_text();
    }
}

TEST(ProgramStartTest, TheTrayItemAndItsMenuAreSeenOverDBusAndQuitEndsWithZero) {
    auto watcher = deskhost::test::FakeStatusNotifierWatcher::start();
    ASSERT_TRUE(watcher.has_value()) << watcher.error();
    const TempFolder folder;
    fs::create_directories(folder.path() / "data" / "com.vastremolkin.tovikin");
    std::ofstream(folder.path() / "data" / "com.vastremolkin.tovikin" / "preferences.json")
        << R"({"privacyMode": true})";
    Program program(folder.path(), environment(folder.path() / "data"));
    const Display display;
    ASSERT_TRUE(run_main_loop_until([&] {
        return program.ended() ||
               (!(*watcher)->items().empty() && display.pet_shown(program.pid()));
    })) << program.stderr_text();
    ASSERT_FALSE(program.ended()) << program.stderr_text();

    const auto item = (*watcher)->items().front();
    const auto bus_name = item.substr(0, item.find('/'));
    const auto call = [&](const std::string &path, const char *interface, const char *method,
                          GVariant *parameters) {
        return deskhost::test::call_method((*watcher)->connection(), bus_name, path, interface,
                                           method, parameters);
    };
    const auto all = call(item.substr(item.find('/')), "org.freedesktop.DBus.Properties", "GetAll",
                          g_variant_new("(s)", "org.kde.StatusNotifierItem"));
    ASSERT_TRUE(all.has_value()) << all.error();
    const Variant properties(g_variant_get_child_value(all->get(), 0));
    EXPECT_EQ(text_of(properties.get(), "Id"), "tovikin-tray");
    EXPECT_EQ(text_of(properties.get(), "Title"), "Tovikin");

    const auto menu = text_of(properties.get(), "Menu");
    std::vector<MenuEntry> entries;
    // The menu is published a moment after the item itself.
    EXPECT_TRUE(run_main_loop_until([&] {
        const auto layout = call(menu, "com.canonical.dbusmenu", "GetLayout",
                                 g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
        entries = layout ? deskhost::test::menu_entries(layout->get()) : std::vector<MenuEntry>{};
        return entries.size() == 6;
    }));
    ASSERT_EQ(entries.size(), 6U);
    const std::vector<std::string> labels = {
        "显示 / 隐藏Tovikin", "隐私模式",         "设置…",
        "键盘监听与权限说明", "调试：显示状态名", "退出Tovikin"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].label, labels[i]);
        EXPECT_EQ(entries[i].toggle_type, i == 1 || i == 4 ? "checkmark" : "<missing>") << i;
    }
    EXPECT_EQ(entries[1].toggle_state, "1");
    EXPECT_EQ(entries[4].toggle_state, "0");

    const auto click = [&](const MenuEntry &entry) {
        const auto sent =
            call(menu, "com.canonical.dbusmenu", "Event",
                 g_variant_new("(isvu)", entry.id, "clicked", g_variant_new_int32(0), 0U));
        ASSERT_TRUE(sent.has_value()) << sent.error();
    };
    click(entries[0]);
    EXPECT_TRUE(run_main_loop_until([&] { return !display.pet_shown(program.pid()); }));
    click(entries[5]);
    EXPECT_EQ(program.exit_status(), 0) << program.stderr_text();
}

} // namespace
} // namespace tovikin
