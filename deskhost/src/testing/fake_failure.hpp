#pragma once
// Shared by the fakes: an operation that a test made fail answers with its error instead of
// running.

#include <expected>
#include <string>
#include <type_traits>

namespace deskhost::testing {

// Runs `operation` unless the check failed (g++ 12's std::expected has no transform yet).
template <class Operation>
auto unless_failed(const std::expected<void, std::string> &checked, Operation operation)
    -> std::expected<decltype(operation()), std::string> {
    if (!checked) {
        return std::unexpected(checked.error());
    }
    if constexpr (std::is_void_v<decltype(operation())>) {
        operation();
        return {};
    } else {
        return operation();
    }
}

} // namespace deskhost::testing
