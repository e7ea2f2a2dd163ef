// A separate X client to drag a link from, as a user would from a browser or a file manager.
// Usage: deskhost_drag_source <uri> <x> <y>. Shows a small window titled "deskhost drag source"
// at (x, y) whose content can be dragged; the drag carries the URI as a URI list and as text.
// Prints "ready" once the window is on screen, "dropped" or "refused" when a drag ends (whether
// the target took the drop), and keeps running until its standard input closes.

#include <gtk/gtk.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

enum Target : guint { uri_list, text };

struct Source {
    std::string uri;
    bool refused = false;
};

void on_drag_data_get(GtkWidget *, GdkDragContext *, GtkSelectionData *data, guint info, guint,
                      gpointer self) {
    const auto &source = *static_cast<Source *>(self);
    if (info == uri_list) {
        const gchar *uris[] = {source.uri.c_str(), nullptr};
        gtk_selection_data_set_uris(data, const_cast<gchar **>(uris));
    } else {
        gtk_selection_data_set_text(data, source.uri.c_str(), -1);
    }
}

gboolean on_drag_failed(GtkWidget *, GdkDragContext *, GtkDragResult, gpointer self) {
    static_cast<Source *>(self)->refused = true;
    return TRUE;
}

void on_drag_begin(GtkWidget *, GdkDragContext *, gpointer self) {
    static_cast<Source *>(self)->refused = false;
}

void on_drag_end(GtkWidget *, GdkDragContext *, gpointer self) {
    std::cout << (static_cast<Source *>(self)->refused ? "refused" : "dropped") << std::endl;
}

gboolean on_mapped(GtkWidget *, GdkEvent *, gpointer) {
    std::cout << "ready" << std::endl;
    return FALSE;
}

gboolean on_input_closed(GIOChannel *, GIOCondition, gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::cerr << "usage: deskhost_drag_source <uri> <x> <y>\n";
        return 2;
    }
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
    if (gtk_init_check(nullptr, nullptr) == FALSE) {
        std::cerr << "deskhost_drag_source: no display\n";
        return 1;
    }
    Source source{argv[1]};
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "deskhost drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 100, 100);
    gtk_window_move(GTK_WINDOW(window), std::atoi(argv[2]), std::atoi(argv[3]));
    GtkWidget *area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), area);

    const GtkTargetEntry targets[] = {
        {const_cast<gchar *>("text/uri-list"), 0, uri_list},
        {const_cast<gchar *>("text/plain;charset=utf-8"), 0, text},
    };
    gtk_drag_source_set(
        area, GDK_BUTTON1_MASK, targets, G_N_ELEMENTS(targets),
        static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    g_signal_connect(area, "drag-data-get", G_CALLBACK(on_drag_data_get), &source);
    g_signal_connect(area, "drag-begin", G_CALLBACK(on_drag_begin), &source);
    g_signal_connect(area, "drag-failed", G_CALLBACK(on_drag_failed), &source);
    g_signal_connect(area, "drag-end", G_CALLBACK(on_drag_end), &source);
    g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), nullptr);

    GIOChannel *input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input_closed,
                   nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    g_io_channel_unref(input);
    return 0;
}
