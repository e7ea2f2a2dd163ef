#pragma once
// Serving the embedded assets to web views through the application's own URI scheme
// (<scheme>://localhost/<key>), each response carrying the content security policy as a header.

#include "deskhost/context.hpp"

#include <webkit2/webkit2.h>

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace deskhost::gtk {

// The scheme name for a product: its name in lower case ("Tovikin" → "tovikin"). An error when the
// name gives no valid scheme.
[[nodiscard]] std::expected<std::string, std::string> scheme_for(std::string_view product_name);

// The address of a page of the embedded assets ("index.html?view=settings"), or the address itself
// when it already names a scheme.
[[nodiscard]] std::string page_address(std::string_view scheme, std::string_view url);

// Whether `address` names the document of `page`: the same address up to its query or fragment.
[[nodiscard]] bool is_same_document(std::string_view page, std::string_view address);

// Whether an address is one of the embedded pages.
[[nodiscard]] bool is_local_address(std::string_view scheme, std::string_view address);

// The same set of addresses as a web view's URI pattern ("tovikin://localhost/*").
[[nodiscard]] std::string local_address_pattern(std::string_view scheme);

// Registers the scheme on a web context; the context keeps the assets and the policy. Main thread.
void register_asset_scheme(WebKitWebContext *context, const std::string &scheme,
                           std::shared_ptr<const AssetProvider> assets, ContentSecurityPolicy csp);

} // namespace deskhost::gtk
