#include "support/web_processes.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace deskhost::test_support {
namespace {

// The processes that `parent` started, named `process_name` as the kernel keeps a name (its
// first 15 bytes), and that still run.
std::vector<pid_t> children_named(pid_t parent, std::string_view process_name) {
    const auto shown = "(" + std::string{process_name} + ")";
    std::vector<pid_t> found;
    for (const auto &entry : std::filesystem::directory_iterator{"/proc"}) {
        const auto name = entry.path().filename().string();
        if (!std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        std::ifstream stat{entry.path() / "stat"};
        const std::string text{std::istreambuf_iterator<char>{stat}, {}};
        // "<pid> (<name>) <state> <parent pid> …".
        const auto name_end = text.rfind(')');
        if (name_end == std::string::npos || text.find(shown) == std::string::npos) {
            continue;
        }
        pid_t started_by = 0;
        char state = 0;
        std::istringstream{text.substr(name_end + 1)} >> state >> started_by;
        if (started_by == parent && state != 'Z') {
            found.push_back(std::stoi(name));
        }
    }
    return found;
}

} // namespace

std::vector<pid_t> web_processes_of(pid_t parent) {
    return children_named(parent, "WebKitWebProces");
}

std::vector<pid_t> network_processes_of(pid_t parent) {
    return children_named(parent, "WebKitNetworkPr");
}

std::optional<std::string> environment_value_of(pid_t process, std::string_view name) {
    std::ifstream environment{std::filesystem::path{"/proc"} / std::to_string(process) / "environ"};
    const std::string prefix = std::string{name} + "=";
    for (std::string entry; std::getline(environment, entry, '\0');) {
        if (entry.starts_with(prefix)) {
            return entry.substr(prefix.size());
        }
    }
    return std::nullopt;
}

} // namespace deskhost::test_support
