#include "gtk/gtk_scheme.hpp"

#include "gtk/gtk_handles.hpp"

#include <algorithm>
#include <cctype>

namespace deskhost::gtk {
namespace {

constexpr std::string_view entry_page_key = "/index.html";

struct SchemeSource {
    std::shared_ptr<const AssetProvider> assets;
    ContentSecurityPolicy csp;
};

void finish_not_found(WebKitURISchemeRequest *request, const std::string &key) {
    const ErrorPtr error{g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no asset %s", key.c_str())};
    webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve_asset(WebKitURISchemeRequest *request, gpointer data) {
    const auto &source = *static_cast<const SchemeSource *>(data);
    const char *path = webkit_uri_scheme_request_get_path(request);
    std::string key = path == nullptr || *path == '\0' || std::string_view{path} == "/"
                          ? std::string{entry_page_key}
                          : std::string{path};
    auto asset = source.assets->get(key);
    if (!asset) {
        finish_not_found(request, key);
        return;
    }
    const auto size = static_cast<gint64>(asset->bytes.size());
    const BytesPtr bytes{g_bytes_new(asset->bytes.data(), asset->bytes.size())};
    ObjectPtr<GInputStream> stream{g_memory_input_stream_new_from_bytes(bytes.get())};
    ObjectPtr<WebKitURISchemeResponse> response{webkit_uri_scheme_response_new(stream.get(), size)};
    webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), asset->mime_type.c_str());
    SoupMessageHeaders *headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    const auto policy = source.csp.header_value(key == entry_page_key);
    if (!policy.empty()) {
        soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void destroy_source(gpointer data) {
    std::unique_ptr<SchemeSource>{static_cast<SchemeSource *>(data)};
}

} // namespace

std::expected<std::string, std::string> scheme_for(std::string_view product_name) {
    std::string scheme;
    for (const char c : product_name) {
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const auto valid = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    };
    if (scheme.empty() || scheme.front() < 'a' || scheme.front() > 'z' ||
        !std::ranges::all_of(scheme, valid)) {
        return std::unexpected("the product name \"" + std::string{product_name} +
                               "\" gives no URI scheme");
    }
    return scheme;
}

std::string page_address(std::string_view scheme, std::string_view url) {
    if (url.find("://") != std::string_view::npos) {
        return std::string{url};
    }
    while (url.starts_with('/')) {
        url.remove_prefix(1);
    }
    return std::string{scheme} + "://localhost/" + std::string{url};
}

bool is_same_document(std::string_view page, std::string_view address) {
    const auto document = [](std::string_view text) {
        return text.substr(0, text.find_first_of("?#"));
    };
    return document(page) == document(address);
}

bool is_local_address(std::string_view scheme, std::string_view address) {
    const auto prefix = std::string{scheme} + "://localhost/";
    return address.starts_with(prefix);
}

std::string local_address_pattern(std::string_view scheme) {
    return std::string{scheme} + "://localhost/*";
}

void register_asset_scheme(WebKitWebContext *context, const std::string &scheme,
                           std::shared_ptr<const AssetProvider> assets, ContentSecurityPolicy csp) {
    auto source = std::make_unique<SchemeSource>(SchemeSource{std::move(assets), std::move(csp)});
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_asset, source.release(),
                                           destroy_source);
    WebKitSecurityManager *security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

} // namespace deskhost::gtk
