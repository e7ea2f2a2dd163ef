#pragma once
// A stand-in for the desktop's status area: it owns org.kde.StatusNotifierWatcher on the session
// bus, takes the registrations of status notifier items and says that a host is present. Tests
// then read the registered items and their menus over D-Bus, as a real status area would.

#include <gio/gio.h>

#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace deskhost::test {

struct VariantUnref {
    void operator()(GVariant *value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// Calls a method over `connection` and runs the main loop until the reply arrives. `parameters`
// may be floating; it is consumed.
[[nodiscard]] std::expected<Variant, std::string>
call_method(GDBusConnection *connection, const std::string &bus_name, const std::string &path,
            const char *interface, const char *method, GVariant *parameters);

// One property of a map of D-Bus properties, as text or number; "<missing>" when absent and the
// type in angle brackets for other kinds of value.
[[nodiscard]] std::string text_of(GVariant *properties, const char *name);

// One entry of a published menu, as a status area reads it.
struct MenuEntry {
    int id = 0;
    std::string label;
    std::string toggle_type;
    std::string toggle_state;
};

// The top-level entries of the reply to com.canonical.dbusmenu's GetLayout.
[[nodiscard]] std::vector<MenuEntry> menu_entries(GVariant *layout_reply);

class FakeStatusNotifierWatcher {
  public:
    // Connects to the session bus on a connection of its own and waits until it owns the name.
    [[nodiscard]] static std::expected<std::unique_ptr<FakeStatusNotifierWatcher>, std::string>
    start();
    FakeStatusNotifierWatcher(const FakeStatusNotifierWatcher &) = delete;
    FakeStatusNotifierWatcher &operator=(const FakeStatusNotifierWatcher &) = delete;
    ~FakeStatusNotifierWatcher();

    // Turns down the next `count` item registrations with an error, as a busy status area may.
    void turn_down_registrations(int count) { m_to_turn_down = count; }
    [[nodiscard]] int turned_down() const { return m_turned_down; }

    // The registered items as "<bus name><object path>", each once, in registration order.
    [[nodiscard]] const std::vector<std::string> &items() const { return m_items; }
    // The watcher's own connection, also good for reading the items.
    [[nodiscard]] GDBusConnection *connection() const { return m_connection; }

  private:
    FakeStatusNotifierWatcher() = default;

    static void on_method(GDBusConnection *connection, const gchar *sender,
                          const gchar *object_path, const gchar *interface_name,
                          const gchar *method_name, GVariant *parameters,
                          GDBusMethodInvocation *invocation, gpointer data);
    static GVariant *on_property(GDBusConnection *connection, const gchar *sender,
                                 const gchar *object_path, const gchar *interface_name,
                                 const gchar *property_name, GError **error, gpointer data);

    GDBusConnection *m_connection = nullptr;
    GDBusNodeInfo *m_introspection = nullptr;
    guint m_registration = 0;
    guint m_name = 0;
    bool m_owned = false;
    int m_to_turn_down = 0;
    int m_turned_down = 0;
    std::vector<std::string> m_items;
};

} // namespace deskhost::test
