#include "support/web_processes.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace deskhost::test_support {

std::vector<pid_t> web_processes_of(pid_t parent) {
    std::vector<pid_t> found;
    for (const auto &entry : std::filesystem::directory_iterator{"/proc"}) {
        const auto name = entry.path().filename().string();
        if (!std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        std::ifstream stat{entry.path() / "stat"};
        const std::string text{std::istreambuf_iterator<char>{stat}, {}};
        // "<pid> (<name>) <state> <parent pid> …"; the kernel keeps 15 bytes of the name.
        const auto name_end = text.rfind(')');
        if (name_end == std::string::npos || text.find("(WebKitWebProces") == std::string::npos) {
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
