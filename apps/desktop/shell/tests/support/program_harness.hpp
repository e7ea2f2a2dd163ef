#pragma once
// The built program started for real on the display of scripts/with-display (Xvfb, a compositor,
// a private session bus), and what a test does with it as a user would: the program's windows and
// the pictures of them on the composited screen, keys and clicks through xdotool, the tray's menu
// over D-Bus through the fake status area, and the files in a data folder of its own.
//
// Every wait runs the test's main loop (the status area's D-Bus traffic needs it) until a
// condition holds, within a bound.

#include "fake_status_notifier_watcher.hpp"
#include "support/web_processes.hpp"
#include "support/x_screen.hpp"

#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovikin::test {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using deskhost::test_support::Picture;
using deskhost::test_support::Rgb;
using deskhost::test_support::web_processes_of;

// The bound of a wait for the program: starting it draws with software rendering on a machine
// that may be busy with other tests.
inline constexpr std::chrono::seconds program_bound{90};

// Runs the main loop until `done` holds, within `program_bound`.
[[nodiscard]] bool eventually(const std::function<bool()> &done);

// A scratch folder of the test, removed with it.
class TempFolder {
  public:
    TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder();
    [[nodiscard]] const fs::path &path() const { return m_path; }

  private:
    fs::path m_path;
};

// Variables to set, or to remove when their value is absent.
using Environment = std::map<std::string, std::optional<std::string>>;

// The environment of a program whose data live under `data_home` (its XDG_DATA_HOME).
[[nodiscard]] Environment environment(const fs::path &data_home);

// The program's own folder under `data_home`.
[[nodiscard]] fs::path data_folder(const fs::path &data_home);

// Stores `preferences` as the program's preferences file under `data_home`, as an earlier run
// would have left them.
void store_preferences(const fs::path &data_home, const nlohmann::json &preferences);

// The program as a child process with its own environment, started in `working_folder` (the
// test's own when empty); standard error goes to a file in `folder`. Killed at the end of the
// test unless it ended.
class Program {
  public:
    Program(const fs::path &folder, const Environment &changes);
    // Another program of the tests, started the same way with `command` (its path and arguments).
    Program(const fs::path &folder, const Environment &changes,
            const std::vector<std::string> &command, const fs::path &working_folder = {});
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    ~Program();

    [[nodiscard]] pid_t pid() const { return m_pid; }
    // Waits, within a bound, for the program to end; its exit status, or none when it did not
    // end or ended by a signal.
    [[nodiscard]] std::optional<int> exit_status();
    [[nodiscard]] bool ended();
    [[nodiscard]] std::string stderr_text() const;

  private:
    fs::path m_stderr;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// A window's place on the screen.
struct Place {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Place &, const Place &) = default;
};

void PrintTo(const Place &place, std::ostream *out);

// A box in a window's pixels; right and bottom are exclusive.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// How many pixels of `box` in `picture` satisfy `test`.
[[nodiscard]] int count(const Picture &picture, const Box &box,
                        const std::function<bool(Rgb)> &test);
[[nodiscard]] int count_colour(const Picture &picture, const Box &box, Rgb colour);
// How many pixels of `box` differ between two pictures of the same size.
[[nodiscard]] int count_changed(const Picture &picture, const Picture &other, const Box &box);

// Whether `picture` of the settings window shows its page drawn with the stored preferences:
// its background and its text, and none of the highlighting notice, which shows until the stored
// preferences are read when they hold the user's consent.
[[nodiscard]] bool settings_page_ready(const Picture &picture);

// Saves `picture` as a PNG file named after the running test and `name` in the build's folder
// of test pictures; returns a line naming the file, for a failure's message.
[[nodiscard]] std::string saved(const Picture &picture, std::string_view name);

// What the tests know of the page, computed from its modules at build time
// (apps/desktop/page/tools/desktop-test-facts.mjs).
struct PageFacts {
    // The pet window's size that the boxes were computed for.
    int width = 0;
    int height = 0;
    Box key_a;
    // The whole keyboard, its base included.
    Box keyboard;
    // The keys of the keyboard's left half, which the cat plays on the viewer's right.
    Box left_half;
    Box head;
    // Where the chip of the A key stands: the middle of its bottom edge.
    int chip_x = 0;
    int chip_y = 0;
    // Each coat's eye colour, which is also the colour of a lit key.
    std::map<std::string, Rgb> eyes;
    // The menu texts of each language, by key as the page sends them.
    nlohmann::json menus;
};

[[nodiscard]] const PageFacts &page_facts();

enum class WindowManager { openbox, xfwm4 };

// The test's own view of the display: the desktop painted in a blue that the pet does not use,
// the program's windows and their pictures.
class Desktop {
  public:
    Desktop();
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;
    ~Desktop();

    [[nodiscard]] Rgb background() const { return m_background; }
    // The viewable top-level windows of process `pid`, with their titles.
    [[nodiscard]] std::map<unsigned long, std::string> windows_of(pid_t pid) const;
    // The viewable top-level window of process `pid` titled `title`.
    [[nodiscard]] std::optional<unsigned long> window_titled(pid_t pid,
                                                             std::string_view title) const;
    // Whether a pop-up (an override-redirect window, as menus are) is on screen.
    [[nodiscard]] bool popup_shown() const;
    [[nodiscard]] std::optional<Place> place(unsigned long window) const;
    // The picture of the part of `place` that lies on the screen.
    [[nodiscard]] Picture picture(const Place &place) const;
    // Maps a plain window of the test's own and gives it the keyboard focus, as another
    // application would have it while the user types.
    void focus_window_of_another_application();
    // The application window that holds the keyboard focus: the one a window manager marks as
    // its client (not the frame around it), else the top-level one; none when the focus is on
    // the root or nowhere.
    [[nodiscard]] std::optional<unsigned long> focused_window() const;
    // Asks `window` to close, as a window manager's close button does.
    void close(unsigned long window);
    // Turns the display's key repeat off: a key held down stays one press, as a key held
    // shorter than the repeat delay is.
    void turn_key_repeat_off();

    // Starts a window manager, which from now on decides, as on a user's desktop, where a window
    // that appears goes and whether it takes the keyboard focus; it ends with this. Whether it
    // came up within the bound.
    [[nodiscard]] bool start_window_manager(WindowManager manager = WindowManager::openbox);
    // Has the window manager start itself anew (openbox's restart), or another one replace it, as
    // a user may from a desktop's menu; either takes in the windows it finds on the screen. Whether
    // it took `window` in again, and has done with it, within the bound.
    [[nodiscard]] bool restart_window_manager(unsigned long window);
    [[nodiscard]] bool replace_window_manager(WindowManager manager, unsigned long window);
    // Waits, within a bound, until the window manager has handled all that was asked of it so far
    // (a window mapped, the focus given or not); whether it answered.
    [[nodiscard]] bool window_manager_caught_up() const;
    // The window that focus_window_of_another_application made, once made.
    [[nodiscard]] unsigned long window_of_another_application() const;
    [[nodiscard]] std::string title(unsigned long window) const;
    [[nodiscard]] bool viewable(unsigned long window) const;
    // Whether the window manager has minimized `window`.
    [[nodiscard]] bool minimized(unsigned long window) const;
    // The states the window manager gives `window` (_NET_WM_STATE), by name, sorted.
    [[nodiscard]] std::vector<std::string> states(unsigned long window) const;

  private:
    // Whether a window manager comes to a screen that has none or replaces the one that runs.
    enum class Arrival { first, replacing };
    // The window manager's process; -1 when it cannot start.
    [[nodiscard]] static pid_t spawn_window_manager(WindowManager manager, Arrival arrival);
    // Makes `change` to the window manager and waits until the window manager that runs
    // afterwards has taken `window` in.
    [[nodiscard]] bool taken_in_again(unsigned long window, const std::function<bool()> &change);

    struct Connection;
    std::unique_ptr<Connection> m_connection;
    deskhost::test_support::XScreen m_screen;
    Rgb m_background;
};

// Runs xdotool with `arguments`; whether it succeeded.
[[nodiscard]] bool xdotool(const std::string &arguments);

// The status area's view of the program's tray: started before the program, it takes the
// program's item and reads and clicks its menu over D-Bus.
class StatusArea {
  public:
    StatusArea();
    // Waits until the program's item and its six entries are published; false after the bound.
    [[nodiscard]] bool wait_for_menu();
    [[nodiscard]] std::vector<deskhost::test::MenuEntry> entries();
    // Clicks the entry at `index` in menu order.
    [[nodiscard]] bool click(std::size_t index);

  private:
    [[nodiscard]] std::expected<deskhost::test::Variant, std::string>
    call(const std::string &path, const char *interface, const char *method, GVariant *parameters);

    std::unique_ptr<deskhost::test::FakeStatusNotifierWatcher> m_watcher;
    std::size_t m_items_taken = 0;
    std::string m_bus_name;
    std::string m_menu_path;
};

// How a test session sets the program's surroundings up.
struct SessionOptions {
    // The status area, when watched, is there before the program starts.
    enum class Tray { absent, watched } tray = Tray::absent;
    // The desktop's setting that turns animations off, which pages see as a request for reduced
    // motion: the pet then neither breathes nor acts on its own when idle.
    bool animations = true;
    // Variables of the program's environment to set or remove besides its data and configuration
    // folders, such as GDK_SCALE.
    Environment environment{};
    // The position file an earlier run left, if any.
    std::optional<std::string> saved_position{};
    // The window manager that runs before the program starts, if any.
    std::optional<WindowManager> window_manager{};
    // The program's home, cache and runtime folders and the folder it starts in lie in the
    // session's folder too (its data and configuration folders always do), so that everything
    // it leaves on disk is found there.
    bool confined = false;
};

// The program started with a data folder of its own holding `preferences` and a desktop
// configuration of its own, its pet window on screen and drawn.
class PetSession {
  public:
    explicit PetSession(const Json &preferences, SessionOptions options = {});
    // Starts the program again on the same data folder; the earlier run must have ended.
    void restart();

    [[nodiscard]] Program &program() { return *m_program; }
    [[nodiscard]] Desktop &desktop() { return m_desktop; }
    [[nodiscard]] StatusArea &status_area() { return *m_status_area; }
    [[nodiscard]] const fs::path &data_home() const { return m_data_home; }
    [[nodiscard]] const fs::path &folder() const { return m_folder.path(); }
    [[nodiscard]] unsigned long pet() const { return m_pet; }
    // Where the pet window is now; the place it had when it was found if it cannot be read.
    [[nodiscard]] Place pet_place() const;
    [[nodiscard]] Picture pet_picture() const;
    // Whether the program started and drew its pet; the failure's account in the test's log.
    [[nodiscard]] bool ready() const { return m_ready; }

  private:
    void start();

    Environment m_environment;
    TempFolder m_folder;
    fs::path m_data_home;
    fs::path m_config_home;
    bool m_confined = false;
    Desktop m_desktop;
    std::unique_ptr<StatusArea> m_status_area;
    std::unique_ptr<Program> m_program;
    unsigned long m_pet = 0;
    Place m_place;
    bool m_ready = false;
};

} // namespace tovikin::test
