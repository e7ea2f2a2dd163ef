#include "deskhost/context.hpp"

#include <algorithm>
#include <charconv>

namespace deskhost {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

std::expected<std::uint64_t, std::string> parse_number(std::string_view part,
                                                       std::string_view what) {
    if (part.empty() || !std::ranges::all_of(part, is_digit)) {
        return std::unexpected(std::string(what) + " is not a number");
    }
    if (part.size() > 1 && part.front() == '0') {
        return std::unexpected(std::string(what) + " has a leading zero");
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc{} || end != part.data() + part.size()) {
        return std::unexpected(std::string(what) + " is too large");
    }
    return value;
}

// Dot-separated identifiers of [0-9A-Za-z-]; pre-release numbers may not start with a zero.
std::expected<void, std::string> check_identifiers(std::string_view text, std::string_view what,
                                                   bool numbers_without_leading_zero) {
    for (const auto identifier : split(text, '.')) {
        if (identifier.empty()) {
            return std::unexpected(std::string(what) + " has an empty identifier");
        }
        if (!std::ranges::all_of(identifier, is_identifier_char)) {
            return std::unexpected(std::string(what) + " has an invalid character");
        }
        if (numbers_without_leading_zero && identifier.size() > 1 && identifier.front() == '0' &&
            std::ranges::all_of(identifier, is_digit)) {
            return std::unexpected(std::string(what) + " has a number with a leading zero");
        }
    }
    return {};
}

// Window label patterns: "*" stands for any run of characters, "?" for exactly one.
bool matches(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

std::expected<SemanticVersion, std::string> SemanticVersion::parse(std::string_view text) {
    const auto fail = [text](const std::string &reason) {
        return std::unexpected("invalid version \"" + std::string(text) + "\": " + reason);
    };
    SemanticVersion version;
    std::string_view rest = text;
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        version.build = rest.substr(plus + 1);
        rest = rest.substr(0, plus);
        if (auto checked = check_identifiers(version.build, "build metadata", false); !checked) {
            return fail(checked.error());
        }
    }
    if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
        version.pre_release = rest.substr(dash + 1);
        rest = rest.substr(0, dash);
        if (auto checked = check_identifiers(version.pre_release, "pre-release", true); !checked) {
            return fail(checked.error());
        }
    }
    const auto core = split(rest, '.');
    if (core.size() != 3) {
        return fail("expected major.minor.patch");
    }
    const auto major = parse_number(core[0], "major");
    const auto minor = parse_number(core[1], "minor");
    const auto patch = parse_number(core[2], "patch");
    for (const auto *number : {&major, &minor, &patch}) {
        if (!*number) {
            return fail(number->error());
        }
    }
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

std::string SemanticVersion::to_string() const {
    auto text = std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
    if (!pre_release.empty()) {
        text += '-' + pre_release;
    }
    if (!build.empty()) {
        text += '+' + build;
    }
    return text;
}

std::string ContentSecurityPolicy::header_value(bool entry_page) const {
    std::vector<std::string> digests = script_digests;
    if (entry_page) {
        digests.insert(digests.end(), entry_page_digests.begin(), entry_page_digests.end());
    }
    std::vector<CspDirective> completed = directives;
    if (!digests.empty()) {
        auto script_src = std::ranges::find(completed, "script-src", &CspDirective::name);
        if (script_src == completed.end()) {
            completed.push_back({"script-src", {"'self'"}});
            script_src = std::prev(completed.end());
        }
        for (auto &digest : digests) {
            if (std::ranges::find(script_src->sources, digest) == script_src->sources.end()) {
                script_src->sources.push_back(std::move(digest));
            }
        }
    }
    std::string value;
    for (const auto &directive : completed) {
        if (!value.empty()) {
            value += "; ";
        }
        value += directive.name;
        for (const auto &source : directive.sources) {
            value += ' ';
            value += source;
        }
    }
    return value;
}

bool AccessList::allows(std::string_view operation, std::string_view window_label,
                        bool local_page) const {
    return std::ranges::any_of(rules, [&](const AccessRule &rule) {
        return rule.operation == operation && (local_page || !rule.local_pages_only) &&
               std::ranges::any_of(rule.windows, [&](const std::string &pattern) {
                   return matches(pattern, window_label);
               });
    });
}

} // namespace deskhost
