// X RECORD on a display of its own (scripts/with-display), typed at and clicked through XTest.
#include "event_support.hpp"
#include "linux_test_support.hpp"
#include "platform/linux/linux_layer.hpp"
#include "platform/linux/unique_fd.hpp"
#include "platform/linux/xrecord_source.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// X's macros of these names would replace the members of EventKind.
#undef KeyPress
#undef KeyRelease
#undef ButtonPress
#undef ButtonRelease
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

extern char **environ;

namespace quorvel::testing {
namespace {

namespace xrecord = platform::xrecord;
namespace linux_input = platform::linux_input;
using linux_input::UniqueFd;
using enum EventKind;

std::string display_name() {
    const char *name = std::getenv("DISPLAY");
    return name != nullptr ? name : "";
}

// Input made up through XTest on a connection of the test's own. The server sends what it recorded
// only when it next sends anything at all; on a desktop the focused program's copy of each event
// sees to that, here the round trip after each event does.
class Typist {
  public:
    explicit Typist(const std::string &display) : m_display(XOpenDisplay(display.c_str())) {}
    ~Typist() {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    Typist(const Typist &) = delete;
    Typist &operator=(const Typist &) = delete;

    [[nodiscard]] bool connected() const { return m_display != nullptr; }

    void key(unsigned x_keycode, bool press, bool sync = true) {
        XTestFakeKeyEvent(m_display, x_keycode, press ? True : False, CurrentTime);
        finish(sync);
    }

    void button(unsigned x_button, bool press) {
        XTestFakeButtonEvent(m_display, x_button, press ? True : False, CurrentTime);
        finish(true);
    }

  private:
    void finish(bool sync) {
        if (sync) {
            XSync(m_display, False);
        } else {
            XFlush(m_display);
        }
    }

    Display *m_display;
};

// X key codes of a few keys: the kernel's code plus 8.
constexpr unsigned x_escape = 9;
constexpr unsigned x_a = 38;
constexpr unsigned x_shift_left = 50;
constexpr unsigned x_alt_left = 64;
constexpr unsigned x_meta_left = 133;
constexpr unsigned x_volume_up = 123;

class XRecord : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(display_name().empty()) << "run through scripts/with-display";
        ASSERT_TRUE(typist.connected());
    }

    // Starts in these tests wait as long as the tests wait for anything (`patience`), not the
    // program's two seconds: on a loaded machine the start's round trips with the server now and
    // then stall past that, and how fast a tap starts is not what these tests check.
    std::unique_ptr<platform::RunningTap> start(platform::TapOptions options = {}) {
        auto running =
            xrecord::start(recorder.callback(callback_copies), options, display_name(), patience);
        EXPECT_TRUE(running) << running.error().message();
        return running ? std::move(*running) : nullptr;
    }

    Typist typist{display_name()};
    LiveCount callback_copies;
    Recorder recorder;
};

TEST_F(XRecord, ReportsWhatIsTypedAndClicked) {
    for (const bool repeat_as_press : {false, true}) {
        recorder.clear();
        auto tap = start({.repeat_as_press = repeat_as_press});
        ASSERT_TRUE(tap);
        // Held until the server's auto-repeat presses it again, without a release between.
        typist.key(x_a, true);
        EXPECT_TRUE(recorder.wait_for(2)) << "the held key did not repeat";
        typist.key(x_a, false);
        for (const unsigned modifier : {x_shift_left, x_alt_left, x_meta_left}) {
            typist.key(modifier, true);
            typist.key(modifier, false);
        }
        typist.key(x_volume_up, true);
        typist.key(x_volume_up, false);
        for (const unsigned x_button : {1U, 3U, 2U, 4U, 5U, 8U}) {
            typist.button(x_button, true);
            typist.button(x_button, false);
        }
        // Last, so that anything the wheel and the side button wrongly reported shows before it.
        typist.key(x_escape, true);
        typist.key(x_escape, false);
        const Event last = key(KeyRelease, KeyName::Escape);
        ASSERT_TRUE(eventually([&] {
            const auto events = recorder.events();
            return !events.empty() && events.back() == last;
        })) << "repeat as press "
            << repeat_as_press;

        // How often the key repeated depends on how fast the rest went; at least once.
        auto events = recorder.events();
        const auto repeat = key(repeat_as_press ? KeyPress : KeyRepeat, KeyName::A);
        ASSERT_GE(events.size(), 2U);
        EXPECT_EQ(events[0], key(KeyPress, KeyName::A));
        const auto repeats = std::ranges::find_if(
            events.begin() + 1, events.end(), [&](const Event &event) { return event != repeat; });
        EXPECT_GE(repeats - events.begin(), 2);
        events.erase(events.begin(), repeats);
        const std::vector<Event> rest = {
            key(KeyRelease, KeyName::A),
            key(KeyPress, KeyName::ShiftLeft),
            key(KeyRelease, KeyName::ShiftLeft),
            key(KeyPress, KeyName::OptionLeft),
            key(KeyRelease, KeyName::OptionLeft),
            key(KeyPress, KeyName::CommandLeft),
            key(KeyRelease, KeyName::CommandLeft),
            key(KeyPress, KeyName::Unknown, x_volume_up - 8),
            key(KeyRelease, KeyName::Unknown, x_volume_up - 8),
            button(ButtonPress, 0),
            button(ButtonRelease, 0),
            button(ButtonPress, 1),
            button(ButtonRelease, 1),
            button(ButtonPress, 2),
            button(ButtonRelease, 2),
            key(KeyPress, KeyName::Escape),
            last,
        };
        EXPECT_EQ(events, rest) << "repeat as press " << repeat_as_press;
        EXPECT_EQ(recorder.thread_name(), "quorvel-linux-t");
        tap.reset();
        EXPECT_EQ(callback_copies.live(), 0);
    }
}

TEST_F(XRecord, StopsWhileTypingAndNothingArrivesAfterwards) {
    std::atomic<bool> stopped{false};
    std::atomic<int> late_calls{0};
    auto running = xrecord::start(
        [&, record = recorder.callback(callback_copies)](const Event &event) mutable {
            if (stopped) {
                ++late_calls;
            }
            record(event);
        },
        {}, display_name(), patience);
    ASSERT_TRUE(running) << running.error().message();
    auto tap = std::move(*running);

    std::atomic<bool> typing{true};
    std::thread typist_thread([&] {
        Typist own(display_name());
        for (bool press = true; typing; press = !press) {
            own.key(x_a, press, false);
        }
        own.key(x_a, false);
    });
    EXPECT_TRUE(recorder.wait_for(200));
    tap.reset();
    stopped = true;
    EXPECT_EQ(callback_copies.live(), 0);
    typing = false;
    typist_thread.join();
    EXPECT_EQ(late_calls, 0);
}

TEST_F(XRecord, StartsAndStopsManyTimesWithoutLeftovers) {
    // Counted before any tap: a thread just joined can still be listed for a moment.
    const auto threads = running_threads();
    // Warm Xlib up so that what it keeps for the whole process is there before counting.
    start().reset();
    const auto descriptors = open_descriptors();
    for (int round = 0; round < 100; ++round) {
        auto tap = start();
        ASSERT_TRUE(tap) << "round " << round;
        if (round % 10 == 0) {
            recorder.clear();
            typist.key(x_a, true);
            typist.key(x_a, false);
            ASSERT_TRUE(recorder.wait_for(2)) << "round " << round;
        }
        tap.reset();
        ASSERT_EQ(callback_copies.live(), 0) << "round " << round;
        ASSERT_TRUE(eventually([&] { return running_threads() == threads; })) << "round " << round;
        // Each X connection is a descriptor of ours.
        ASSERT_EQ(open_descriptors(), descriptors) << "round " << round;
    }
}

// An X server of the test's own, which it can take away.
class PrivateServer {
  public:
    PrivateServer() {
        std::array<int, 2> ends{};
        if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
            return;
        }
        const std::string fd_text = std::to_string(ends[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The write end must survive into the server, which writes its display number there.
        posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> arguments = {"Xvfb", "-displayfd", "3", "-nolisten",
                                              "tcp",  "-screen",    "0", "320x240x24"};
        std::vector<char *> argv;
        for (auto &argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const bool spawned =
            posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        std::string number;
        char digit = 0;
        while (spawned && ::read(ends[0], &digit, 1) == 1 && digit != '\n') {
            number.push_back(digit);
        }
        ::close(ends[0]);
        if (!number.empty()) {
            m_display = ":" + number;
        }
    }

    ~PrivateServer() { take_away(); }
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    [[nodiscard]] const std::string &display() const { return m_display; }

    // Stops the server where it is, so that it notices nothing more until it is taken away.
    void freeze() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGSTOP);
            ::waitpid(m_pid, nullptr, WUNTRACED);
        }
    }

    void take_away() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
    }

  private:
    pid_t m_pid = 0;
    std::string m_display;
};

TEST_F(XRecord, EndsQuietlyWhenTheServerGoesAway) {
    PrivateServer server;
    ASSERT_FALSE(server.display().empty()) << "could not start a private Xvfb";
    const auto threads = running_threads();
    auto running =
        xrecord::start(recorder.callback(callback_copies), {}, server.display(), patience);
    ASSERT_TRUE(running) << running.error().message();
    {
        Typist own(server.display());
        own.key(x_a, true);
        own.key(x_a, false);
        ASSERT_TRUE(recorder.wait_for(2));
    }
    server.take_away();
    // The tap thread sees its connection break and ends by itself, with the process still here.
    EXPECT_TRUE(eventually([&] { return running_threads() == threads; }));
    running->reset();
    EXPECT_EQ(callback_copies.live(), 0);
    // Another server is unaffected.
    auto again = start();
    ASSERT_TRUE(again);
}

// The process's descriptors that are sockets, X connections among them.
std::set<int> open_sockets() {
    std::set<int> sockets;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode)) {
            sockets.insert(fd);
        }
    }
    return sockets;
}

// Notes a SIGPIPE that reaches the process while it lives, instead of letting it end the process.
class SigpipeWatch {
  public:
    SigpipeWatch() {
        noted = false;
        struct sigaction noting {};
        noting.sa_handler = [](int) { noted = true; };
        sigemptyset(&noting.sa_mask);
        ::sigaction(SIGPIPE, &noting, &m_previous);
    }
    ~SigpipeWatch() { ::sigaction(SIGPIPE, &m_previous, nullptr); }
    SigpipeWatch(const SigpipeWatch &) = delete;
    SigpipeWatch &operator=(const SigpipeWatch &) = delete;

    [[nodiscard]] bool raised() const { return noted; }

  private:
    static inline std::atomic<bool> noted{false};
    struct sigaction m_previous {};
};

TEST_F(XRecord, SurvivesAWriteToAServerThatIsGone) {
    // A server that dies between the tap thread's wait to write and its write, held still: the
    // server is frozen and the tap's own connections refuse writes, as a dead server's do.
    // Stopping the tap then writes to both.
    const SigpipeWatch sigpipe;
    PrivateServer server;
    ASSERT_FALSE(server.display().empty()) << "could not start a private Xvfb";
    const auto before = open_sockets();
    auto running =
        xrecord::start(recorder.callback(callback_copies), {}, server.display(), patience);
    ASSERT_TRUE(running) << running.error().message();
    std::vector<int> connections;
    std::ranges::set_difference(open_sockets(), before, std::back_inserter(connections));
    ASSERT_FALSE(connections.empty());
    server.freeze();
    for (const int fd : connections) {
        ::shutdown(fd, SHUT_WR);
    }
    running->reset();
    EXPECT_EQ(callback_copies.live(), 0);
    EXPECT_FALSE(sigpipe.raised()) << "the tap's write would have ended the process";
}

TEST_F(XRecord, LeavesNoConnectionOpenAfterItsServerWentAway) {
    // A program that starts capture again each time its display comes back, with the tap stopped
    // after its thread saw the server go (even rounds) or before it could (odd rounds).

    // Counted before any tap: a thread just joined can still be listed for a moment.
    const auto threads = running_threads();
    const auto lose_a_server = [&](int round) {
        PrivateServer server;
        ASSERT_FALSE(server.display().empty()) << "could not start a private Xvfb";
        auto running =
            xrecord::start(recorder.callback(callback_copies), {}, server.display(), patience);
        ASSERT_TRUE(running) << running.error().message();
        server.take_away();
        if (round % 2 == 0) {
            ASSERT_TRUE(eventually([&] { return running_threads() == threads; }));
        }
        running->reset();
        ASSERT_EQ(callback_copies.live(), 0);
    };
    // What Xlib keeps for the whole process comes with the first connection.
    ASSERT_NO_FATAL_FAILURE(lose_a_server(0));
    const auto descriptors = open_descriptors();
    for (int round = 1; round <= 6; ++round) {
        ASSERT_NO_FATAL_FAILURE(lose_a_server(round)) << "round " << round;
        ASSERT_EQ(open_descriptors(), descriptors) << "round " << round;
    }
}

// The address of a Unix socket, in the abstract namespace (no file) or at a path.
enum class SocketName { Abstract, Path };

std::pair<sockaddr_un, socklen_t> unix_address(std::string_view name, SocketName where) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t skipped = where == SocketName::Abstract ? 1 : 0;
    std::ranges::copy(name, address.sun_path + skipped);
    return {address,
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + skipped + name.size())};
}

// Where the server of a local display listens; Xlib tries this name in the abstract namespace
// first, then the file.
std::string display_socket(const std::string &display) {
    return "/tmp/.X11-unix/X" + display.substr(1);
}

constexpr int patience_ms = static_cast<int>(std::chrono::milliseconds(patience).count());

// A display for one client in front of a real server, passing everything both ways until the
// client asks for the RECORD extension. The server's answer to that reaches the client, but from
// then on the client's writes fail as writes to a server that died do, raising SIGPIPE.
// Every wait of the stand-in ends within the patience and its client goes with it, whatever the
// server does: a client left waiting would hang the test that uses it.
class ServerGoneAfterRecordQuery {
  public:
    explicit ServerGoneAfterRecordQuery(std::filesystem::path server_socket) {
        // Only in the abstract namespace, at a display number no server here uses.
        for (int number = 700; number < 800 && m_display.empty(); ++number) {
            const std::string display = ":" + std::to_string(number);
            UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
            const auto [address, length] =
                unix_address(display_socket(display), SocketName::Abstract);
            if (listener &&
                ::bind(listener.get(), reinterpret_cast<const sockaddr *>(&address), length) == 0 &&
                ::listen(listener.get(), 1) == 0) {
                m_listener = std::move(listener);
                m_display = display;
            }
        }
        if (m_listener) {
            m_thread = std::thread([this, server_socket = std::move(server_socket)] {
                m_trouble = pass_one_client(server_socket);
            });
        }
    }

    ~ServerGoneAfterRecordQuery() { finish(); }
    ServerGoneAfterRecordQuery(const ServerGoneAfterRecordQuery &) = delete;
    ServerGoneAfterRecordQuery &operator=(const ServerGoneAfterRecordQuery &) = delete;

    [[nodiscard]] const std::string &display() const { return m_display; }

    // Waits until the client is let go, then tells what kept the exchange from reaching the
    // answer to the RECORD question; empty when it got there.
    [[nodiscard]] std::string trouble() {
        finish();
        return m_trouble;
    }

  private:
    void finish() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    // The client's connection closes on return, the one thing that ends a client's wait for
    // the server.
    [[nodiscard]] std::string pass_one_client(const std::filesystem::path &server_socket) const {
        pollfd waiting{m_listener.get(), POLLIN, 0};
        if (::poll(&waiting, 1, patience_ms) != 1) {
            return "no client came";
        }
        const UniqueFd client(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        const UniqueFd server(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const auto [address, length] = unix_address(server_socket.native(), SocketName::Path);
        if (!client || !server ||
            ::connect(server.get(), reinterpret_cast<const sockaddr *>(&address), length) != 0) {
            return "the stand-in cannot reach the server at " + server_socket.string() + ": " +
                   std::system_category().message(errno);
        }
        bool asked = false;
        std::string from_client;
        std::array<char, 4096> buffer{};
        std::array<pollfd, 2> polled = {pollfd{client.get(), POLLIN, 0},
                                        pollfd{server.get(), POLLIN, 0}};
        for (;;) {
            const int ready = ::poll(polled.data(), polled.size(), patience_ms);
            if (ready <= 0) {
                return ready == 0 ? "neither side said anything within the patience"
                                  : "poll: " + std::system_category().message(errno);
            }
            if (polled[0].revents != 0) {
                const ssize_t got = ::read(client.get(), buffer.data(), buffer.size());
                if (got <= 0) {
                    return asked ? "the client left before the answer"
                                 : "the client left before it asked for the RECORD extension";
                }
                from_client.append(buffer.data(), static_cast<std::size_t>(got));
                asked = asked || from_client.find("RECORD") != std::string::npos;
                if (!write_all(server.get(), buffer.data(), got)) {
                    return "the server took no more";
                }
            }
            if (polled[1].revents != 0) {
                const ssize_t got = ::read(server.get(), buffer.data(), buffer.size());
                if (got <= 0) {
                    return "the server left";
                }
                if (asked && holds_a_reply({buffer.data(), static_cast<std::size_t>(got)})) {
                    // Before the answer goes out, so the client cannot write before it.
                    ::shutdown(client.get(), SHUT_RD);
                    if (!write_all(client.get(), buffer.data(), got)) {
                        return "the client took no answer";
                    }
                    // Held until the client hangs up: a client that sees its connection closed
                    // stops before it writes.
                    pollfd hang_up{client.get(), 0, 0};
                    ::poll(&hang_up, 1, patience_ms);
                    return {};
                }
                if (!write_all(client.get(), buffer.data(), got)) {
                    return "the client took no more";
                }
            }
        }
    }

    // Whether what the server sent holds a reply, which follows any events and errors (32 bytes
    // each) sent before it. The first reply after the question is its answer.
    static bool holds_a_reply(std::string_view sent) {
        constexpr std::size_t unit = 32;
        constexpr char reply = 1;
        for (std::size_t at = 0; at < sent.size(); at += unit) {
            if (sent[at] == reply) {
                return true;
            }
        }
        return false;
    }

    static bool write_all(int fd, const char *data, ssize_t size) {
        while (size > 0) {
            const ssize_t written = ::send(fd, data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
            if (written <= 0) {
                return false;
            }
            data += written;
            size -= written;
        }
        return true;
    }

    UniqueFd m_listener;
    std::string m_display;
    std::string m_trouble = "no display number was free for the stand-in";
    std::thread m_thread;
};

// A server that takes a connection and never says a word.
class SilentServer {
  public:
    SilentServer() {
        const auto [address, length] = unix_address(m_socket.native(), SocketName::Path);
        if (m_listener &&
            ::bind(m_listener.get(), reinterpret_cast<const sockaddr *>(&address), length) == 0) {
            ::listen(m_listener.get(), 1);
        }
    }
    ~SilentServer() {
        std::error_code ignored;
        std::filesystem::remove(m_socket, ignored);
    }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    [[nodiscard]] const std::filesystem::path &socket() const { return m_socket; }

  private:
    std::filesystem::path m_socket = std::filesystem::temp_directory_path() /
                                     ("quorvel-silent-server-" + std::to_string(::getpid()));
    UniqueFd m_listener{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
};

TEST_F(XRecord, ItsStandInLetsItsClientGoWhateverTheServerDoes) {
    // A client the stand-in held on to for good would hang the test that uses it.
    const SilentServer silent;
    const struct {
        std::filesystem::path server_socket;
        std::string_view trouble;
    } cases[] = {
        {std::filesystem::temp_directory_path() /
             ("quorvel-no-server-" + std::to_string(::getpid())),
         "cannot reach the server"},
        {silent.socket(), "neither side said anything"},
    };
    for (const auto &[server_socket, trouble] : cases) {
        ServerGoneAfterRecordQuery stand_in(server_socket);
        ASSERT_FALSE(stand_in.display().empty()) << "no free display number for the stand-in";
        const UniqueFd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const auto [address, length] =
            unix_address(display_socket(stand_in.display()), SocketName::Abstract);
        ASSERT_EQ(::connect(client.get(), reinterpret_cast<const sockaddr *>(&address), length), 0);
        pollfd waiting{client.get(), POLLIN, 0};
        EXPECT_EQ(::poll(&waiting, 1, 2 * patience_ms), 1)
            << "the stand-in kept its client waiting; server " << server_socket;
        EXPECT_NE(stand_in.trouble().find(trouble), std::string::npos)
            << "server " << server_socket << ": " << stand_in.trouble();
    }
}

TEST_F(XRecord, ItsCheckSurvivesAWriteToAServerThatIsGone) {
    // The server dies between the check's question for the extension and its next write, the
    // one that asks for the extension's version.
    const SigpipeWatch sigpipe;
    ServerGoneAfterRecordQuery display(display_socket(display_name()));
    ASSERT_FALSE(display.display().empty()) << "no free display number for the stand-in";
    EXPECT_FALSE(xrecord::available(display.display()));
    const std::string trouble = display.trouble();
    EXPECT_TRUE(trouble.empty()) << "the check did not get as far as the extension: " << trouble;
    EXPECT_FALSE(sigpipe.raised()) << "the check's write would have ended the process";
}

TEST_F(XRecord, ThePlatformEntryFallsBackToIt) {
    FakeDevices no_devices;
    const linux_input::Environment x11{no_devices.config(), display_name(), false};
    EXPECT_TRUE(linux_input::input_access_granted(x11));
    auto running = linux_input::start(recorder.callback(callback_copies), {}, x11);
    ASSERT_TRUE(running) << running.error().message();
    typist.key(x_a, true);
    typist.key(x_a, false);
    ASSERT_TRUE(recorder.wait_for(2));
    EXPECT_EQ(recorder.events(),
              (std::vector<Event>{key(KeyPress, KeyName::A), key(KeyRelease, KeyName::A)}));
    running->reset();

    // In a Wayland session the same display is no source.
    const linux_input::Environment wayland{no_devices.config(), display_name(), true};
    EXPECT_FALSE(linux_input::input_access_granted(wayland));
    const auto refused = linux_input::start([](const Event &) {}, {}, wayland);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), Error::Kind::Platform);
    EXPECT_NE(refused.error().message().find("Wayland"), std::string::npos)
        << refused.error().message();
}

} // namespace
} // namespace quorvel::testing
