#include "backend/api/answer.h"

#include "backend/api/services.h"

#include <charconv>

namespace backend::api {

int64_t Services::today() const {
  const int64_t local = now() + int64_t(config.day_utc_offset_minutes) * 60;
  return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

http::Response answer(const ordered_json& body, int status) { return {status, body.dump()}; }

http::Response done(std::string_view message) {
  ordered_json j;
  j["status"] = 0;
  j["message"] = message;
  return answer(j);
}

FormOrError read_form(const http::Request& request, std::initializer_list<std::string_view> required) {
  auto form = http::parse_form(request.body);
  if (!form) return http::error_response(400, "the form is malformed");
  for (std::string_view field : required)
    if (form->find(field) == form->end())
      return http::error_response(400, "the form lacks the field " + std::string(field));
  return std::move(*form);
}

JsonOrError read_json_object(const http::Request& request) {
  if (request.body.find_first_not_of(" \t\r\n") == std::string::npos) return nlohmann::json::object();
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
