#include "gtk/gtk_offline.hpp"

#include "gtk/gtk_handles.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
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

// The names WebKit gives the scratch files of a compile in GLib's temporary folder.
constexpr std::array<std::string_view, 2> scratch_prefixes = {"ContentRuleList-", "SerializedNFA-"};

// Names the folder to compile the filter in, for a process started to do only that.
constexpr const char *compile_folder_variable = "DESKHOST_NETWORK_FILTER_FOLDER";

constexpr const char *filter_name = "network";

using FinishFunction = WebKitUserContentFilter *(*)(WebKitUserContentFilterStore *, GAsyncResult *,
                                                    GError **);

struct StoreAnswer {
    FinishFunction finish;
    WebKitUserContentFilter *filter = nullptr;
    GError *error = nullptr;
    bool done = false;
};

void take_answer(GObject *source, GAsyncResult *result, gpointer data) {
    auto &answer = *static_cast<StoreAnswer *>(data);
    answer.filter = answer.finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &answer.error);
    answer.done = true;
}

// The filter that the store in `folder` gives for the request that `ask` starts with
// take_answer as its callback, else the store's error text.
template <class Ask>
std::expected<ContentFilterPtr, std::string> ask_store(const char *folder, FinishFunction finish,
                                                       const Ask &ask) {
    StoreAnswer answer{finish};
    const ObjectPtr<WebKitUserContentFilterStore> store{
        webkit_user_content_filter_store_new(folder)};
    ask(store.get(), answer);
    // The store works on a thread of its own and answers through the default context.
    while (!answer.done) {
        g_main_context_iteration(nullptr, TRUE);
    }
    if (const ErrorPtr error{answer.error}) {
        return std::unexpected(std::string{error->message});
    }
    return ContentFilterPtr{answer.filter};
}

std::expected<ContentFilterPtr, std::string> compile_into(const char *folder) {
    const BytesPtr rules{g_bytes_new_static(network_rules.data(), network_rules.size())};
    return ask_store(folder, webkit_user_content_filter_store_save_finish,
                     [&rules](WebKitUserContentFilterStore *store, StoreAnswer &answer) {
                         webkit_user_content_filter_store_save(store, filter_name, rules.get(),
                                                               nullptr, take_answer, &answer);
                     });
}

std::expected<ContentFilterPtr, std::string> read_from(const char *folder) {
    return ask_store(folder, webkit_user_content_filter_store_load_finish,
                     [](WebKitUserContentFilterStore *store, StoreAnswer &answer) {
                         webkit_user_content_filter_store_load(store, filter_name, nullptr,
                                                               take_answer, &answer);
                     });
}

// The process that compile_in_own_process starts is this program again, whatever the program
// is: told so by its environment, it compiles the filter, reports and ends before the program's
// own start. Starting the program's file anew rather than forking keeps the compile clear of
// this process's threads and of WebKit's state in it. The error text goes to standard output.
[[gnu::constructor]] void compile_when_asked() {
    const char *folder = std::getenv(compile_folder_variable);
    if (folder == nullptr) {
        return;
    }
    const auto compiled = compile_into(folder);
    if (!compiled) {
        std::fputs(compiled.error().c_str(), stdout);
        std::fflush(stdout);
    }
    std::_Exit(compiled ? EXIT_SUCCESS : EXIT_FAILURE);
}

// Compiles the filter into `folder` in a process of its own whose temporary folder `folder` is
// as well, so that every scratch file of the compile stays in it.
std::expected<void, std::string> compile_in_own_process(const char *folder) {
    StrvPtr environment{g_get_environ()};
    environment.reset(g_environ_setenv(environment.release(), "TMPDIR", folder, TRUE));
    environment.reset(
        g_environ_setenv(environment.release(), compile_folder_variable, folder, TRUE));
    // The link names this program's file even when the file has been replaced since it started.
    gchar *arguments[] = {const_cast<gchar *>("/proc/self/exe"), nullptr};
    gchar *output = nullptr;
    gint status = 0;
    GError *failure = nullptr;
    const bool ran = g_spawn_sync(nullptr, arguments, environment.get(), G_SPAWN_DEFAULT, nullptr,
                                  nullptr, &output, nullptr, &status, &failure);
    const GCharPtr report{output};
    if (ran && g_spawn_check_wait_status(status, &failure)) {
        return {};
    }
    const ErrorPtr error{failure};
    if (report != nullptr && *report != '\0') {
        return std::unexpected(std::string{report.get()});
    }
    return std::unexpected(std::string{error->message});
}

// A folder of the filter's own in a place, removed with all in it when this goes.
class FilterFolder {
  public:
    [[nodiscard]] static std::expected<FilterFolder, std::string> create(const std::string &place) {
        GCharPtr path{g_build_filename(place.c_str(), "deskhost-filter-XXXXXX", nullptr)};
        if (g_mkdtemp_full(path.get(), 0700) == nullptr) {
            const int failure = errno;
            // Worded as GLib words a temporary folder that it cannot make.
            const GCharPtr shown{g_filename_display_name(path.get())};
            return std::unexpected("Failed to create file “" + std::string{shown.get()} +
                                   "”: " + g_strerror(failure));
        }
        return FilterFolder{std::move(path)};
    }
    FilterFolder(FilterFolder &&) noexcept = default;
    ~FilterFolder() {
        if (m_path) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path.get(), ignored);
        }
    }

    [[nodiscard]] const char *path() const { return m_path.get(); }

  private:
    explicit FilterFolder(GCharPtr path) : m_path(std::move(path)) {}

    GCharPtr m_path;
};

// The filter compiled in `place` by a process of its own, which leaves the place as it was.
std::expected<ContentFilterPtr, std::string> compile_elsewhere(const std::string &place) {
    const auto folder = FilterFolder::create(place);
    if (!folder) {
        return std::unexpected("unable to make a folder for the network filter: " + folder.error());
    }
    if (auto compiled = compile_in_own_process(folder->path()); !compiled) {
        return std::unexpected("unable to compile the network filter: " + compiled.error());
    }
    auto filter = read_from(folder->path());
    if (!filter) {
        return std::unexpected("unable to compile the network filter: " + filter.error());
    }
    return filter;
}

// WebKit's scratch files of a compile in `place`.
std::set<std::string> scratch_files_in(const std::string &place) {
    std::set<std::string> names;
    std::error_code failure;
    for (const auto &entry : std::filesystem::directory_iterator(place, failure)) {
        const auto name = entry.path().filename().string();
        if (std::ranges::any_of(scratch_prefixes, [&](std::string_view prefix) {
                return name.starts_with(prefix);
            })) {
            names.insert(name);
        }
    }
    return names;
}

// The filter compiled in this process in `place`, GLib's temporary folder. A compile that fails
// leaves the place as it was: its scratch files are removed too.
std::expected<ContentFilterPtr, std::string> compile_here(const std::string &place) {
    const auto folder = FilterFolder::create(place);
    if (!folder) {
        return std::unexpected("unable to make a folder for the network filter: " + folder.error());
    }
    const auto before = scratch_files_in(place);
    auto filter = compile_into(folder->path());
    if (!filter) {
        for (const auto &name : scratch_files_in(place)) {
            if (!before.contains(name)) {
                std::error_code ignored;
                std::filesystem::remove(std::filesystem::path{place} / name, ignored);
            }
        }
        return std::unexpected("unable to compile the network filter: " + filter.error());
    }
    return filter;
}

// Whether a folder of the filter's can be made in `place` and a file written in it. Leaves
// nothing there.
bool takes_files(const std::string &place) {
    const auto folder = FilterFolder::create(place);
    if (!folder) {
        return false;
    }
    const GCharPtr file{g_build_filename(folder->path(), "probe", nullptr)};
    return g_file_set_contents(file.get(), "probe", -1, nullptr);
}

// Where the filter may be compiled, in order: where GLib would put temporary files (TMPDIR, else
// /tmp), the user's runtime folder, /tmp.
std::vector<std::string> temporary_places() {
    std::vector<std::string> places;
    const auto add = [&places](std::string place) {
        if (std::ranges::find(places, place) == places.end()) {
            places.push_back(std::move(place));
        }
    };
    const char *named = g_getenv("TMPDIR");
    add(named != nullptr && *named != '\0' ? named : "/tmp");
    const std::string runtime = g_get_user_runtime_dir();
    if (g_path_is_absolute(runtime.c_str()) && g_file_test(runtime.c_str(), G_FILE_TEST_IS_DIR)) {
        add(runtime);
    }
    add("/tmp");
    return places;
}

} // namespace

void choose_temporary_folder() {
    const auto places = temporary_places();
    const auto usable = std::ranges::find_if(places, takes_files);
    if (usable != places.end() && usable != places.begin()) {
        g_setenv("TMPDIR", usable->c_str(), TRUE);
    }
}

std::expected<ContentFilterPtr, std::string> network_block_filter() {
    // Where the compile's scratch files go; a usual start compiles there, in this process.
    const std::string here = g_get_tmp_dir();
    auto filter = compile_here(here);
    if (filter) {
        return filter;
    }
    for (const auto &place : temporary_places()) {
        if (place == here) {
            continue;
        }
        if (auto compiled = compile_elsewhere(place)) {
            g_setenv("TMPDIR", place.c_str(), TRUE);
            return compiled;
        }
    }
    return filter;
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
