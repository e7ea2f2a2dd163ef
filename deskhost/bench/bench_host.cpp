// One host window of 400 × 340 showing a measurement page, for bench-host.sh. Prints each report
// of the page as a JSON line on standard output and runs until SIGTERM or SIGINT.
//
//   deskhost_bench_host <page query>     e.g. "scene=sphere&fps=30"

#include "deskhost/app.hpp"
#include "deskhost/gtk_backend.hpp"
#include "run_until_signalled.hpp"
#include "support/file_assets.hpp"

#include <iostream>

namespace {

deskhost::Context bench_context(const std::string &query) {
    const std::filesystem::path pages{DESKHOST_BENCH_PAGES};
    deskhost::Context context;
    context.config.product_name = "Tovikin";
    context.config.version = "1.0.0";
    context.config.identifier = "com.example.deskhost-bench";
    deskhost::WindowConfig window;
    window.label = "pet";
    window.title = "host measurement";
    window.url = "bench.html?" + query;
    window.width = 400.0;
    window.height = 340.0;
    window.resizable = false;
    window.decorations = false;
    window.transparent = true;
    window.shadow = false;
    window.always_on_top = true;
    window.skip_taskbar = true;
    context.config.windows = {window};
    context.assets = std::make_shared<deskhost::test_support::FileAssets>(
        std::map<std::string, std::filesystem::path>{
            {"/bench.html", pages / "bench.html"},
            {"/bench.js", pages / "bench.js"},
            {"/three.module.js", std::filesystem::path{DESKHOST_THREE_MODULE}},
        });
    context.csp.directives = {{"default-src", {"'self'"}},
                              {"style-src", {"'self'", "'unsafe-inline'"}}};
    return context;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::cerr << "usage: deskhost_bench_host <page query>\n";
        return 2;
    }
    auto context = bench_context(argv[1]);
    auto backend = deskhost::create_gtk_backend(context);
    if (!backend) {
        std::cerr << backend.error() << '\n';
        return 1;
    }
    return deskhost::bench::run_until_signalled(
        deskhost::Builder{}
            .invoke_handler([](const deskhost::App &, deskhost::Request &request) {
                if (request.command != "report") {
                    return false;
                }
                std::cout << request.args.dump() << std::endl;
                request.responder.resolve(nullptr);
                return true;
            })
            .build(std::move(context), std::move(*backend)));
}
