#include "support/program_harness.hpp"

#include "main_loop.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>
// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char **environ;

namespace tovikin::test {
namespace {

using deskhost::test::MenuEntry;
using deskhost::test::text_of;
using deskhost::test::Variant;

constexpr std::string_view bundle_id = "com.vastremolkin.tovikin";
constexpr std::string_view pet_title = "Tovikin";
constexpr Rgb desktop_colour{40, 90, 160};

// The menu is published a moment after the item; all six entries make it complete.
constexpr std::size_t menu_size = 6;

Box box_of(const nlohmann::json &box) {
    return {box.at("left").get<int>(), box.at("top").get<int>(), box.at("right").get<int>(),
            box.at("bottom").get<int>()};
}

Rgb colour_of(const std::string &hex) {
    const auto value = std::stoul(hex.substr(1), nullptr, 16);
    return {static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
            static_cast<int>(value & 0xff)};
}

PageFacts read_page_facts() {
    std::ifstream in(TOVIKIN_PAGE_FACTS);
    const auto facts = nlohmann::json::parse(in);
    PageFacts read{
        .width = facts.at("width").get<int>(),
        .height = facts.at("height").get<int>(),
        .key_a = box_of(facts.at("keyA")),
        .keyboard = box_of(facts.at("keyboard")),
        .left_half = box_of(facts.at("leftHalf")),
        .head = box_of(facts.at("head")),
        .chip_x = facts.at("keyAChip").at("x").get<int>(),
        .chip_y = facts.at("keyAChip").at("y").get<int>(),
        .eyes = {},
        .menus = facts.at("menus"),
    };
    for (const auto &[coat, eye] : facts.at("eyes").items()) {
        read.eyes[coat] = colour_of(eye.get<std::string>());
    }
    return read;
}

// A text property of a window, as UTF-8.
std::string text_property(::Display *display, ::Window window, const char *name) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *value = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &items, &after, &value) == Success &&
        value != nullptr) {
        if (format == 8) {
            text.assign(reinterpret_cast<const char *>(value), items);
        }
        XFree(value);
    }
    return text;
}

std::optional<unsigned long> pid_of(::Display *display, ::Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *value = nullptr;
    std::optional<unsigned long> pid;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &items, &after, &value) == Success &&
        value != nullptr) {
        if (items == 1) {
            pid = *reinterpret_cast<unsigned long *>(value);
        }
        XFree(value);
    }
    return pid;
}

// Whether `window` has the property `name` of `type` (AnyPropertyType: of any type) holding at
// least `items` items.
bool has_property(::Display *display, ::Window window, const char *name, Atom type,
                  unsigned long items) {
    Atom found_type = None;
    int format = 0;
    unsigned long found = 0;
    unsigned long after = 0;
    unsigned char *value = nullptr;
    const bool read = XGetWindowProperty(display, window, XInternAtom(display, name, False), 0,
                                         static_cast<long>(items), False, type, &found_type,
                                         &format, &found, &after, &value) == Success;
    if (value != nullptr) {
        XFree(value);
    }
    return read && found_type != None && found >= items;
}

// The window a window manager keeps inside `frame`, marked as its client by WM_STATE; none when
// `frame` holds no such window.
::Window client_in(::Display *display, ::Window frame) {
    if (has_property(display, frame, "WM_STATE", AnyPropertyType, 0)) {
        return frame;
    }
    ::Window root = 0;
    ::Window parent = 0;
    ::Window *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, frame, &root, &parent, &children, &count) == 0) {
        return 0;
    }
    ::Window client = 0;
    for (unsigned i = 0; i < count && client == 0; ++i) {
        client = client_in(display, children[i]);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return client;
}

// The viewable top-level windows, with their attributes: the children of the root window, and
// for a window manager's frame the window it frames.
std::vector<std::pair<::Window, XWindowAttributes>> viewable_windows(::Display *display) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window *children = nullptr;
    unsigned count = 0;
    std::vector<std::pair<::Window, XWindowAttributes>> viewable;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return viewable;
    }
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            continue;
        }
        const ::Window client = attributes.override_redirect ? 0 : client_in(display, children[i]);
        if (client == 0 || client == children[i]) {
            viewable.emplace_back(children[i], attributes);
        } else if (XGetWindowAttributes(display, client, &attributes) != 0 &&
                   attributes.map_state == IsViewable) {
            viewable.emplace_back(client, attributes);
        }
    }
    XFree(children);
    return viewable;
}

} // namespace

bool eventually(const std::function<bool()> &done) {
    return deskhost::test::run_main_loop_until(done, program_bound);
}

TempFolder::TempFolder()
    : m_path(fs::temp_directory_path() /
             ("tovikin-program-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(m_path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

Environment environment(const fs::path &data_home) {
    return {{"XDG_DATA_HOME", data_home.string()}, {"GDK_BACKEND", std::nullopt}};
}

fs::path data_folder(const fs::path &data_home) { return data_home / bundle_id; }

void store_preferences(const fs::path &data_home, const nlohmann::json &preferences) {
    fs::create_directories(data_folder(data_home));
    std::ofstream(data_folder(data_home) / "preferences.json") << preferences.dump(2);
}

Program::Program(const fs::path &folder, const Environment &changes)
    : Program(folder, changes, {TOVIKIN_PROGRAM}) {}

Program::Program(const fs::path &folder, const Environment &changes,
                 const std::vector<std::string> &command, const fs::path &working_folder)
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
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (!working_folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
    }
    auto arguments = command;
    std::vector<char *> argv;
    for (auto &argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int error =
        posix_spawn(&m_pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        m_pid = -1;
        ADD_FAILURE() << "cannot start " << command.front() << ": " << std::strerror(error);
    }
}

Program::~Program() {
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::optional<int> Program::exit_status() {
    (void)eventually([&] { return ended(); });
    if (!m_status || !WIFEXITED(*m_status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(*m_status);
}

bool Program::ended() {
    int status = 0;
    if (!m_status && m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = status;
    }
    return m_status.has_value();
}

std::string Program::stderr_text() const {
    std::ifstream in(m_stderr, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PrintTo(const Place &place, std::ostream *out) {
    *out << place.width << "x" << place.height << "+" << place.x << "+" << place.y;
}

int count(const Picture &picture, const Box &box, const std::function<bool(Rgb)> &test) {
    int found = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, picture.height); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, picture.width); ++x) {
            found += test(picture.at(x, y)) ? 1 : 0;
        }
    }
    return found;
}

int count_colour(const Picture &picture, const Box &box, Rgb colour) {
    return count(picture, box, [&](Rgb pixel) { return pixel == colour; });
}

int count_changed(const Picture &picture, const Picture &other, const Box &box) {
    int changed = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, picture.height); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, picture.width); ++x) {
            changed += picture.at(x, y) != other.at(x, y) ? 1 : 0;
        }
    }
    return changed;
}

bool settings_page_ready(const Picture &picture) {
    // The page's style sheet's colours.
    constexpr Rgb page_colour{0xff, 0xf9, 0xf1};
    constexpr Rgb text_colour{0x51, 0x3d, 0x2e};
    constexpr Rgb notice_colour{0xff, 0xf0, 0xd8};
    const Box all{0, 0, picture.width, picture.height};
    return count_colour(picture, all, page_colour) > picture.width * picture.height / 2 &&
           count_colour(picture, all, text_colour) > 0 &&
           count_colour(picture, all, notice_colour) == 0;
}

std::string saved(const Picture &picture, std::string_view name) {
    const auto *test = testing::UnitTest::GetInstance()->current_test_info();
    const fs::path folder = TOVIKIN_TEST_PICTURES;
    fs::create_directories(folder);
    // A parameterised test's names hold slashes, which a file name cannot.
    auto file = std::string(test->test_suite_name()) + "." + test->name() + "-" +
                std::string(name) + ".png";
    std::ranges::replace(file, '/', '-');
    const auto path = folder / file;
    std::vector<guchar> bytes;
    bytes.reserve(picture.pixels.size() * 3);
    for (const auto &pixel : picture.pixels) {
        bytes.push_back(static_cast<guchar>(pixel.red));
        bytes.push_back(static_cast<guchar>(pixel.green));
        bytes.push_back(static_cast<guchar>(pixel.blue));
    }
    GdkPixbuf *image =
        gdk_pixbuf_new_from_data(bytes.data(), GDK_COLORSPACE_RGB, FALSE, 8, picture.width,
                                 picture.height, picture.width * 3, nullptr, nullptr);
    const bool written =
        image != nullptr && gdk_pixbuf_save(image, path.c_str(), "png", nullptr, nullptr) != 0;
    if (image != nullptr) {
        g_object_unref(image);
    }
    return written ? "the picture: " + path.string() : "the picture could not be saved";
}

const PageFacts &page_facts() {
    static const PageFacts facts = read_page_facts();
    return facts;
}

struct Desktop::Connection {
    ::Display *display = nullptr;
    ::Window own_window = 0;
    pid_t window_manager = -1;
};

Desktop::Desktop()
    : m_connection(std::make_unique<Connection>()), m_screen(desktop_colour),
      m_background(desktop_colour) {
    m_connection->display = XOpenDisplay(nullptr);
}

Desktop::~Desktop() {
    if (m_connection->window_manager > 0) {
        kill(m_connection->window_manager, SIGTERM);
        waitpid(m_connection->window_manager, nullptr, 0);
    }
    if (m_connection->display != nullptr) {
        XCloseDisplay(m_connection->display);
    }
}

std::map<unsigned long, std::string> Desktop::windows_of(pid_t pid) const {
    ::Display *display = m_connection->display;
    std::map<unsigned long, std::string> windows;
    for (const auto &[window, attributes] : viewable_windows(display)) {
        if (!attributes.override_redirect &&
            pid_of(display, window) == static_cast<unsigned long>(pid)) {
            windows[window] = text_property(display, window, "_NET_WM_NAME");
        }
    }
    return windows;
}

std::optional<unsigned long> Desktop::window_titled(pid_t pid, std::string_view title) const {
    for (const auto &[window, text] : windows_of(pid)) {
        if (text == title) {
            return window;
        }
    }
    return std::nullopt;
}

bool Desktop::popup_shown() const {
    for (const auto &[window, attributes] : viewable_windows(m_connection->display)) {
        if (attributes.override_redirect && window != m_connection->own_window) {
            return true;
        }
    }
    return false;
}

std::optional<Place> Desktop::place(unsigned long window) const {
    ::Display *display = m_connection->display;
    XWindowAttributes attributes;
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) ==
            0) {
        return std::nullopt;
    }
    return Place{x, y, attributes.width, attributes.height};
}

Picture Desktop::picture(const Place &place) const {
    const Screen *screen = DefaultScreenOfDisplay(m_connection->display);
    const int left = std::max(place.x, 0);
    const int top = std::max(place.y, 0);
    const int right = std::min(place.x + place.width, WidthOfScreen(screen));
    const int bottom = std::min(place.y + place.height, HeightOfScreen(screen));
    return m_screen.picture(left, top, right - left, bottom - top);
}

void Desktop::focus_window_of_another_application() {
    ::Display *display = m_connection->display;
    if (m_connection->own_window == 0) {
        m_connection->own_window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0,
                                WhitePixel(display, DefaultScreen(display)));
        XMapWindow(display, m_connection->own_window);
        XSync(display, False);
        (void)eventually([&] {
            XWindowAttributes attributes;
            return XGetWindowAttributes(display, m_connection->own_window, &attributes) != 0 &&
                   attributes.map_state == IsViewable;
        });
    }
    XSetInputFocus(display, m_connection->own_window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

void Desktop::close(unsigned long window) {
    ::Display *display = m_connection->display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

void Desktop::turn_key_repeat_off() {
    XAutoRepeatOff(m_connection->display);
    XSync(m_connection->display, False);
}

pid_t Desktop::spawn_window_manager(WindowManager manager, Arrival arrival) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Each in its stock configuration, whatever the user running the tests has set up: openbox
    // reads the file named, xfwm4 its defaults when no settings daemon answers.
    std::vector<std::string> command =
        manager == WindowManager::openbox
            ? std::vector<std::string>{"openbox", "--sm-disable", "--config-file",
                                       "/etc/xdg/openbox/rc.xml"}
            : std::vector<std::string>{"xfwm4", "--compositor=off", "--sm-client-disable"};
    if (arrival == Arrival::replacing) {
        command.emplace_back("--replace");
    }
    std::vector<char *> argv;
    for (auto &word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        ADD_FAILURE() << "cannot start " << command.front() << ": " << std::strerror(error);
        return -1;
    }
    return pid;
}

bool Desktop::start_window_manager(WindowManager manager) {
    ::Display *display = m_connection->display;
    const ::Window root = DefaultRootWindow(display);
    m_connection->window_manager = spawn_window_manager(manager, Arrival::first);
    // A window manager announces itself on the root window once it manages the screen.
    return m_connection->window_manager > 0 && eventually([&] {
               return has_property(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
           });
}

bool Desktop::restart_window_manager(unsigned long window) {
    return taken_in_again(window, [] { return std::system("openbox --restart") == 0; });
}

bool Desktop::replace_window_manager(WindowManager manager, unsigned long window) {
    return taken_in_again(window, [&] {
        const pid_t replaced = std::exchange(m_connection->window_manager,
                                             spawn_window_manager(manager, Arrival::replacing));
        // The window manager that is replaced ends once it has let go of the screen.
        return m_connection->window_manager > 0 &&
               eventually([&] { return waitpid(replaced, nullptr, WNOHANG) == replaced; });
    });
}

bool Desktop::taken_in_again(unsigned long window, const std::function<bool()> &change) {
    // A window manager that goes gives the windows it framed back to the root window; the one
    // that comes moves each into a frame of its own.
    ::Display *display = m_connection->display;
    const ::Window root = DefaultRootWindow(display);
    XSelectInput(display, window, StructureNotifyMask);
    XSync(display, False);
    bool let_go = false;
    bool taken_in = false;
    const bool changed =
        change() && eventually([&] {
            XEvent event;
            while (XCheckTypedWindowEvent(display, window, ReparentNotify, &event) != False) {
                let_go = let_go || event.xreparent.parent == root;
                taken_in = let_go && event.xreparent.parent != root;
            }
            return taken_in;
        });
    XSelectInput(display, window, NoEventMask);
    XEvent ignored;
    while (XCheckWindowEvent(display, window, StructureNotifyMask, &ignored) != False) {
    }
    return changed && eventually([&] { return viewable(window); }) && window_manager_caught_up();
}

bool Desktop::window_manager_caught_up() const {
    // The window manager handles requests in order: once it has answered a request for the frame
    // of a window of ours, it has handled everything that came before.
    ::Display *display = m_connection->display;
    const ::Window root = DefaultRootWindow(display);
    const ::Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync(display, False);
    const bool answered = eventually(
        [&] { return has_property(display, probe, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4); });
    XDestroyWindow(display, probe);
    XSync(display, False);
    return answered;
}

std::optional<unsigned long> Desktop::focused_window() const {
    ::Display *display = m_connection->display;
    const ::Window root = DefaultRootWindow(display);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // The focus may be on a window inside the application's own; a window manager marks the
    // windows it manages, and without one the application's window is a child of the root.
    for (::Window window = focus; window != 0 && window != PointerRoot && window != root;) {
        if (has_property(display, window, "WM_STATE", AnyPropertyType, 0)) {
            return window;
        }
        ::Window parent = 0;
        ::Window *children = nullptr;
        unsigned count = 0;
        ::Window ignored = 0;
        if (XQueryTree(display, window, &ignored, &parent, &children, &count) == 0) {
            break;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == root) {
            return window;
        }
        window = parent;
    }
    return std::nullopt;
}

bool Desktop::minimized(unsigned long window) const {
    ::Display *display = m_connection->display;
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *value = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(display, window, wm_state, 0, 1, False, wm_state, &type, &format, &items,
                           &after, &value) == Success &&
        value != nullptr) {
        iconic = items == 1 && *reinterpret_cast<unsigned long *>(value) == IconicState;
        XFree(value);
    }
    return iconic;
}

std::vector<std::string> Desktop::states(unsigned long window) const {
    ::Display *display = m_connection->display;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *value = nullptr;
    std::vector<std::string> names;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64,
                           False, XA_ATOM, &type, &format, &items, &after, &value) == Success &&
        value != nullptr) {
        const auto *atoms = reinterpret_cast<const Atom *>(value);
        for (unsigned long i = 0; i < items; ++i) {
            if (char *name = XGetAtomName(display, atoms[i])) {
                names.emplace_back(name);
                XFree(name);
            }
        }
        XFree(value);
    }
    std::ranges::sort(names);
    return names;
}

unsigned long Desktop::window_of_another_application() const { return m_connection->own_window; }

std::string Desktop::title(unsigned long window) const {
    return text_property(m_connection->display, window, "_NET_WM_NAME");
}

bool Desktop::viewable(unsigned long window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(m_connection->display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool xdotool(const std::string &arguments) {
    const std::string command = "xdotool " + arguments;
    return std::system(command.c_str()) == 0;
}

StatusArea::StatusArea() {
    auto watcher = deskhost::test::FakeStatusNotifierWatcher::start();
    if (!watcher) {
        ADD_FAILURE() << "the status area did not start: " << watcher.error();
        return;
    }
    m_watcher = std::move(*watcher);
}

bool StatusArea::wait_for_menu() {
    if (!m_watcher) {
        return false;
    }
    // Each run of the program registers an item of its own; an earlier run's stays listed.
    if (!eventually([&] { return m_watcher->items().size() > m_items_taken; })) {
        return false;
    }
    m_items_taken = m_watcher->items().size();
    const auto item = m_watcher->items().back();
    m_bus_name = item.substr(0, item.find('/'));
    const auto properties =
        call(item.substr(item.find('/')), "org.freedesktop.DBus.Properties", "Get",
             g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Menu"));
    if (!properties) {
        ADD_FAILURE() << "the item's menu cannot be read: " << properties.error();
        return false;
    }
    const Variant boxed(g_variant_get_child_value(properties->get(), 0));
    const Variant path(g_variant_get_variant(boxed.get()));
    m_menu_path = g_variant_get_string(path.get(), nullptr);
    return eventually([&] { return entries().size() == menu_size; });
}

std::vector<MenuEntry> StatusArea::entries() {
    const auto layout = call(m_menu_path, "com.canonical.dbusmenu", "GetLayout",
                             g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    return layout ? deskhost::test::menu_entries(layout->get()) : std::vector<MenuEntry>{};
}

bool StatusArea::click(std::size_t index) {
    const auto menu = entries();
    if (index >= menu.size()) {
        return false;
    }
    return call(m_menu_path, "com.canonical.dbusmenu", "Event",
                g_variant_new("(isvu)", menu[index].id, "clicked", g_variant_new_int32(0), 0U))
        .has_value();
}

std::expected<Variant, std::string> StatusArea::call(const std::string &path, const char *interface,
                                                     const char *method, GVariant *parameters) {
    return deskhost::test::call_method(m_watcher->connection(), m_bus_name, path, interface, method,
                                       parameters);
}

PetSession::PetSession(const Json &preferences, SessionOptions options)
    : m_environment(std::move(options.environment)), m_data_home(m_folder.path() / "data"),
      m_config_home(m_folder.path() / "config"), m_confined(options.confined) {
    store_preferences(m_data_home, preferences);
    if (options.saved_position) {
        std::ofstream(data_folder(m_data_home) / "window-position.json") << *options.saved_position;
    }
    fs::create_directories(m_config_home / "gtk-3.0");
    std::ofstream(m_config_home / "gtk-3.0" / "settings.ini")
        << "[Settings]\ngtk-enable-animations=" << (options.animations ? "true" : "false") << "\n";
    if (options.tray == SessionOptions::Tray::watched) {
        m_status_area = std::make_unique<StatusArea>();
    }
    if (options.window_manager && !m_desktop.start_window_manager(*options.window_manager)) {
        return;
    }
    start();
}

void PetSession::restart() {
    EXPECT_TRUE(m_program->ended()) << "the earlier run is still running";
    m_program.reset();
    start();
}

void PetSession::start() {
    m_ready = false;
    auto changes = m_environment;
    changes.merge(environment(m_data_home));
    changes["XDG_CONFIG_HOME"] = m_config_home.string();
    fs::path working_folder;
    if (m_confined) {
        const auto &folder = m_folder.path();
        changes["HOME"] = (folder / "home").string();
        changes["XDG_CACHE_HOME"] = (folder / "cache").string();
        changes["XDG_RUNTIME_DIR"] = (folder / "runtime").string();
        working_folder = folder / "work";
        for (const char *made : {"home", "runtime", "work"}) {
            fs::create_directories(folder / made);
        }
        fs::permissions(folder / "runtime", fs::perms::owner_all);
    }
    m_program = std::make_unique<Program>(
        m_folder.path(), changes, std::vector<std::string>{TOVIKIN_PROGRAM}, working_folder);
    const auto found = [&] {
        if (const auto window = m_desktop.window_titled(m_program->pid(), pet_title)) {
            m_pet = *window;
            return true;
        }
        return m_program->ended();
    };
    if (!eventually(found) || m_program->ended()) {
        ADD_FAILURE() << "the pet window did not come up:\n" << m_program->stderr_text();
        return;
    }
    if (m_status_area && !m_status_area->wait_for_menu()) {
        ADD_FAILURE() << "the tray's menu was not published:\n" << m_program->stderr_text();
        return;
    }
    const auto place = m_desktop.place(m_pet);
    if (!place) {
        ADD_FAILURE() << "the pet window's place cannot be read";
        return;
    }
    m_place = *place;
    // The page has drawn once the pet covers a good part of its window.
    const auto drawn = [&] {
        const auto picture = pet_picture();
        const Box all{0, 0, picture.width, picture.height};
        const Rgb background = m_desktop.background();
        return count(picture, all, [&](Rgb pixel) { return pixel != background; }) >
               picture.width * picture.height / 10;
    };
    if (!eventually(drawn)) {
        ADD_FAILURE() << "the pet was not drawn; " << saved(pet_picture(), "undrawn") << "\n"
                      << m_program->stderr_text();
        return;
    }
    m_ready = true;
}

Place PetSession::pet_place() const { return m_desktop.place(m_pet).value_or(m_place); }

Picture PetSession::pet_picture() const { return m_desktop.picture(pet_place()); }

} // namespace tovikin::test
