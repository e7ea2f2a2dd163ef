#include "testing/fake_main_thread.hpp"

#include "app/boundary.hpp"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>

namespace deskhost::testing {

struct FakeMainThread::State {
    struct Item {
        std::function<void()> work;
        // Posted work is counted for wait_idle; waited-for work is not.
        bool posted = false;
    };

    std::mutex lock;
    std::condition_variable changed;
    std::deque<Item> queue;
    std::thread::id id;
    std::chrono::milliseconds wait_limit = default_wait_limit;
    bool open = true;
    bool busy = false;
    std::size_t posted_ran = 0;

    bool add(Item item) {
        {
            std::scoped_lock guard{lock};
            if (!open) {
                return false;
            }
            queue.push_back(std::move(item));
        }
        changed.notify_all();
        return true;
    }

    // Waits with the bound; past it the threads wait for each other and the test cannot go on.
    template <class Predicate>
    void bounded_wait(std::unique_lock<std::mutex> &guard, Predicate done, std::string_view what) {
        if (!changed.wait_for(guard, wait_limit, done)) {
            std::cerr << "deskhost testing: " << what << " waited " << wait_limit.count()
                      << " ms for the main thread, which is still busy: does it wait for a lock "
                         "held while waiting for it?"
                      << std::endl;
            std::abort();
        }
    }

    static void loop(const std::shared_ptr<State> &state) {
        for (;;) {
            Item item;
            {
                std::unique_lock guard{state->lock};
                state->changed.wait(guard, [&] { return !state->open || !state->queue.empty(); });
                if (!state->open) {
                    return;
                }
                item = std::move(state->queue.front());
                state->queue.pop_front();
                state->busy = true;
            }
            detail::contained("posted main-thread work", item.work);
            // What the work held goes here too, still on the main thread.
            item.work = nullptr;
            {
                std::scoped_lock guard{state->lock};
                state->busy = false;
                state->posted_ran += item.posted ? 1 : 0;
            }
            state->changed.notify_all();
        }
    }
};

FakeMainThread::FakeMainThread() : m_state(std::make_shared<State>()) {
    m_thread = std::thread{[state = m_state] { State::loop(state); }};
    std::scoped_lock guard{m_state->lock};
    m_state->id = m_thread.get_id();
}

FakeMainThread::~FakeMainThread() {
    end();
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
    } else {
        m_thread.join();
    }
}

bool FakeMainThread::post(std::function<void()> work) {
    return m_state->add({std::move(work), true});
}

bool FakeMainThread::post_and_wait(std::function<void()> work) {
    if (on_main_thread()) {
        work();
        return true;
    }
    struct Outcome {
        bool started = false;
        bool done = false;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    const auto &state = m_state;
    const bool queued = state->add({[state, outcome, &work] {
                                        {
                                            std::scoped_lock guard{state->lock};
                                            outcome->started = true;
                                        }
                                        std::exception_ptr error;
                                        try {
                                            work();
                                        } catch (...) {
                                            error = std::current_exception();
                                        }
                                        {
                                            std::scoped_lock guard{state->lock};
                                            outcome->done = true;
                                            outcome->error = error;
                                        }
                                        state->changed.notify_all();
                                    },
                                    false});
    if (!queued) {
        return false;
    }
    std::unique_lock guard{state->lock};
    // Work the loop has started is waited for to its end: it refers to this caller's frame.
    state->bounded_wait(
        guard, [&] { return outcome->done || (!state->open && !outcome->started); }, "a caller");
    if (!outcome->done) {
        return false;
    }
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    return true;
}

void FakeMainThread::wait_idle() {
    std::unique_lock guard{m_state->lock};
    if (m_state->id != std::this_thread::get_id()) {
        m_state->bounded_wait(
            guard, [&] { return m_state->queue.empty() && !m_state->busy; }, "the test");
    }
}

std::size_t FakeMainThread::take_posted_count() {
    std::scoped_lock guard{m_state->lock};
    return std::exchange(m_state->posted_ran, 0);
}

void FakeMainThread::end() {
    std::deque<State::Item> dropped;
    {
        std::unique_lock guard{m_state->lock};
        m_state->open = false;
        dropped.swap(m_state->queue);
        m_state->changed.notify_all();
        if (m_state->id != std::this_thread::get_id()) {
            m_state->bounded_wait(
                guard, [&] { return !m_state->busy; }, "the end of the loop");
        }
    }
}

bool FakeMainThread::on_main_thread() const {
    std::scoped_lock guard{m_state->lock};
    return m_state->id == std::this_thread::get_id();
}

bool FakeMainThread::ended() const {
    std::scoped_lock guard{m_state->lock};
    return !m_state->open;
}

void FakeMainThread::set_wait_limit(std::chrono::milliseconds limit) {
    std::scoped_lock guard{m_state->lock};
    m_state->wait_limit = limit;
}

} // namespace deskhost::testing
