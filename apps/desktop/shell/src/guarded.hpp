#pragma once
// A value shared between threads behind one mutex. When an exception leaves the scope of a holder
// the value may be half-changed, so the lock is marked unusable (poisoned) for good: every later
// `lock()` takes the mutex, sees the mark, releases it and reports `LockPoisoned`. Callers decide
// what that means for them: fail with a fixed error text, or skip a cosmetic step:
//
//     auto current = shared.lock();
//     if (!current) return std::unexpected(std::string(unusable_text));
//     (*current)->field = ...;
//
//     if (auto item = privacy_item.lock()) { ... }  // skipped when unusable

#include <atomic>
#include <exception>
#include <expected>
#include <mutex>
#include <utility>

namespace tovikin {

// The error of `Guarded<T>::lock()`: an earlier holder failed while holding the lock.
struct LockPoisoned {};

template <class T> class Guarded {
  public:
    // Holds the mutex for its lifetime and gives access to the value. Leaving its scope through
    // an exception poisons the lock.
    class Lock {
      public:
        Lock(Lock &&other) noexcept
            : m_owner(std::exchange(other.m_owner, nullptr)), m_lock(std::move(other.m_lock)),
              m_exceptions(other.m_exceptions) {}
        Lock &operator=(Lock &&) = delete;
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

        ~Lock() {
            if (m_owner != nullptr && std::uncaught_exceptions() > m_exceptions) {
                m_owner->m_poisoned.store(true, std::memory_order_release);
            }
        }

        [[nodiscard]] T &operator*() const { return m_owner->m_value; }
        [[nodiscard]] T *operator->() const { return &m_owner->m_value; }

      private:
        friend class Guarded;
        Lock(Guarded &owner, std::unique_lock<std::mutex> lock)
            : m_owner(&owner), m_lock(std::move(lock)), m_exceptions(std::uncaught_exceptions()) {}

        Guarded *m_owner;
        std::unique_lock<std::mutex> m_lock;
        // Exceptions already in flight when the lock was taken (a holder inside a destructor
        // during unwinding) do not count as this holder's failure.
        int m_exceptions;
    };

    template <class... Args>
    explicit Guarded(Args &&...args) : m_value(std::forward<Args>(args)...) {}
    Guarded(const Guarded &) = delete;
    Guarded &operator=(const Guarded &) = delete;

    // Blocks until the mutex is free. Once poisoned, always fails; the mutex is not held then.
    [[nodiscard]] std::expected<Lock, LockPoisoned> lock() {
        std::unique_lock<std::mutex> held(m_mutex);
        if (m_poisoned.load(std::memory_order_acquire)) {
            return std::unexpected(LockPoisoned{});
        }
        return Lock(*this, std::move(held));
    }

    // May be called from any thread without taking the mutex.
    [[nodiscard]] bool poisoned() const { return m_poisoned.load(std::memory_order_acquire); }

  private:
    std::mutex m_mutex;
    std::atomic<bool> m_poisoned{false};
    T m_value;
};

} // namespace tovikin
