// The tray's connection to the session bus, against a bus that takes a connection and never
// answers it. A test of its own process: the process keeps its first session bus connection.

#include "gtk/gtk_menu.hpp"
#include "gtk/gtk_tray.hpp"
#include "main_loop.hpp"
#include "png_image.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>

namespace deskhost {
namespace {

class SilentBus {
  public:
    SilentBus()
        : m_path(std::filesystem::temp_directory_path() /
                 ("deskhost-silent-bus-" + std::to_string(getpid()))),
          m_listener(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_path.c_str(), sizeof(address.sun_path) - 1);
        std::filesystem::remove(m_path);
        EXPECT_EQ(bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)),
                  0);
        EXPECT_EQ(listen(m_listener, 4), 0);
    }
    SilentBus(const SilentBus &) = delete;
    SilentBus &operator=(const SilentBus &) = delete;
    ~SilentBus() {
        close_all();
        std::filesystem::remove(m_path);
    }

    [[nodiscard]] std::string address() const { return "unix:path=" + m_path.string(); }

    // Waits, within a generous bound, for a client to connect, and keeps it waiting.
    [[nodiscard]] bool takes_a_connection() {
        pollfd waiting{m_listener, POLLIN, 0};
        if (poll(&waiting, 1, 20'000) != 1) {
            return false;
        }
        m_client = accept(m_listener, nullptr, nullptr);
        return m_client >= 0;
    }

    // Every connection, made or to come, fails from now on.
    void close_all() {
        for (int *socket : {&m_client, &m_listener}) {
            if (*socket >= 0) {
                ::close(*socket);
                *socket = -1;
            }
        }
    }

  private:
    const std::filesystem::path m_path;
    int m_listener;
    int m_client = -1;
};

TEST(GtkTrayBusTest, AnIconMadeOnAnotherThreadWaitsForTheBusThereNotOnTheMainThread) {
    SilentBus bus;
    g_setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), TRUE);
    const auto menus = gtk::make_menus({}, {});
    const auto item = menus->create_item("quit", "Quit");
    ASSERT_TRUE(item.has_value());
    const auto menu = menus->create_menu({*item});
    ASSERT_TRUE(menu.has_value());
    const auto tray = gtk::make_tray();
    auto created = std::async(std::launch::async, [&] {
        return tray->create({"tovikin-tray", test::small_png(), "Tovikin", *menu});
    });
    // This thread is the main thread and does not turn meanwhile: the connection that comes is
    // not made by it.
    EXPECT_TRUE(bus.takes_a_connection());
    bus.close_all();
    ASSERT_TRUE(test::run_main_loop_until(
        [&] { return created.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    // Without a bus the icon is made all the same, only not seen.
    const auto icon = created.get();
    EXPECT_TRUE(icon.has_value()) << icon.error();
}

} // namespace
} // namespace deskhost
