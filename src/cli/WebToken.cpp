/*
 * Reads the web token from its file and compares a given token with it in time that does not
 * depend on where they first differ. It also picks one cookie's value out of a Cookie header.
 */
#include "WebToken.h"

#include <algorithm>
#include <cstddef>
#include <fstream>

namespace pelm {

namespace {

constexpr std::size_t kShortest = 16;
constexpr std::size_t kLongest = 256;

bool TokenCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~+/=").find(c) != std::string_view::npos;
}

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::string> ReadWebToken(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // A missing, unreadable or empty file fails here; only the first line is read.
    if (!in || !std::getline(in, line)) {
        error = "cannot read the token file " + path;
        return std::nullopt;
    }
    const std::string_view token = Trimmed(line);
    bool usable = token.size() >= kShortest && token.size() <= kLongest;
    // Any character outside TokenCharacter makes the whole token unusable.
    for (const char c : token) usable = usable && TokenCharacter(c);
    if (!usable) {
        error = "the token file " + path + " must hold one token of " + std::to_string(kShortest) +
                " to " + std::to_string(kLongest) +
                " letters, digits or -._~+/= on its first line (e.g. from \"openssl rand -hex "
                "16\")";
        return std::nullopt;
    }
    return std::string(token);
}

bool SameToken(std::string_view given, std::string_view token) {
    // Every byte of the token is compared whatever the guess, and its length only at the end.
    unsigned char differ = given.size() == token.size() ? 0 : 1;
    for (std::size_t i = 0; i < token.size(); ++i) {
        // A shorter guess is padded with zero bytes so the loop still runs the token's full
        // length.
        const char g = i < given.size() ? given[i] : '\0';
        differ |= static_cast<unsigned char>(g ^ token[i]);
    }
    return differ == 0;
}

std::string CookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        // find returns npos when no semicolon is left, so min makes the last pair run to the end.
        const std::size_t end = std::min(header.find(';'), header.size());
        std::string_view pair = Trimmed(header.substr(0, end));
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
            return std::string(pair.substr(equals + 1));
        }
        // Skips the pair and its semicolon; at the end it empties the header and stops the loop.
        header.remove_prefix(std::min(end + 1, header.size()));
    }
    return {};
}

}  // namespace pelm
