#include "fake_status_notifier_watcher.hpp"

#include "main_loop.hpp"

#include <algorithm>

namespace deskhost::test {
namespace {

constexpr const char *watcher_name = "org.kde.StatusNotifierWatcher";
constexpr const char *watcher_path = "/StatusNotifierWatcher";

constexpr const char *introspection = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)";

std::string take_error(GError *error) {
    std::string text = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

} // namespace

std::expected<Variant, std::string> call_method(GDBusConnection *connection,
                                                const std::string &bus_name,
                                                const std::string &path, const char *interface,
                                                const char *method, GVariant *parameters) {
    struct Outcome {
        bool done = false;
        GVariant *reply = nullptr;
        GError *error = nullptr;
    } outcome;
    g_dbus_connection_call(
        connection, bus_name.c_str(), path.c_str(), interface, method, parameters, nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        [](GObject *source, GAsyncResult *result, gpointer data) {
            auto *outcome = static_cast<Outcome *>(data);
            outcome->reply =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &outcome->error);
            outcome->done = true;
        },
        &outcome);
    if (!run_main_loop_until([&] { return outcome.done; })) {
        // The call is still pending and refers to `outcome`; there is no way back from here.
        g_error("D-Bus call %s did not finish", method);
    }
    if (outcome.reply == nullptr) {
        return std::unexpected(take_error(outcome.error));
    }
    return Variant(outcome.reply);
}

std::string text_of(GVariant *properties, const char *name) {
    Variant value(g_variant_lookup_value(properties, name, nullptr));
    if (!value) {
        return "<missing>";
    }
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING) ||
        g_variant_is_of_type(value.get(), G_VARIANT_TYPE_OBJECT_PATH)) {
        return g_variant_get_string(value.get(), nullptr);
    }
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_INT32)) {
        return std::to_string(g_variant_get_int32(value.get()));
    }
    return "<" + std::string(g_variant_get_type_string(value.get())) + ">";
}

std::vector<MenuEntry> menu_entries(GVariant *layout_reply) {
    std::vector<MenuEntry> entries;
    Variant layout(g_variant_get_child_value(layout_reply, 1));
    Variant children(g_variant_get_child_value(layout.get(), 2));
    for (gsize index = 0; index < g_variant_n_children(children.get()); ++index) {
        Variant boxed(g_variant_get_child_value(children.get(), index));
        Variant child(g_variant_get_variant(boxed.get()));
        MenuEntry entry;
        g_variant_get_child(child.get(), 0, "i", &entry.id);
        Variant properties(g_variant_get_child_value(child.get(), 1));
        entry.label = text_of(properties.get(), "label");
        entry.toggle_type = text_of(properties.get(), "toggle-type");
        entry.toggle_state = text_of(properties.get(), "toggle-state");
        entries.push_back(entry);
    }
    return entries;
}

std::expected<std::unique_ptr<FakeStatusNotifierWatcher>, std::string>
FakeStatusNotifierWatcher::start() {
    std::unique_ptr<FakeStatusNotifierWatcher> watcher(new FakeStatusNotifierWatcher());
    GError *error = nullptr;
    gchar *address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address == nullptr) {
        return std::unexpected(take_error(error));
    }
    watcher->m_connection = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    if (watcher->m_connection == nullptr) {
        return std::unexpected(take_error(error));
    }
    watcher->m_introspection = g_dbus_node_info_new_for_xml(introspection, &error);
    if (watcher->m_introspection == nullptr) {
        return std::unexpected(take_error(error));
    }
    static const GDBusInterfaceVTable vtable{on_method, on_property, nullptr, {}};
    watcher->m_registration = g_dbus_connection_register_object(
        watcher->m_connection, watcher_path, watcher->m_introspection->interfaces[0], &vtable,
        watcher.get(), nullptr, &error);
    if (watcher->m_registration == 0) {
        return std::unexpected(take_error(error));
    }
    watcher->m_name = g_bus_own_name_on_connection(
        watcher->m_connection, watcher_name, G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection *, const gchar *, gpointer data) {
            static_cast<FakeStatusNotifierWatcher *>(data)->m_owned = true;
        },
        nullptr, watcher.get(), nullptr);
    if (!run_main_loop_until([&] { return watcher->m_owned; })) {
        return std::unexpected(std::string("the watcher's bus name was not granted"));
    }
    return watcher;
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher() {
    if (m_name != 0) {
        g_bus_unown_name(m_name);
    }
    if (m_registration != 0) {
        g_dbus_connection_unregister_object(m_connection, m_registration);
    }
    if (m_introspection != nullptr) {
        g_dbus_node_info_unref(m_introspection);
    }
    if (m_connection != nullptr) {
        g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
        g_object_unref(m_connection);
    }
}

void FakeStatusNotifierWatcher::on_method(GDBusConnection *connection, const gchar *sender,
                                          const gchar * /*object_path*/,
                                          const gchar * /*interface_name*/,
                                          const gchar *method_name, GVariant *parameters,
                                          GDBusMethodInvocation *invocation, gpointer data) {
    auto *watcher = static_cast<FakeStatusNotifierWatcher *>(data);
    const gchar *service = nullptr;
    g_variant_get(parameters, "(&s)", &service);
    if (g_strcmp0(method_name, "RegisterStatusNotifierItem") == 0 && watcher->m_to_turn_down > 0) {
        --watcher->m_to_turn_down;
        ++watcher->m_turned_down;
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                                   "the status area is busy");
        return;
    }
    if (g_strcmp0(method_name, "RegisterStatusNotifierItem") == 0) {
        // An item names either its object path (on the caller's connection) or its bus name.
        const std::string item = service[0] == '/' ? std::string(sender) + service
                                                   : std::string(service) + "/StatusNotifierItem";
        // Like a real watcher it lists an item once, however often the item registers.
        if (std::ranges::find(watcher->m_items, item) != watcher->m_items.end()) {
            g_dbus_method_invocation_return_value(invocation, nullptr);
            return;
        }
        watcher->m_items.push_back(item);
        g_dbus_connection_emit_signal(connection, nullptr, watcher_path, watcher_name,
                                      "StatusNotifierItemRegistered",
                                      g_variant_new("(s)", item.c_str()), nullptr);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant *FakeStatusNotifierWatcher::on_property(GDBusConnection * /*connection*/,
                                                 const gchar * /*sender*/,
                                                 const gchar * /*object_path*/,
                                                 const gchar * /*interface_name*/,
                                                 const gchar *property_name, GError ** /*error*/,
                                                 gpointer data) {
    const auto *watcher = static_cast<const FakeStatusNotifierWatcher *>(data);
    if (g_strcmp0(property_name, "RegisteredStatusNotifierItems") == 0) {
        GVariantBuilder items;
        g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
        for (const auto &item : watcher->m_items) {
            g_variant_builder_add(&items, "s", item.c_str());
        }
        return g_variant_builder_end(&items);
    }
    if (g_strcmp0(property_name, "IsStatusNotifierHostRegistered") == 0) {
        return g_variant_new_boolean(TRUE);
    }
    return g_variant_new_int32(0);
}

} // namespace deskhost::test
