#include "settings/preferences_file.hpp"

#include "settings/preferences_json.hpp"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tovikin::settings {
namespace {

namespace fs = std::filesystem;

class PreferencesFileTest : public testing::Test {
  protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("tovikin-preferences-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    [[nodiscard]] fs::path file() const { return m_folder / preferences_file_name; }
    [[nodiscard]] fs::path temporary() const { return m_folder / "preferences.tmp"; }

    static void put(const fs::path &path, const std::string &bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string contents(const fs::path &path) {
        std::ifstream stream(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), {}};
    }

  private:
    fs::path m_folder;
};

TEST_F(PreferencesFileTest, TemporarySiblingReplacesTheExtension) {
    EXPECT_EQ(temporary_path("/data/app/preferences.json"), fs::path("/data/app/preferences.tmp"));
}

TEST_F(PreferencesFileTest, MissingFileOrFolderGivesDefaults) {
    EXPECT_EQ(read_preferences_file(file()), Preferences{});
    fs::create_directory(file());
    EXPECT_EQ(read_preferences_file(file()), Preferences{});
}

TEST_F(PreferencesFileTest, AnyFaultGivesDefaultsAndLeavesTheFileAlone) {
    const std::string faulty[] = {
        "",
        " \n\t\r",
        R"({"coat":2}x)",
        R"({"coat":2}
,)",
        R"({"coat":2,"sound":true})",
        R"({"coat":2,"sleepMinutes":0.5})",
        "\xEF\xBB\xBF{\"coat\":2}",
        "{\"coat\":2,\"coatId\":\"\xFF\"}",
        R"({"coat":2,"coat":3})",
    };
    for (const auto &bytes : faulty) {
        put(file(), bytes);
        EXPECT_EQ(read_preferences_file(file()), Preferences{}) << bytes;
        EXPECT_EQ(contents(file()), bytes);
        EXPECT_FALSE(fs::exists(temporary()));
    }
}

TEST_F(PreferencesFileTest, PipesDevicesAndOversizedFilesGiveDefaultsWithoutWaiting) {
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&] { return read_preferences_file(file()); });
    if (read.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "reading a pipe waits for a writer";
        // A writer that comes and goes lets the reader's open return.
        ::close(::open(file().c_str(), O_WRONLY | O_CLOEXEC));
    }
    EXPECT_EQ(read.get(), Preferences{});
    fs::remove(file());

    // Endless zeros: read, they would fill the memory.
    fs::create_symlink("/dev/zero", file());
    EXPECT_EQ(read_preferences_file(file()), Preferences{});
    EXPECT_TRUE(fs::is_symlink(file()));
    fs::remove(file());

    // At the limit the file is read; one byte more and it is malformed, however valid.
    std::string padded = R"({"coat":2})";
    padded.resize(max_preferences_file_size, ' ');
    put(file(), padded);
    EXPECT_EQ(read_preferences_file(file()).coat, 2);
    put(file(), padded + ' ');
    EXPECT_EQ(read_preferences_file(file()), Preferences{});
    EXPECT_EQ(contents(file()), padded + ' ');
}

TEST_F(PreferencesFileTest, ReadsTheRecordWithWhitespaceAround) {
    put(file(), "\r\n  {\r\n  \"coat\": 2,\r\n  \"scale\": 3\r\n}\n\n\t ");
    const Preferences read = read_preferences_file(file());
    EXPECT_EQ(read.coat, 2);
    EXPECT_EQ(read.scale, 3.0f) << "the file's reader does not normalise";
    EXPECT_EQ(tidy(read).scale, max_scale);
}

TEST_F(PreferencesFileTest, SaveWritesThePrettyFormAndReadsBack) {
    put(file(), "old content that is much longer than nothing at all");
    Preferences record;
    record.privacy_mode = true;
    record.scale = 1.35f;
    record.language = "ja";
    ASSERT_TRUE(save_preferences_file(file(), record));
    EXPECT_EQ(contents(file()), write_pretty(record));
    EXPECT_FALSE(fs::exists(temporary()));
    EXPECT_EQ(read_preferences_file(file()), record);
}

TEST_F(PreferencesFileTest, FailedWriteLeavesTheOldFile) {
    put(file(), "old");
    fs::create_directory(temporary());
    const auto saved = save_preferences_file(file(), Preferences{});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), std::errc::is_a_directory);
    EXPECT_EQ(contents(file()), "old");
}

TEST_F(PreferencesFileTest, FailedRenameLeavesTheOldFileAndTheFullTemporary) {
    // A folder with content in the file's place cannot be replaced by a rename.
    fs::create_directory(file());
    put(file() / "keep", "kept");
    Preferences record;
    record.coat = 4;
    ASSERT_FALSE(save_preferences_file(file(), record));
    EXPECT_EQ(contents(file() / "keep"), "kept");
    EXPECT_EQ(contents(temporary()), write_pretty(record));

    // The next save replaces the stale sibling and succeeds.
    fs::remove_all(file());
    ASSERT_TRUE(save_preferences_file(file(), Preferences{}));
    EXPECT_EQ(contents(file()), write_pretty(Preferences{}));
    EXPECT_FALSE(fs::exists(temporary()));
}

} // namespace
} // namespace tovikin::settings
