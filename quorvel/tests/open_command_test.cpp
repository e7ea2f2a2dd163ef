// Starting `open` as macOS builds do, with a stand-in `open` script put on the search path.
#include "platform/macos/open_command.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;
using platform::macos::start_open_command;

class OpenCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("quorvel-open-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        const char *path = std::getenv("PATH");
        m_saved_path = path != nullptr ? path : "";
        ::setenv("PATH", m_folder.c_str(), 1);
    }

    void TearDown() override {
        ::setenv("PATH", m_saved_path.c_str(), 1);
        fs::remove_all(m_folder);
    }

    // An `open` that writes its arguments, one a line, to a file beside itself.
    void install_open() const {
        const auto script = m_folder / "open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\"\n"
                                 "/bin/mv \"$0.args.tmp\" \"$0.args\"\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    [[nodiscard]] std::string wait_for_arguments() const {
        const auto written = m_folder / "open.args";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(written) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::ostringstream text;
        text << std::ifstream(written).rdbuf();
        return text.str();
    }

  private:
    fs::path m_folder;
    std::string m_saved_path;
};

TEST_F(OpenCommand, StartsOpenWithTheOneArgument) {
    install_open();
    const std::string pane =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent";
    EXPECT_TRUE(start_open_command(pane));
    EXPECT_EQ(wait_for_arguments(), pane + "\n");
}

// Children of this process: all of them, or only those that have ended but whose exit status
// nobody collected.
enum class Children { all, finished };

int children_of_this_process(Children which) {
    int count = 0;
    for (const auto &entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) {
            continue;
        }
        // "pid (name) state ppid …": the name may hold blanks, so read after the last ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        const bool counted = which == Children::all || state == 'Z';
        count += counted && parent == ::getpid() ? 1 : 0;
    }
    return count;
}

TEST_F(OpenCommand, CollectsTheFinishedCommand) {
    install_open();
    ASSERT_TRUE(start_open_command("x-apple.systempreferences:"));
    ASSERT_FALSE(wait_for_arguments().empty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The script may still be running after it wrote its arguments: wait until the child is gone
    // altogether. One whose exit status nobody collects stays behind as a finished child.
    while (children_of_this_process(Children::all) > 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(children_of_this_process(Children::finished), 0);
}

TEST_F(OpenCommand, SaysWhyWhenOpenCannotBeStarted) {
    const auto started = start_open_command("anything");
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), "start open: No such file or directory");
}

} // namespace
} // namespace quorvel::testing
