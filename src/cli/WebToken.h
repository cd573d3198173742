#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelm {

// The status page's token as its file holds it: the first line, without surrounding blanks; 16
// to 256 characters a cookie can carry (letters, digits and -._~+/=). Nothing, after saying
// why in error, when the file cannot be read or holds no such token.
std::optional<std::string> ReadWebToken(const std::string& path, std::string& error);

// Whether the two texts are the same, in a time that does not tell how much of a guess was
// right.
bool SameToken(std::string_view given, std::string_view token);

// The value of the cookie name in a Cookie header ("a=1; pelmlog_token=abc"); empty when none.
std::string CookieValue(std::string_view header, std::string_view name);

}  // namespace pelm
