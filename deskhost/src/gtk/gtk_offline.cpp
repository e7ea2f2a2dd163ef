#include "gtk/gtk_offline.hpp"

#include "gtk/gtk_handles.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace deskhost::gtk {
namespace {

// Content rules know no alternatives in a pattern: one rule per pair of schemes. A rule matches
// every kind of load, documents and sockets included, from any page.
constexpr std::string_view network_rules = R"([
  {"trigger": {"url-filter": "^https?:"}, "action": {"type": "block"}},
  {"trigger": {"url-filter": "^wss?:"}, "action": {"type": "block"}}
])";

// What reaches out to a host before any load is asked for: a connection opened when a page links
// to a host or starts to navigate there (before the navigation is refused), and name look-ups.
constexpr std::array<std::string_view, 2> ahead_of_load = {"LinkPreconnect", "LinkDNSPrefetch"};

struct Compiled {
    WebKitUserContentFilter *filter = nullptr;
    GError *error = nullptr;
    bool done = false;
};

// Whether a folder of the filter's can be made in `place` and a file written in it. Leaves
// nothing there.
bool takes_files(const std::string &place) {
    const GCharPtr folder{g_build_filename(place.c_str(), "deskhost-filter-XXXXXX", nullptr)};
    if (g_mkdtemp_full(folder.get(), 0700) == nullptr) {
        return false;
    }
    const GCharPtr file{g_build_filename(folder.get(), "probe", nullptr)};
    const bool written = g_file_set_contents(file.get(), "probe", -1, nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder.get(), ignored);
    return written;
}

} // namespace

void choose_temporary_folder() {
    std::vector<std::string> places;
    const auto add = [&places](std::string place) {
        if (std::ranges::find(places, place) == places.end()) {
            places.push_back(std::move(place));
        }
    };
    // What GLib would answer: TMPDIR, else /tmp.
    const char *named = g_getenv("TMPDIR");
    add(named != nullptr && *named != '\0' ? named : "/tmp");
    const std::string runtime = g_get_user_runtime_dir();
    if (g_path_is_absolute(runtime.c_str()) && g_file_test(runtime.c_str(), G_FILE_TEST_IS_DIR)) {
        add(runtime);
    }
    add("/tmp");
    const auto usable = std::ranges::find_if(places, takes_files);
    if (usable != places.end() && usable != places.begin()) {
        g_setenv("TMPDIR", usable->c_str(), TRUE);
    }
}

std::expected<ContentFilterPtr, std::string> network_block_filter() {
    GError *failure = nullptr;
    const GCharPtr folder{g_dir_make_tmp("deskhost-filter-XXXXXX", &failure)};
    if (const ErrorPtr error{failure}) {
        return std::unexpected("unable to make a folder for the network filter: " +
                               std::string{error->message});
    }
    Compiled compiled;
    {
        const ObjectPtr<WebKitUserContentFilterStore> store{
            webkit_user_content_filter_store_new(folder.get())};
        const BytesPtr rules{g_bytes_new_static(network_rules.data(), network_rules.size())};
        webkit_user_content_filter_store_save(
            store.get(), "network", rules.get(), nullptr,
            [](GObject *source, GAsyncResult *result, gpointer data) {
                auto &outcome = *static_cast<Compiled *>(data);
                outcome.filter = webkit_user_content_filter_store_save_finish(
                    WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &outcome.error);
                outcome.done = true;
            },
            &compiled);
        // The store compiles on a thread of its own and answers through the default context.
        while (!compiled.done) {
            g_main_context_iteration(nullptr, TRUE);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder.get(), ignored);
    if (const ErrorPtr error{compiled.error}) {
        return std::unexpected("unable to compile the network filter: " +
                               std::string{error->message});
    }
    return ContentFilterPtr{compiled.filter};
}

void keep_offline(WebKitSettings *settings) {
    WebKitFeatureList *features = webkit_settings_get_all_features();
    for (gsize index = 0; index < webkit_feature_list_get_length(features); ++index) {
        WebKitFeature *feature = webkit_feature_list_get(features, index);
        if (std::ranges::find(ahead_of_load, webkit_feature_get_identifier(feature)) !=
            ahead_of_load.end()) {
            webkit_settings_set_feature_enabled(settings, feature, FALSE);
        }
    }
    webkit_feature_list_unref(features);
}

} // namespace deskhost::gtk
