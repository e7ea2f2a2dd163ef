// The network filter where the temporary folder that the environment names cannot take it: the
// filter compiles in the next place that can, which the web processes would then get as their
// temporary folder, and nothing of the compile is left in any place. Each case runs the filter
// in a process of its own, started with the case's temporary and runtime folders, and with /tmp
// as it is or read-only for that process alone.

#include "support/filter_files.hpp"
#include "support/small_file_system.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace deskhost {
namespace {

namespace fs = std::filesystem;
using test_support::filter_files_added;
using test_support::filter_files_in;
using test_support::SmallFileSystem;

// What the test puts where the filter's process looks for its temporary or runtime folder.
struct Place {
    enum class Kind { folder, missing, file, small } kind;
    SmallFileSystem::Access access = SmallFileSystem::Access::read_write;
    // The room a small file system has left for files.
    std::uintmax_t room = 0;
};

constexpr Place folder{Place::Kind::folder};
constexpr Place missing{Place::Kind::missing};
constexpr Place file{Place::Kind::file};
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
    // How the report starts when it is taken nowhere, temporary_mark standing for the temporary
    // folder.
    std::string_view error = {};
};

constexpr std::string_view temporary_mark = "<temporary>";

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

// Runs the filter's process with TMPDIR and XDG_RUNTIME_DIR set.
Run compile_filter(const fs::path &temporary, const fs::path &runtime, Tmp tmp) {
    std::unique_ptr<gchar *, StrvFree> environment{g_get_environ()};
    environment.reset(g_environ_setenv(environment.release(), "TMPDIR", temporary.c_str(), TRUE));
    environment.reset(
        g_environ_setenv(environment.release(), "XDG_RUNTIME_DIR", runtime.c_str(), TRUE));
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

class NetworkFilter : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("deskhost-network-filter-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_folder);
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
    std::vector<std::unique_ptr<SmallFileSystem>> m_file_systems;
};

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
    const auto before = filter_files_in("/tmp");

    const auto run = compile_filter(temporary, runtime, test.tmp);

    if (run.status == no_namespace) {
        GTEST_SKIP() << "/tmp cannot be made read-only for one process here (no mount namespace)";
    }
    if (test.taken == Taken::nowhere) {
        auto error = std::string{test.error};
        if (const auto at = error.find(temporary_mark); at != std::string::npos) {
            error.replace(at, temporary_mark.size(), temporary.string());
        }
        EXPECT_EQ(run.status, 1) << run.report;
        EXPECT_TRUE(run.report.starts_with(error)) << run.report;
    } else {
        const fs::path places[] = {temporary, runtime, "/tmp"};
        EXPECT_EQ(run.status, 0) << run.report;
        EXPECT_EQ(run.temporary_folder, places[static_cast<int>(test.taken)].string());
    }
    EXPECT_EQ(left_in(temporary), std::set<std::string>{});
    EXPECT_EQ(left_in(runtime), std::set<std::string>{});
    EXPECT_EQ(filter_files_added("/tmp", before), std::set<std::string>{});
}

// The compile writes two small files at once, a page each on a tmpfs: 4 KiB left is too little.
const Case cases[] = {
    {"TemporaryFolderMissing", missing, folder, Tmp::as_it_is, Taken::runtime},
    {"TemporaryFolderAFileAndNoRuntimeFolder", file, missing, Tmp::as_it_is, Taken::tmp},
    {"TemporaryFolderReadOnlyAndRuntimeFolderFull", read_only, full, Tmp::as_it_is, Taken::tmp},
    {"TemporaryFolderFull", full, folder, Tmp::as_it_is, Taken::runtime},
    {"TemporaryFolderWith4KiBLeft", with_room_kib(4), folder, Tmp::as_it_is, Taken::runtime},
    {"TemporaryFolderWith8KiBLeft", with_room_kib(8), folder, Tmp::as_it_is, Taken::temporary},
    {"TemporaryFolderWith12KiBLeft", with_room_kib(12), folder, Tmp::as_it_is, Taken::temporary},
    {"TemporaryFolderWith4KiBLeftAndRuntimeFolderFull", with_room_kib(4), full, Tmp::as_it_is,
     Taken::tmp},
    {"TemporaryAndRuntimeFolderWith4KiBLeft", with_room_kib(4), with_room_kib(4), Tmp::as_it_is,
     Taken::tmp},
    {"NoPlaceTakesItWhereTheTemporaryFolderIsNearlyFull", with_room_kib(4), missing, Tmp::read_only,
     Taken::nowhere, "unable to compile the network filter: Internal I/O error\n"},
    {"NoPlaceTakesItWhereTheTemporaryFolderIsMissing", missing, missing, Tmp::read_only,
     Taken::nowhere,
     "unable to make a folder for the network filter: Failed to create file "
     "“<temporary>/deskhost-filter-"},
};

INSTANTIATE_TEST_SUITE_P(UnusableTemporaryFolder, NetworkFilter, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string{info.param.name}; });

} // namespace
} // namespace deskhost
