#include "gtk/gtk_offline.hpp"

#include "gtk/gtk_handles.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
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

constexpr const char *filter_name = "network";

// The compile keeps two scratch files in GLib's temporary folder at once, the compiled filter and
// one of its automata, each under half a kilobyte for these rules; a place takes the compile
// when it takes two files of a page each, the smallest room a file has on a tmpfs or a common
// disk.
constexpr std::size_t scratch_files = 2;
constexpr std::size_t scratch_file_bytes = 4096;

struct StoreAnswer {
    WebKitUserContentFilter *filter = nullptr;
    GError *error = nullptr;
    bool done = false;
};

void take_answer(GObject *source, GAsyncResult *result, gpointer data) {
    auto &answer = *static_cast<StoreAnswer *>(data);
    answer.filter = webkit_user_content_filter_store_save_finish(
        WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &answer.error);
    answer.done = true;
}

// The filter compiled by a store in `folder`, else the store's error text.
std::expected<ContentFilterPtr, std::string> compile_into(const char *folder) {
    const BytesPtr rules{g_bytes_new_static(network_rules.data(), network_rules.size())};
    StoreAnswer answer;
    const ObjectPtr<WebKitUserContentFilterStore> store{
        webkit_user_content_filter_store_new(folder)};
    webkit_user_content_filter_store_save(store.get(), filter_name, rules.get(), nullptr,
                                          take_answer, &answer);
    // The store works on a thread of its own and answers through the default context.
    while (!answer.done) {
        g_main_context_iteration(nullptr, TRUE);
    }
    if (const ErrorPtr error{answer.error}) {
        return std::unexpected(std::string{error->message});
    }
    return ContentFilterPtr{answer.filter};
}

struct FileClose {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

// A folder of this process's own in a place, removed with all in it when this goes: whatever is
// made in it is this process's alone, so removing it touches no file of another program.
class OwnFolder {
  public:
    // Why it cannot be made: the system's error text.
    [[nodiscard]] static std::expected<OwnFolder, std::string> create(const std::string &place) {
        GCharPtr path{g_build_filename(place.c_str(), "deskhost-filter-XXXXXX", nullptr)};
        if (g_mkdtemp_full(path.get(), 0700) == nullptr) {
            return std::unexpected(std::string{g_strerror(errno)});
        }
        return OwnFolder{std::move(path)};
    }
    OwnFolder(OwnFolder &&) noexcept = default;
    ~OwnFolder() {
        if (m_path) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path.get(), ignored);
        }
    }

    [[nodiscard]] const char *path() const { return m_path.get(); }

    // Whether the folder has room for the compile's scratch files: as many files of as many
    // bytes, all open at once. Each is unlinked once open, so that it keeps its room until all
    // are closed, when this returns, and leaves no name behind. The system's error text when it
    // has not.
    [[nodiscard]] std::expected<void, std::string> takes_the_compile() const {
        const std::string data(scratch_file_bytes, 'x');
        std::vector<FilePtr> files;
        for (std::size_t index = 0; index < scratch_files; ++index) {
            const auto path =
                std::filesystem::path{m_path.get()} / ("probe-" + std::to_string(index));
            const auto &file = files.emplace_back(std::fopen(path.c_str(), "wxe"));
            if (!file || ::unlink(path.c_str()) != 0 ||
                std::fwrite(data.data(), 1, data.size(), file.get()) != data.size() ||
                std::fflush(file.get()) != 0) {
                return std::unexpected(std::string{g_strerror(errno)});
            }
        }
        return {};
    }

  private:
    explicit OwnFolder(GCharPtr path) : m_path(std::move(path)) {}

    GCharPtr m_path;
};

// Where the filter may be compiled, in order: where GLib would put temporary files (TMPDIR, else
// /tmp), the user's runtime folder where XDG_RUNTIME_DIR names one (GLib's stand-in for it, the
// cache folder in the home, is no place for temporary files), /tmp.
std::vector<std::string> temporary_places() {
    std::vector<std::string> places;
    const auto add = [&places](std::string place) {
        if (std::ranges::find(places, place) == places.end()) {
            places.push_back(std::move(place));
        }
    };
    const char *named = g_getenv("TMPDIR");
    add(named != nullptr && *named != '\0' ? named : "/tmp");
    if (const char *runtime = g_getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && g_path_is_absolute(runtime) &&
        g_file_test(runtime, G_FILE_TEST_IS_DIR)) {
        add(runtime);
    }
    add("/tmp");
    return places;
}

// Makes `folder` GLib's temporary folder for the rest of this process, so that every scratch
// file of the compile lands in it, and gives the child processes, web and network processes
// alike, `place` as theirs: they never see this process's own folder.
void fix_temporary_folder(const char *folder, const std::string &place) {
    g_setenv("TMPDIR", folder, TRUE);
    (void)g_get_tmp_dir();
    g_setenv("TMPDIR", place.c_str(), TRUE);
}

} // namespace

std::expected<ContentFilterPtr, std::string> network_block_filter() {
    std::string failures;
    const auto note = [&failures](const std::string &place, const std::string &reason) {
        failures += (failures.empty() ? "" : "; ") + place + ": " + reason;
    };
    for (const auto &place : temporary_places()) {
        const auto folder = OwnFolder::create(place);
        if (!folder) {
            note(place, folder.error());
            continue;
        }
        if (const auto taken = folder->takes_the_compile(); !taken) {
            note(place, taken.error());
            continue;
        }
        fix_temporary_folder(folder->path(), place);
        // The folder goes as soon as the filter is compiled, when this returns: nothing in this
        // process asks GLib for its temporary folder after the compile (menus, the settings and
        // guide windows, drags and a web process replaced after a crash leave it alone), and a
        // folder kept until the process ends would stay behind after a crash.
        auto filter = compile_into(folder->path());
        if (filter) {
            return filter;
        }
        // GLib keeps the temporary folder it was given first: no other place can take the
        // compile now.
        note(place, filter.error());
        break;
    }
    return std::unexpected("unable to compile the network filter: " + failures);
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
