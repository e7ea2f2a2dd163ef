#pragma once
// Runs a real GTK application for one test: a context serving the test pages, a command handler
// that collects what the pages report, and a test script on a thread of its own while the main
// thread runs the event loop. Every wait is bounded.

#include "deskhost/app.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace deskhost::test_support {

struct PageReport {
    std::string label;
    nlohmann::json payload;
};

// What the pages reported, in arrival order. Thread-safe.
class PageReports {
  public:
    void add(PageReport report);
    // Waits until a report of this window with this "kind" arrives; false after `limit`.
    [[nodiscard]] bool wait_for(std::string_view label, std::string_view kind,
                                std::chrono::milliseconds limit = std::chrono::seconds{60});
    [[nodiscard]] std::vector<PageReport> of(std::string_view label, std::string_view kind) const;

  private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<PageReport> m_reports;
};

// A window of the test pages: `page_case` selects what the page does.
[[nodiscard]] WindowConfig test_window(std::string label, std::string page_case);

// The test context: product "Tovikin", the test pages, the access list of the pet program.
[[nodiscard]] Context test_context(std::vector<WindowConfig> windows);

// What a test adds to the harness's application: commands of its own (tried before the
// harness's), the menu-event handler and the shared records it registers before the build.
struct HostHooks {
    CommandHandler commands{};
    MenuHandler on_menu_event{};
    std::function<void(Builder &)> register_states{};
};

// Builds the application on the GTK platform and runs it; `script` runs on its own thread once
// the setup hook ran, and the loop ends when it returns. Returns the loop's exit status.
[[nodiscard]] int run_host(Context context, PageReports &reports,
                           std::function<void(const App &)> script, HostHooks hooks = {});

// Waits, polling, until `condition` holds; false after `limit`.
[[nodiscard]] bool eventually(const std::function<bool()> &condition,
                              std::chrono::milliseconds limit = std::chrono::seconds{60});

// Runs a command line and returns its standard output.
[[nodiscard]] std::string run_command(const std::string &command);

} // namespace deskhost::test_support
