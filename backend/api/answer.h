// Reading requests and writing answers for the endpoint groups (JSON in .cpp files only).
#pragma once

#include "backend/http/form.h"
#include "backend/http/router.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace backend::api {

using nlohmann::ordered_json;

http::Response answer(const ordered_json& body, int status = 200);
// A text as a JSON string value (quoted and escaped; bytes that are not UTF-8 replaced).
std::string json_string(std::string_view text);
// {"status": 0, "message": text}: the answer of the writes whose answer the client does not read.
http::Response done(std::string_view message);

// A form with the named fields present, or the 400 answer that names what is wrong.
using FormOrError = std::variant<http::Form, http::Response>;
FormOrError read_form(const http::Request& request, std::initializer_list<std::string_view> required);

// A JSON object body; an empty body reads as {}.
using JsonOrError = std::variant<nlohmann::json, http::Response>;
JsonOrError read_json_object(const http::Request& request);

// A decimal whole number in [min, max], or nullopt.
std::optional<int64_t> parse_amount(std::string_view text, int64_t min, int64_t max);

// {"data": {...}, "message": "", "status": 0}: the wrapper most reads answer with.
ordered_json wrapped(ordered_json data);

}  // namespace backend::api
