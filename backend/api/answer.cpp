#include "backend/api/answer.h"

#include "backend/api/services.h"

#include <algorithm>
#include <charconv>

namespace backend::api {

int64_t Services::today() const {
  const int64_t local = now() + int64_t(config.day_utc_offset_minutes) * 60;
  return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

// Text from the database that is not UTF-8 (stored before the edge checked it) is written with
// replacement characters rather than failing the answer.
http::Response answer(const ordered_json& body, int status) {
  return {status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

// Text in plain ASCII (saved sections are JSON text, so nearly always) is escaped here as the JSON
// library escapes it, without its decoding of UTF-8 byte by byte; any other text goes to the library.
std::string json_string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + text.size() / 4 + 2);
  out += '"';
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, plain_from, i - plain_from);
    plain_from = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(text, plain_from, text.size() - plain_from);
  out += '"';
  return out;
}

// The same text as the document {"status": 0, "message": message} dumps, written around the one string.
http::Response done(std::string_view message) {
  return {200, R"({"status":0,"message":)" + json_string(message) + "}"};
}

FormOrError read_form(const http::Request& request, std::initializer_list<std::string_view> required) {
  auto form = http::parse_form(request.body);
  if (!form) return http::error_response(400, "the form is malformed or holds text that is not UTF-8");
  for (std::string_view field : required)
    if (form->find(field) == form->end())
      return http::error_response(400, "the form lacks the field " + std::string(field));
  return std::move(*form);
}

namespace {
// How deeply arrays and objects nest in a JSON text, read without parsing it.
std::size_t nesting(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}
constexpr std::size_t kMaxJsonNesting = 16;
}  // namespace

JsonOrError read_json_object(const http::Request& request) {
  if (request.body.find_first_not_of(" \t\r\n") == std::string::npos) return nlohmann::json::object();
  if (nesting(request.body) > kMaxJsonNesting) return http::error_response(400, "the body nests too deeply");
  auto j = nlohmann::json::parse(request.body, nullptr, false);
  if (j.is_discarded()) return http::error_response(400, "the body is not JSON");
  if (!j.is_object()) return http::error_response(400, "the body is not a JSON object");
  return j;
}

std::optional<int64_t> parse_amount(std::string_view text, int64_t min, int64_t max) {
  int64_t value = 0;
  if (text.empty() || text.size() > 18) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
  return value;
}

ordered_json wrapped(ordered_json data) {
  ordered_json j;
  j["data"] = std::move(data);
  j["message"] = "";
  j["status"] = 0;
  return j;
}

}  // namespace backend::api
