// URL-encoded form bodies (application/x-www-form-urlencoded).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace backend::http {

using Form = std::map<std::string, std::string, std::less<>>;

// nullopt for a malformed body: a bad %-escape or a field given twice.
std::optional<Form> parse_form(std::string_view body);
std::string url_decode_component(std::string_view in, bool* ok);
std::string url_encode_component(std::string_view in);

}  // namespace backend::http
