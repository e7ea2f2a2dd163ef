#pragma once
// Ownership of GLib, GObject and GDK handles, and signal connections that end with their owner.

#include <gdk/gdk.h>
#include <glib-object.h>

#include <memory>
#include <utility>

namespace deskhost::gtk {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T> using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

// Takes a reference of its own on an object owned elsewhere.
template <class T> [[nodiscard]] ObjectPtr<T> add_ref(T *object) {
    return ObjectPtr<T>{static_cast<T *>(g_object_ref(object))};
}

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct ErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct BytesUnref {
    void operator()(GBytes *bytes) const { g_bytes_unref(bytes); }
};
using BytesPtr = std::unique_ptr<GBytes, BytesUnref>;

struct EventFree {
    void operator()(GdkEvent *event) const { gdk_event_free(event); }
};
using EventPtr = std::unique_ptr<GdkEvent, EventFree>;

// One signal handler, disconnected when this is destroyed or reset. Holds a reference on the
// instance so that disconnecting is always safe.
class SignalConnection {
  public:
    SignalConnection() = default;
    SignalConnection(SignalConnection &&other) noexcept
        : m_instance(std::move(other.m_instance)), m_id(std::exchange(other.m_id, 0)) {}
    SignalConnection &operator=(SignalConnection &&other) noexcept {
        if (this != &other) {
            reset();
            m_instance = std::move(other.m_instance);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    SignalConnection(const SignalConnection &) = delete;
    SignalConnection &operator=(const SignalConnection &) = delete;
    ~SignalConnection() { reset(); }

    // `handler` is the C callback with the signal's exact signature; `data` must outlive the
    // connection.
    template <class Instance, class Handler>
    [[nodiscard]] static SignalConnection connect(Instance *instance, const char *signal,
                                                  Handler *handler, gpointer data) {
        static_assert(std::is_function_v<Handler>, "a signal handler is a plain function");
        SignalConnection connection;
        connection.m_instance = add_ref(G_OBJECT(instance));
        connection.m_id = g_signal_connect(instance, signal, G_CALLBACK(handler), data);
        return connection;
    }

    void reset() {
        if (m_instance && m_id != 0 && g_signal_handler_is_connected(m_instance.get(), m_id)) {
            g_signal_handler_disconnect(m_instance.get(), m_id);
        }
        m_id = 0;
        m_instance.reset();
    }

  private:
    ObjectPtr<GObject> m_instance;
    gulong m_id = 0;
};

} // namespace deskhost::gtk
