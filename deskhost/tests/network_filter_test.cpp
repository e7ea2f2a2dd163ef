// The network filter where the temporary folder that the environment names cannot take it: the
// filter compiles in the next place that can, and no folder of it is left anywhere. Each case
// runs the filter in a process of its own, started with the case's temporary and runtime folders.

#include "support/filter_files.hpp"
#include "support/small_file_system.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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
enum class Place { folder, missing, file, read_only, full };

struct Case {
    std::string_view name;
    Place temporary;
    Place runtime;
};

void PrintTo(const Case &test, std::ostream *out) { *out << test.name; }

struct StrvFree {
    void operator()(gchar **strings) const { g_strfreev(strings); }
};

// Runs the filter's process with TMPDIR and XDG_RUNTIME_DIR set; empty when the filter compiled,
// else what went wrong.
std::string compile_filter(const fs::path &temporary, const fs::path &runtime) {
    std::unique_ptr<gchar *, StrvFree> environment{g_get_environ()};
    environment.reset(g_environ_setenv(environment.release(), "TMPDIR", temporary.c_str(), TRUE));
    environment.reset(
        g_environ_setenv(environment.release(), "XDG_RUNTIME_DIR", runtime.c_str(), TRUE));
    gchar *arguments[] = {const_cast<gchar *>(DESKHOST_NETWORK_FILTER), nullptr};
    gchar *errors = nullptr;
    gint status = 0;
    GError *failure = nullptr;
    if (!g_spawn_sync(nullptr, arguments, environment.get(), G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                      nullptr, nullptr, &errors, &status, &failure)) {
        std::string message = failure->message;
        g_error_free(failure);
        return message;
    }
    std::string report = errors;
    g_free(errors);
    if (g_spawn_check_wait_status(status, nullptr)) {
        return {};
    }
    return report.empty() ? "ended with status " + std::to_string(status) : report;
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
    [[nodiscard]] std::string put(Place place, const fs::path &path) {
        switch (place) {
        case Place::folder:
            fs::create_directory(path);
            fs::permissions(path, fs::perms::owner_all);
            return {};
        case Place::missing:
            return {};
        case Place::file:
            std::ofstream{path} << "not a folder";
            return {};
        case Place::read_only:
            return m_file_systems
                .emplace_back(
                    std::make_unique<SmallFileSystem>(path, SmallFileSystem::Access::read_only, 0))
                ->failure();
        case Place::full:
            return m_file_systems
                .emplace_back(
                    std::make_unique<SmallFileSystem>(path, SmallFileSystem::Access::read_write, 0))
                ->failure();
        }
        return {};
    }

    fs::path m_folder;
    std::vector<std::unique_ptr<SmallFileSystem>> m_file_systems;
};

TEST_P(NetworkFilter, CompilesInTheNextPlaceThatCanTakeItAndLeavesNoFolder) {
    const auto &test = GetParam();
    const auto temporary = m_folder / "temporary";
    const auto runtime = m_folder / "runtime";
    for (const auto &[place, path] :
         {std::pair{test.temporary, temporary}, {test.runtime, runtime}}) {
        if (const auto failure = put(place, path); !failure.empty()) {
            GTEST_SKIP() << "no file system of the test's own can be mounted here: " << failure;
        }
    }
    const auto before = filter_files_in("/tmp");

    EXPECT_EQ(compile_filter(temporary, runtime), "");
    EXPECT_EQ(filter_files_in(temporary), std::set<std::string>{});
    EXPECT_EQ(filter_files_in(runtime), std::set<std::string>{});
    EXPECT_EQ(filter_files_added("/tmp", before), std::set<std::string>{});
}

// Where the filter should end up: the runtime folder, or /tmp when that cannot take it either.
const Case cases[] = {
    {"TemporaryFolderMissing", Place::missing, Place::folder},
    {"TemporaryFolderAFileAndNoRuntimeFolder", Place::file, Place::missing},
    {"TemporaryFolderReadOnlyAndRuntimeFolderFull", Place::read_only, Place::full},
    {"TemporaryFolderFull", Place::full, Place::folder},
};

INSTANTIATE_TEST_SUITE_P(UnusableTemporaryFolder, NetworkFilter, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string{info.param.name}; });

} // namespace
} // namespace deskhost
