#pragma once
// Shared by the fakes: an operation that a test made fail answers with its error instead of
// running.

#include <expected>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>

namespace deskhost::testing {

// The errors a test has set for a fake's operations. Callable from any thread.
template <class Operation> class InjectedFailures {
  public:
    // Makes every later check of that operation fail with `error`, until cleared.
    void set(Operation operation, std::string error) {
        std::scoped_lock guard{m_lock};
        m_errors[operation] = std::move(error);
    }

    void clear() {
        std::scoped_lock guard{m_lock};
        m_errors.clear();
    }

    [[nodiscard]] std::expected<void, std::string> check(Operation operation) const {
        std::scoped_lock guard{m_lock};
        if (const auto found = m_errors.find(operation); found != m_errors.end()) {
            return std::unexpected(found->second);
        }
        return {};
    }

  private:
    mutable std::mutex m_lock;
    std::map<Operation, std::string> m_errors;
};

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
