// Both saved files replace themselves through a temporary sibling; whatever already sits at the
// temporary's path must neither redirect the write, block it nor be written through.
#include "settings/preferences_file.hpp"
#include "settings/preferences_json.hpp"
#include "shell_test_support.hpp"
#include "window/placement.hpp"
#include "window/position.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tovikin::files {
namespace {

namespace fs = std::filesystem;
using test_support::contents;

// One of the program's saved files: its name, its save (the error text on failure) and the text
// the save writes.
struct SavedFile {
    const char *file_name;
    const char *temporary_name;
    std::function<std::optional<std::string>(const fs::path &)> save;
    std::string written;
};

const settings::Preferences saved_record = [] {
    settings::Preferences record;
    record.coat = 3;
    record.privacy_mode = true;
    return record;
}();

const SavedFile saved_files[] = {
    {settings::preferences_file_name, "preferences.tmp",
     [](const fs::path &path) -> std::optional<std::string> {
         if (auto saved = settings::save_preferences_file(path, saved_record); !saved) {
             return saved.error().message();
         }
         return std::nullopt;
     },
     settings::write_pretty(saved_record)},
    {window::position_file_name, "window-position.tmp",
     [](const fs::path &path) -> std::optional<std::string> {
         if (auto saved = window::save(path, -12, 30); !saved) {
             return saved.error();
         }
         return std::nullopt;
     },
     R"({"x":-12,"y":30})"},
};

void put(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// What a case leaves at the temporary path, and what must hold after the save.
struct TemporaryCase {
    const char *name;
    std::function<void(const fs::path &temporary, const fs::path &elsewhere)> arrange;
    // The save's error, or none when it succeeds.
    std::optional<std::errc> error;
};

// `elsewhere` is a file outside the saved pair that holds "not yours".
const TemporaryCase temporary_cases[] = {
    {"a link to another file",
     [](const fs::path &temporary, const fs::path &elsewhere) {
         fs::create_symlink(elsewhere, temporary);
     },
     std::nullopt},
    {"a link to a name that does not exist yet",
     [](const fs::path &temporary, const fs::path &elsewhere) {
         fs::remove(elsewhere);
         fs::create_symlink(elsewhere, temporary);
     },
     std::nullopt},
    {"a hard link of another file",
     [](const fs::path &temporary, const fs::path &elsewhere) {
         fs::create_hard_link(elsewhere, temporary);
     },
     std::nullopt},
    {"a pipe",
     [](const fs::path &temporary, const fs::path &) {
         ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);
     },
     std::nullopt},
    {"a stale file of an earlier save",
     [](const fs::path &temporary, const fs::path &) { put(temporary, "{\"coat\":1,"); },
     std::nullopt},
    {"a folder",
     [](const fs::path &temporary, const fs::path &) { fs::create_directory(temporary); },
     std::errc::is_a_directory},
};

class TemporaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("tovikin-temporary-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_folder / "data");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    [[nodiscard]] fs::path data() const { return m_folder / "data"; }
    [[nodiscard]] fs::path elsewhere() const { return m_folder / "not-yours"; }

  private:
    fs::path m_folder;
};

TEST_F(TemporaryTest, WhateverSitsAtTheTemporaryPathIsNeitherFollowedNorWaitedOn) {
    for (const auto &saved : saved_files) {
        for (const auto &test : temporary_cases) {
            SCOPED_TRACE(std::string(saved.file_name) + ", " + test.name);
            fs::remove_all(data());
            fs::create_directories(data());
            const auto file = data() / saved.file_name;
            const auto temporary = data() / saved.temporary_name;
            put(file, "old");
            put(elsewhere(), "not yours");
            test.arrange(temporary, elsewhere());
            const bool existed = fs::exists(elsewhere());

            auto result = std::async(std::launch::async, [&] { return saved.save(file); });
            if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
                ADD_FAILURE() << "the save waits on what sits at the temporary path";
                // A reader lets a writer's open of a pipe return; it stays until the write is
                // done, so the writer is not ended by a broken pipe.
                const int reader = ::open(temporary.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                result.wait();
                ::close(reader);
            }
            const auto error = result.get();

            EXPECT_EQ(fs::exists(elsewhere()), existed) << "a file was made through a link";
            if (existed) {
                EXPECT_EQ(contents(elsewhere()), "not yours");
            }
            if (test.error) {
                EXPECT_EQ(error, std::make_error_code(*test.error).message());
                EXPECT_EQ(contents(file), "old");
                continue;
            }
            EXPECT_EQ(error, std::nullopt);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            EXPECT_EQ(contents(file), saved.written);
            EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
        }
    }
}

} // namespace
} // namespace tovikin::files
