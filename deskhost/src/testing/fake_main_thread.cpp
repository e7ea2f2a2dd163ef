#include "testing/fake_main_thread.hpp"

namespace deskhost::testing {

void FakeMainThread::post(std::function<void()> work) {
    std::scoped_lock guard{m_lock};
    m_queue.push_back(std::move(work));
}

std::size_t FakeMainThread::run_posted() {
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
        work();
        ++ran;
    }
}

std::size_t FakeMainThread::pending() const {
    std::scoped_lock guard{m_lock};
    return m_queue.size();
}

} // namespace deskhost::testing
