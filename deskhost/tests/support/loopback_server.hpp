#pragma once
// A web server on 127.0.0.1 standing for pages from elsewhere: it serves fixed pages by path and
// records the target (path and query) of every request it gets, in order, and how many connections
// it took. It listens on the loopback address only, on a port the system picks unless told one,
// until destroyed.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace deskhost::test_support {

class LoopbackServer {
  public:
    // Pages by path ("/remote.html"), all served as HTML; any other path answers 404. Throws when
    // it cannot listen (`port` taken, or not permitted).
    explicit LoopbackServer(std::map<std::string, std::string> pages, std::uint16_t port = 0);
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;
    ~LoopbackServer();

    [[nodiscard]] int port() const { return m_port; }
    // "http://127.0.0.1:<port><path>".
    [[nodiscard]] std::string address(std::string_view path) const;
    [[nodiscard]] std::vector<std::string> requests() const;
    // Connections taken, a request in them or not.
    [[nodiscard]] int connections() const;
    // Waits until a request's target starts with `prefix`, and returns that target; empty after
    // `limit`.
    [[nodiscard]] std::string wait_for(std::string_view prefix,
                                       std::chrono::milliseconds limit = std::chrono::seconds{60});

  private:
    void serve();
    void answer(int connection, const std::string &request);

    const std::map<std::string, std::string> m_pages;
    int m_listener = -1;
    int m_port = 0;
    int m_stop[2] = {-1, -1};
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    int m_connections = 0;
    std::thread m_thread;
};

} // namespace deskhost::test_support
