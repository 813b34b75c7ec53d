// URL-encoded form bodies (application/x-www-form-urlencoded).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace backend::http {

using Form = std::map<std::string, std::string, std::less<>>;

// nullopt for a malformed body: a bad %-escape, a field given twice, or a name or value that is
// not text (invalid UTF-8 or a NUL byte).
std::optional<Form> parse_form(std::string_view body);
// Well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF) without NUL.
bool is_text(std::string_view s);
std::string url_decode_component(std::string_view in, bool* ok);
std::string url_encode_component(std::string_view in);

}  // namespace backend::http
