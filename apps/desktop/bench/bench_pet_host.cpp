// The pet window as the program opens it (its window settings, embedded page and content security
// policy), for bench-pet.sh. It answers the page's start-up commands as a program whose user has
// agreed to key highlighting. With "typing" it plays 10 keystrokes a second through the events the
// program sends for each key: `props:state` with the key held and `tap:left` or `tap:right`, then
// `props:state` without the key 60 ms later. A probe added to the page reports the frames it drew;
// each report is printed as a JSON line on standard output. Runs until SIGTERM or SIGINT.
//
//   tovikin_bench_pet_host idle|typing

#include "main.hpp"
#include "run_until_signalled.hpp"
#include "settings/preferences_json.hpp"
#include "support/file_assets.hpp"

#include <deskhost/app.hpp>
#include <deskhost/gtk_backend.hpp>
#include <glib.h>

#include <array>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view probe_key = "/pet-probe.js";
constexpr guint keystroke_every_ms = 100;
constexpr guint key_held_ms = 60;

// Counts the animation frames that drew (three.js clears the surface once per drawn frame) and
// reports the first one and then, every five seconds, the frames drawn per second.
constexpr std::string_view probe_script = R"((() => {
  const report = (payload) => window.__TOVIKIN_BRIDGE__.invoke("report", payload);
  let drawn = 0;
  let total = 0;
  let since = 0;
  for (const context of [WebGLRenderingContext, WebGL2RenderingContext]) {
    const clear = context.prototype.clear;
    context.prototype.clear = function (mask) {
      drawn += 1;
      total += 1;
      if (total === 1) {
        since = performance.now();
        report({ kind: "ready" });
      }
      return clear.call(this, mask);
    };
  }
  setInterval(() => {
    const now = performance.now();
    if (total === 0) return;
    report({ kind: "fps", value: (drawn * 1000) / (now - since) });
    drawn = 0;
    since = now;
  }, 5000);
})();
)";

// Serves the program's page with the probe loaded ahead of the page's own script.
class ProbedAssets final : public deskhost::AssetProvider {
  public:
    explicit ProbedAssets(std::shared_ptr<const deskhost::AssetProvider> page)
        : m_page(std::move(page)) {}

    [[nodiscard]] std::vector<std::string> keys() const override {
        auto keys = m_page->keys();
        keys.emplace_back(probe_key);
        return keys;
    }

    [[nodiscard]] std::expected<deskhost::Asset, std::string>
    get(std::string_view key) const override {
        if (key == probe_key) {
            return deskhost::Asset{{probe_script.begin(), probe_script.end()}, "text/javascript"};
        }
        auto asset = m_page->get(key);
        if (!asset || key != "/index.html") {
            return asset;
        }
        std::string html(asset->bytes.begin(), asset->bytes.end());
        const auto head = html.find("<script");
        if (head == std::string::npos) {
            return std::unexpected("the page has no script to put the probe before");
        }
        html.insert(head, "<script src=\"" + std::string{probe_key} + "\"></script>\n    ");
        asset->bytes.assign(html.begin(), html.end());
        return asset;
    }

  private:
    std::shared_ptr<const deskhost::AssetProvider> m_page;
};

nlohmann::json preferences_view() {
    tovikin::settings::Preferences preferences;
    preferences.highlight_consent = true;
    preferences.notice_seen = true;
    return {{"preferences", nlohmann::json::parse(tovikin::settings::write_compact(preferences))},
            {"shortcutAvailable", true}};
}

// Keys of both halves in turn, as a person typing would strike them.
struct Stroke {
    std::string_view key;
    std::string_view event;
    std::string_view side;
};
constexpr std::array<Stroke, 8> strokes{{
    {"KeyA", "tap:left", "Left"},
    {"KeyJ", "tap:right", "Right"},
    {"KeyS", "tap:left", "Left"},
    {"KeyK", "tap:right", "Right"},
    {"KeyD", "tap:left", "Left"},
    {"KeyL", "tap:right", "Right"},
    {"KeyF", "tap:left", "Left"},
    {"Semicolon", "tap:right", "Right"},
}};

nlohmann::json held(std::string_view key) {
    auto keys = nlohmann::json::array();
    if (!key.empty()) {
        keys.push_back(key);
    }
    return {{"keys", keys}, {"buttons", nlohmann::json::array()}, {"secure", false}};
}

struct Typist {
    std::optional<deskhost::App> app;
    std::size_t next = 0;
};

gboolean release_key(gpointer data) {
    auto *typist = static_cast<Typist *>(data);
    (void)typist->app->emit_to("pet", "props:state", held(""));
    return G_SOURCE_REMOVE;
}

gboolean strike_key(gpointer data) {
    auto *typist = static_cast<Typist *>(data);
    const auto &stroke = strokes.at(typist->next++ % strokes.size());
    (void)typist->app->emit_to("pet", "props:state", held(stroke.key));
    (void)typist->app->emit_to("pet", stroke.event, stroke.side);
    g_timeout_add(key_held_ms, release_key, typist);
    return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char **argv) {
    const std::string_view mode = argc >= 2 ? argv[1] : "";
    if ((mode != "idle" && mode != "typing") || argc > 4) {
        std::cerr << "usage: tovikin_bench_pet_host idle|typing [page folder [query]]\n";
        return 2;
    }
    auto context = tovikin::main::inner();
    if (!context) {
        std::cerr << context.error() << '\n';
        return 1;
    }
    // The program shows the window once it has placed it; here it is shown at once.
    context->config.windows.at(0).visible = true;
    if (argc >= 3) {
        std::map<std::string, std::filesystem::path> files;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(argv[2])) {
            if (entry.is_regular_file()) {
                files.emplace("/" + entry.path().lexically_relative(argv[2]).string(),
                              entry.path());
            }
        }
        context->assets = std::make_shared<deskhost::test_support::FileAssets>(std::move(files));
    }
    if (argc == 4) {
        context->config.windows.at(0).url += std::string{"?"} + argv[3];
    }
    context->assets = std::make_shared<ProbedAssets>(context->assets);
    auto backend = deskhost::create_gtk_backend(*context);
    if (!backend) {
        std::cerr << backend.error() << '\n';
        return 1;
    }
    auto typist = std::make_unique<Typist>();
    const bool typing = mode == "typing";
    return deskhost::bench::run_until_signalled(
        deskhost::Builder{}
            .invoke_handler([&](const deskhost::App &app, deskhost::Request &request) {
                if (request.command == "report") {
                    std::cout << request.args.dump() << std::endl;
                    if (typing && !typist->app && request.args.value("kind", "") == "ready") {
                        typist->app = app;
                        g_timeout_add(keystroke_every_ms, strike_key, typist.get());
                    }
                    request.responder.resolve(nullptr);
                } else if (request.command == "get_preferences") {
                    request.responder.resolve(preferences_view());
                } else if (request.command == "start_input") {
                    request.responder.resolve("listening");
                } else {
                    request.responder.resolve(nullptr);
                }
                return true;
            })
            .build(std::move(*context), std::move(*backend)));
}
