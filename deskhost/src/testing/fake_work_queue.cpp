#include "testing/fake_work_queue.hpp"

#include "app/boundary.hpp"

namespace deskhost::testing {

void FakeWorkQueue::post(std::function<void()> work) {
    std::scoped_lock guard{m_lock};
    m_queue.push_back(std::move(work));
}

std::size_t FakeWorkQueue::run_all() {
    std::size_t ran = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::scoped_lock guard{m_lock};
            if (m_queue.empty()) {
                return ran;
            }
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        detail::contained("a task", work);
        ++ran;
    }
}

std::size_t FakeWorkQueue::pending() const {
    std::scoped_lock guard{m_lock};
    return m_queue.size();
}

} // namespace deskhost::testing
