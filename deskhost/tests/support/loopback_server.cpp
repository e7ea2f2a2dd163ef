#include "support/loopback_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace deskhost::test_support {
namespace {

void send_all(int connection, std::string_view data) {
    while (!data.empty()) {
        const auto sent = ::send(connection, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
}

} // namespace

LoopbackServer::LoopbackServer(std::map<std::string, std::string> pages, std::uint16_t port)
    : m_pages(std::move(pages)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    // A port of an earlier run's closed connections is free again at once.
    const int reuse = 1;
    if (m_listener < 0 ||
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        ::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        ::pipe2(m_stop, O_CLOEXEC) != 0) {
        if (m_listener >= 0) {
            ::close(m_listener);
        }
        throw std::runtime_error("the loopback server cannot listen");
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread{[this] { serve(); }};
}

LoopbackServer::~LoopbackServer() {
    ::close(m_stop[1]);
    m_thread.join();
    ::close(m_stop[0]);
    ::close(m_listener);
}

std::string LoopbackServer::address(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string{path};
}

std::vector<std::string> LoopbackServer::requests() const {
    std::scoped_lock guard{m_lock};
    return m_requests;
}

int LoopbackServer::connections() const {
    std::scoped_lock guard{m_lock};
    return m_connections;
}

std::string LoopbackServer::wait_for(std::string_view prefix, std::chrono::milliseconds limit) {
    std::unique_lock guard{m_lock};
    std::string found;
    m_changed.wait_for(guard, limit, [&] {
        for (const auto &target : m_requests) {
            if (target.starts_with(prefix)) {
                found = target;
                return true;
            }
        }
        return false;
    });
    return found;
}

void LoopbackServer::serve() {
    // Each connection is read until its request is whole, then answered and closed; a connection
    // that stays quiet (a client may open one ahead of need) holds up no other.
    std::map<int, std::string> open;
    for (;;) {
        std::vector<pollfd> waiting{{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        for (const auto &[connection, received] : open) {
            waiting.push_back({connection, POLLIN, 0});
        }
        if (::poll(waiting.data(), waiting.size(), -1) < 0 || waiting[1].revents != 0) {
            break;
        }
        if (waiting[0].revents != 0) {
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                open.emplace(connection, std::string{});
                std::scoped_lock guard{m_lock};
                ++m_connections;
            }
        }
        for (auto at = waiting.begin() + 2; at != waiting.end(); ++at) {
            if (at->revents == 0) {
                continue;
            }
            auto &received = open[at->fd];
            std::array<char, 1024> buffer{};
            const auto read = ::recv(at->fd, buffer.data(), buffer.size(), 0);
            if (read > 0) {
                received.append(buffer.data(), static_cast<std::size_t>(read));
            }
            if (read > 0 && received.find("\r\n\r\n") == std::string::npos) {
                continue;
            }
            if (read > 0) {
                answer(at->fd, received);
            }
            ::close(at->fd);
            open.erase(at->fd);
        }
    }
    for (const auto &[connection, received] : open) {
        ::close(connection);
    }
}

void LoopbackServer::answer(int connection, const std::string &request) {
    // "GET <target> HTTP/1.1"
    const auto start = request.find(' ') + 1;
    const auto target = request.substr(start, request.find(' ', start) - start);
    {
        std::scoped_lock guard{m_lock};
        m_requests.push_back(target);
    }
    m_changed.notify_all();
    const auto page = m_pages.find(target);
    const std::string body = page != m_pages.end() ? page->second : "not found";
    send_all(connection, std::string{page != m_pages.end() ? "HTTP/1.1 200 OK\r\n"
                                                           : "HTTP/1.1 404 Not Found\r\n"} +
                             "Content-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

} // namespace deskhost::test_support
