// A stand-in status area for scripts: it owns org.kde.StatusNotifierWatcher on the session bus,
// as the tests' fake watcher does, and clicks menu entries of the first registered item on
// request. Usage: deskhost_status_area. Prints "ready" once it owns the watcher's name, then
// reads one command a line from its standard input and answers each with one line:
//   click <label>   clicks the entry labelled <label>: "clicked", or "error <text>"
//   state <label>   the entry's toggle state: "state <value>" ("<missing>" without one)
// Each command waits, within a bound, for an item to register and its menu to show the label.
// Ends when its standard input closes.

#include "fake_status_notifier_watcher.hpp"
#include "main_loop.hpp"

#include <glib-unix.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>

namespace {

using deskhost::test::FakeStatusNotifierWatcher;
using deskhost::test::MenuEntry;

struct Session {
    FakeStatusNotifierWatcher *watcher = nullptr;
    GMainLoop *loop = nullptr;
    std::string pending;
};

std::expected<deskhost::test::Variant, std::string> call(const Session &session,
                                                         const std::string &item_path,
                                                         const char *interface, const char *method,
                                                         GVariant *parameters) {
    const auto &item = session.watcher->items().front();
    return deskhost::test::call_method(session.watcher->connection(),
                                       item.substr(0, item.find('/')), item_path, interface, method,
                                       parameters);
}

// The first item's menu entry with this label, and the menu's object path.
std::expected<std::pair<MenuEntry, std::string>, std::string> find_entry(const Session &session,
                                                                         const std::string &label) {
    if (!deskhost::test::run_main_loop_until([&] { return !session.watcher->items().empty(); })) {
        return std::unexpected(std::string("no item registered"));
    }
    const auto &item = session.watcher->items().front();
    const auto properties =
        call(session, item.substr(item.find('/')), "org.freedesktop.DBus.Properties", "Get",
             g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Menu"));
    if (!properties) {
        return std::unexpected(properties.error());
    }
    const deskhost::test::Variant boxed(g_variant_get_child_value(properties->get(), 0));
    const deskhost::test::Variant path(g_variant_get_variant(boxed.get()));
    const std::string menu = g_variant_get_string(path.get(), nullptr);
    std::optional<MenuEntry> found;
    std::string error = "no entry labelled " + label;
    // The menu is published a moment after the item itself.
    (void)deskhost::test::run_main_loop_until([&] {
        const auto layout = call(session, menu, "com.canonical.dbusmenu", "GetLayout",
                                 g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
        if (!layout) {
            error = layout.error();
            return false;
        }
        for (const auto &entry : deskhost::test::menu_entries(layout->get())) {
            if (entry.label == label) {
                found = entry;
            }
        }
        return found.has_value();
    });
    if (!found) {
        return std::unexpected(error);
    }
    return std::pair{*found, menu};
}

std::string answer(const Session &session, const std::string &line) {
    const auto space = line.find(' ');
    const auto command = line.substr(0, space);
    const auto label = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (command != "click" && command != "state") {
        return "error unknown command " + command;
    }
    const auto entry = find_entry(session, label);
    if (!entry) {
        return "error " + entry.error();
    }
    if (command == "state") {
        return "state " + entry->first.toggle_state;
    }
    const auto sent =
        call(session, entry->second, "com.canonical.dbusmenu", "Event",
             g_variant_new("(isvu)", entry->first.id, "clicked", g_variant_new_int32(0), 0U));
    return sent ? "clicked" : "error " + sent.error();
}

gboolean on_input(gint fd, GIOCondition, gpointer data) {
    auto &session = *static_cast<Session *>(data);
    char buffer[512];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count <= 0) {
        g_main_loop_quit(session.loop);
        return G_SOURCE_REMOVE;
    }
    session.pending.append(buffer, static_cast<std::size_t>(count));
    for (auto end = session.pending.find('\n'); end != std::string::npos;
         end = session.pending.find('\n')) {
        const auto line = session.pending.substr(0, end);
        session.pending.erase(0, end + 1);
        std::cout << answer(session, line) << std::endl;
    }
    return G_SOURCE_CONTINUE;
}

} // namespace

int main() {
    auto watcher = FakeStatusNotifierWatcher::start();
    if (!watcher) {
        std::cerr << "deskhost_status_area: " << watcher.error() << "\n";
        return 1;
    }
    Session session{
        .watcher = watcher->get(), .loop = g_main_loop_new(nullptr, FALSE), .pending = {}};
    std::cout << "ready" << std::endl;
    g_unix_fd_add(STDIN_FILENO, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input,
                  &session);
    g_main_loop_run(session.loop);
    g_main_loop_unref(session.loop);
    return 0;
}
