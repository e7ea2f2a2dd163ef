// The network filter where the temporary folder that the environment names cannot take it: the
// filter compiles in the next place that can, which the web processes would then get as their
// temporary folder, nothing of the compile is left in any place and no other program's file there
// is touched. Each case runs the filter in a process of its own, started with the case's
// temporary and runtime folders, and with /tmp as it is or read-only for that process alone.

#include "support/filter_files.hpp"
#include "support/small_file_system.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace deskhost {
namespace {

namespace fs = std::filesystem;
using test_support::filter_files_added;
using test_support::filter_files_in;
using test_support::SmallFileSystem;

// What the test puts where the filter's process looks for its temporary or runtime folder; unset:
// the variable that names it is unset.
struct Place {
    enum class Kind { folder, missing, file, small, unset } kind;
    SmallFileSystem::Access access = SmallFileSystem::Access::read_write;
    // The room a small file system has left for files.
    std::uintmax_t room = 0;
};

constexpr Place folder{Place::Kind::folder};
constexpr Place missing{Place::Kind::missing};
constexpr Place file{Place::Kind::file};
constexpr Place unset{Place::Kind::unset};
constexpr Place read_only{Place::Kind::small, SmallFileSystem::Access::read_only};
constexpr Place with_room_kib(std::uintmax_t kib) {
    return {Place::Kind::small, SmallFileSystem::Access::read_write, kib * 1024};
}
constexpr Place full = with_room_kib(0);

enum class Tmp { as_it_is, read_only };

// Where the filter is compiled, which is then the web processes' temporary folder.
enum class Taken { temporary, runtime, tmp, nowhere };

struct Case {
    std::string_view name;
    Place temporary;
    Place runtime;
    Tmp tmp;
    Taken taken;
    // The report when it is taken nowhere, the marks standing for the case's folders.
    std::string_view error = {};
};

constexpr std::string_view temporary_mark = "<temporary>";
constexpr std::string_view runtime_mark = "<runtime>";

void PrintTo(const Case &test, std::ostream *out) { *out << test.name; }

// The exit status of the filter's process when /tmp cannot be made read-only for it alone.
constexpr int no_namespace = 77;

// Run in the filter's process before the program starts: /tmp read-only in a mount namespace of
// its own, the file systems mounted below it as they are.
void make_tmp_read_only(gpointer) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("/tmp", "/tmp", nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
        ::mount(nullptr, "/tmp", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        ::_exit(no_namespace);
    }
}

struct StrvFree {
    void operator()(gchar **strings) const { g_strfreev(strings); }
};

struct Run {
    // The exit status; -1 when the process did not end by itself or could not start.
    int status = -1;
    // The temporary folder it would give the web processes.
    std::string temporary_folder;
    std::string report;
};

// Runs the filter's process with TMPDIR and XDG_RUNTIME_DIR set, or unset where they are none,
// and the user's cache folder in `cache`.
Run compile_filter(const std::optional<fs::path> &temporary, const std::optional<fs::path> &runtime,
                   const fs::path &cache, Tmp tmp) {
    std::unique_ptr<gchar *, StrvFree> environment{g_get_environ()};
    for (const auto &[name, value] : {std::pair{"TMPDIR", temporary},
                                      {"XDG_RUNTIME_DIR", runtime},
                                      {"XDG_CACHE_HOME", cache}}) {
        environment.reset(value
                              ? g_environ_setenv(environment.release(), name, value->c_str(), TRUE)
                              : g_environ_unsetenv(environment.release(), name));
    }
    gchar *arguments[] = {const_cast<gchar *>(DESKHOST_NETWORK_FILTER), nullptr};
    gchar *output = nullptr;
    gchar *errors = nullptr;
    gint status = 0;
    GError *failure = nullptr;
    Run run;
    if (!g_spawn_sync(nullptr, arguments, environment.get(), G_SPAWN_DEFAULT,
                      tmp == Tmp::read_only ? make_tmp_read_only : nullptr, nullptr, &output,
                      &errors, &status, &failure)) {
        run.report = failure->message;
        g_error_free(failure);
        return run;
    }
    run.temporary_folder = output;
    run.report = errors;
    g_free(output);
    g_free(errors);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// What is in `place` besides a small file system's filler; none when it is no folder.
std::set<std::string> left_in(const fs::path &place) {
    std::set<std::string> found;
    std::error_code error;
    for (fs::directory_iterator entry{place, error}, end; !error && entry != end;
         entry.increment(error)) {
        if (auto name = entry->path().filename().string(); name != "filler") {
            found.insert(std::move(name));
        }
    }
    return found;
}

// Holds every open of a regular file by another process on the file system mounted at a folder
// until `react` has run for it: what another program does at that very moment, at a point of the
// filter's process's work that the test knows of. `react` gets the number of such opens so far
// and must open nothing on that file system itself.
class OpensWatched {
  public:
    OpensWatched(const fs::path &mount, std::function<void(int)> react)
        : m_react(std::move(react)) {
        m_watch = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK,
                                O_RDONLY | O_LARGEFILE | O_CLOEXEC);
        m_stop = eventfd(0, EFD_CLOEXEC);
        if (m_watch < 0 || m_stop < 0 ||
            fanotify_mark(m_watch, FAN_MARK_ADD | FAN_MARK_MOUNT, FAN_OPEN_PERM, AT_FDCWD,
                          mount.c_str()) != 0) {
            m_failure = std::strerror(errno);
            return;
        }
        m_thread = std::thread{[this] { answer(); }};
    }
    OpensWatched(const OpensWatched &) = delete;
    OpensWatched &operator=(const OpensWatched &) = delete;
    // Closing the watch lets every open still held go on.
    ~OpensWatched() {
        if (m_thread.joinable()) {
            eventfd_write(m_stop, 1);
            m_thread.join();
        }
        for (const int fd : {m_watch, m_stop}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    // Why opens cannot be watched here; empty when they are.
    [[nodiscard]] const std::string &failure() const { return m_failure; }

  private:
    void answer() {
        int opens = 0;
        for (;;) {
            std::array<pollfd, 2> ready{{{m_watch, POLLIN, 0}, {m_stop, POLLIN, 0}}};
            if (::poll(ready.data(), ready.size(), -1) < 0 && errno != EINTR) {
                return;
            }
            if ((ready[1].revents & POLLIN) != 0) {
                return;
            }
            alignas(fanotify_event_metadata) std::array<char, 4096> buffer{};
            const auto length = ::read(m_watch, buffer.data(), buffer.size());
            auto left = static_cast<int>(length);
            for (auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer.data());
                 length > 0 && FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                struct stat about {};
                if (event->pid != ::getpid() && ::fstat(event->fd, &about) == 0 &&
                    S_ISREG(about.st_mode)) {
                    m_react(++opens);
                }
                const fanotify_response allow{event->fd, FAN_ALLOW};
                if (::write(m_watch, &allow, sizeof allow) != sizeof allow) {
                    ADD_FAILURE() << "an open could not be let go on: " << std::strerror(errno);
                }
                ::close(event->fd);
            }
        }
    }

    std::function<void(int)> m_react;
    int m_watch = -1;
    int m_stop = -1;
    std::string m_failure;
    std::thread m_thread;
};

class FilterPlaces : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("deskhost-network-filter-" + std::to_string(std::random_device{}()));
        m_cache = m_folder / "cache";
        fs::create_directories(m_cache);
    }
    void TearDown() override {
        m_file_systems.clear();
        fs::remove_all(m_folder);
    }

    // Puts `place` at `path`; why it could not, empty when it could.
    [[nodiscard]] std::string put(const Place &place, const fs::path &path) {
        switch (place.kind) {
        case Place::Kind::folder:
            fs::create_directory(path);
            fs::permissions(path, fs::perms::owner_all);
            return {};
        case Place::Kind::missing:
        case Place::Kind::unset:
            return {};
        case Place::Kind::file:
            std::ofstream{path} << "not a folder";
            return {};
        case Place::Kind::small:
            return m_file_systems
                .emplace_back(std::make_unique<SmallFileSystem>(path, place.access, place.room))
                ->failure();
        }
        return {};
    }

    fs::path m_folder;
    // The user's cache folder, which GLib takes for the runtime folder when none is named.
    fs::path m_cache;
    std::vector<std::unique_ptr<SmallFileSystem>> m_file_systems;
};

class NetworkFilter : public FilterPlaces, public ::testing::WithParamInterface<Case> {};

TEST_P(NetworkFilter, CompilesInTheFirstPlaceThatTakesItAndLeavesNothingBehind) {
    const auto &test = GetParam();
    const auto temporary = m_folder / "temporary";
    const auto runtime = m_folder / "runtime";
    for (const auto &[place, path] :
         {std::pair{test.temporary, temporary}, {test.runtime, runtime}}) {
        if (const auto failure = put(place, path); !failure.empty()) {
            GTEST_SKIP() << "no small file system of the test's own can be had here: " << failure;
        }
    }
    const auto named = [](const Place &place, const fs::path &path) {
        return place.kind == Place::Kind::unset ? std::nullopt : std::optional{path};
    };
    const auto before = filter_files_in("/tmp");

    const auto run = compile_filter(named(test.temporary, temporary), named(test.runtime, runtime),
                                    m_cache, test.tmp);

    if (run.status == no_namespace) {
        GTEST_SKIP() << "/tmp cannot be made read-only for one process here (no mount namespace)";
    }
    if (test.taken == Taken::nowhere) {
        auto error = std::string{test.error};
        for (const auto &[mark, path] :
             {std::pair{temporary_mark, temporary}, {runtime_mark, runtime}}) {
            if (const auto at = error.find(mark); at != std::string::npos) {
                error.replace(at, mark.size(), path.string());
            }
        }
        EXPECT_EQ(run.status, 1) << run.report;
        EXPECT_EQ(run.report, error);
    } else {
        const fs::path places[] = {temporary, runtime, "/tmp"};
        EXPECT_EQ(run.status, 0) << run.report;
        EXPECT_EQ(run.temporary_folder, places[static_cast<int>(test.taken)].string());
    }
    EXPECT_EQ(left_in(temporary), std::set<std::string>{});
    EXPECT_EQ(left_in(runtime), std::set<std::string>{});
    EXPECT_EQ(left_in(m_cache), std::set<std::string>{});
    EXPECT_EQ(filter_files_added("/tmp", before), std::set<std::string>{});
}

// The compile writes two small files at once, a page each on a tmpfs: 4 KiB left is too little.
const Case cases[] = {
    {"TemporaryFolderMissing", missing, folder, Tmp::as_it_is, Taken::runtime},
    {"TemporaryFolderAFileAndNoRuntimeFolder", file, missing, Tmp::as_it_is, Taken::tmp},
    {"TemporaryFolderReadOnlyAndRuntimeFolderFull", read_only, full, Tmp::as_it_is, Taken::tmp},
    {"TemporaryFolderFull", full, folder, Tmp::as_it_is, Taken::runtime},
    // GLib's stand-in for an unnamed runtime folder, the user's cache folder, is no place for it.
    {"TemporaryFolderFullAndRuntimeFolderUnnamed", full, unset, Tmp::as_it_is, Taken::tmp},
    {"TemporaryFolderWith4KiBLeft", with_room_kib(4), folder, Tmp::as_it_is, Taken::runtime},
    {"TemporaryFolderWith8KiBLeft", with_room_kib(8), folder, Tmp::as_it_is, Taken::temporary},
    {"TemporaryFolderWith12KiBLeft", with_room_kib(12), folder, Tmp::as_it_is, Taken::temporary},
    {"TemporaryFolderWith4KiBLeftAndRuntimeFolderFull", with_room_kib(4), full, Tmp::as_it_is,
     Taken::tmp},
    {"TemporaryAndRuntimeFolderWith4KiBLeft", with_room_kib(4), with_room_kib(4), Tmp::as_it_is,
     Taken::tmp},
    {"NoPlaceTakesItWhereTheTemporaryFolderIsNearlyFull", with_room_kib(4), missing, Tmp::read_only,
     Taken::nowhere,
     "unable to compile the network filter: <temporary>: No space left on device; /tmp: "
     "Read-only file system\n"},
    {"NoPlaceTakesItWhereTheTemporaryFolderIsMissing", missing, missing, Tmp::read_only,
     Taken::nowhere,
     "unable to compile the network filter: <temporary>: No such file or directory; /tmp: "
     "Read-only file system\n"},
    {"NoPlaceTakesItAndTheReportNamesEachPlace", file, full, Tmp::read_only, Taken::nowhere,
     "unable to compile the network filter: <temporary>: Not a directory; <runtime>: No space "
     "left on device; /tmp: Read-only file system\n"},
};

INSTANTIATE_TEST_SUITE_P(UnusableTemporaryFolder, NetworkFilter, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string{info.param.name}; });

// Another program's scratch files, named as the filter's are, that appear in the temporary
// folder while the filter's process tries it and gives it up, all stay there.
TEST_F(FilterPlaces, AnotherProgramsScratchFilesInThePlaceTriedStay) {
    const auto temporary = m_folder / "temporary";
    const auto runtime = m_folder / "runtime";
    for (const auto &[place, path] : {std::pair{with_room_kib(4), temporary}, {folder, runtime}}) {
        if (const auto failure = put(place, path); !failure.empty()) {
            GTEST_SKIP() << "no small file system of the test's own can be had here: " << failure;
        }
    }
    std::set<std::string> theirs;
    {
        // As each file of the filter's process opens there, another program makes its own pair.
        const OpensWatched watched{
            temporary, [&](int open) {
                for (const auto *prefix : {"ContentRuleList-other", "SerializedNFA-other"}) {
                    const auto name = prefix + std::to_string(open);
                    if (::mknod((temporary / name).c_str(), S_IFREG | 0600, 0) == 0) {
                        theirs.insert(name);
                    }
                }
            }};
        if (!watched.failure().empty()) {
            GTEST_SKIP() << "the opens of a file system cannot be watched here: "
                         << watched.failure();
        }
        const auto run = compile_filter(temporary, runtime, m_cache, Tmp::as_it_is);
        EXPECT_EQ(run.status, 0) << run.report;
        EXPECT_EQ(run.temporary_folder, runtime.string());
    }
    ASSERT_FALSE(theirs.empty()) << "the filter's process opened no file in the temporary folder";
    EXPECT_EQ(left_in(temporary), theirs);
    EXPECT_EQ(left_in(runtime), std::set<std::string>{});
}

} // namespace
} // namespace deskhost
