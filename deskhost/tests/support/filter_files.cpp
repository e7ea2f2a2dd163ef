#include "support/filter_files.hpp"

#include "support/host_harness.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace deskhost::test_support {
namespace {

// The host's folder, and the files WebKit writes while it compiles a filter.
constexpr std::array<std::string_view, 3> prefixes = {"deskhost-filter-", "ContentRuleList-",
                                                      "SerializedNFA-"};

} // namespace

std::set<std::string> filter_files_in(const std::filesystem::path &parent) {
    std::set<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry{parent, error}, end; !error && entry != end;
         entry.increment(error)) {
        auto name = entry->path().filename().string();
        if (std::ranges::any_of(
                prefixes, [&name](std::string_view prefix) { return name.starts_with(prefix); })) {
            found.insert(std::move(name));
        }
    }
    return found;
}

std::set<std::string> filter_files_added(const std::filesystem::path &parent,
                                         const std::set<std::string> &before) {
    std::set<std::string> added;
    (void)eventually([&] {
        added.clear();
        std::ranges::set_difference(filter_files_in(parent), before,
                                    std::inserter(added, added.end()));
        return added.empty();
    });
    return added;
}

} // namespace deskhost::test_support
