// The reference picture of the pet's look, for the program's picture test: the pet window as the
// program opens it (its window settings and content security policy) at the size that `scale`
// gives, showing the reference page of the folder given (the scene drawn the way the pet is meant
// to look, with a clock that stands still) in `coat`. Runs until it is killed.
//
//   tovikin_look_reference_host PAGE-FOLDER COAT SCALE

#include "main.hpp"
#include "support/file_assets.hpp"

#include <deskhost/app.hpp>
#include <deskhost/gtk_backend.hpp>

#include <charconv>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

int main(int argc, char **argv) {
    double scale = 0.0;
    const std::string_view scale_text = argc == 4 ? argv[3] : "";
    if (argc != 4 ||
        std::from_chars(scale_text.begin(), scale_text.end(), scale).ec != std::errc{} ||
        scale <= 0.0) {
        std::cerr << "usage: tovikin_look_reference_host PAGE-FOLDER COAT SCALE\n";
        return 2;
    }
    auto context = tovikin::main::inner();
    if (!context) {
        std::cerr << context.error() << '\n';
        return 1;
    }
    auto &window = context->config.windows.at(0);
    // The program shows its window once it has placed and sized it; here that is done at once.
    window.visible = true;
    window.width *= scale;
    window.height *= scale;
    window.url += std::string{"?coat="} + argv[2];
    context->assets = std::make_shared<deskhost::test_support::FileAssets>(
        deskhost::test_support::FileAssets::of_folder(argv[1]));
    auto backend = deskhost::create_gtk_backend(*context);
    if (!backend) {
        std::cerr << backend.error() << '\n';
        return 1;
    }
    auto application = deskhost::Builder{}
                           .invoke_handler([](const deskhost::App &, deskhost::Request &request) {
                               request.responder.resolve(nullptr);
                               return true;
                           })
                           .build(std::move(*context), std::move(*backend));
    if (!application) {
        std::cerr << application.error() << '\n';
        return 1;
    }
    return application->run();
}
