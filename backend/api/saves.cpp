// Cloud saves: five sections and the older whole save, stored as opaque text; the latest
// write wins and a section never written reads "0".
#include "backend/api/answer.h"
#include "backend/api/services.h"

#include <array>
#include <utility>

namespace backend::api {
namespace {

// (read path, save_type)
constexpr std::array<std::pair<const char*, const char*>, 6> kSections = {{
    {"/api/users/save/farming", "save_farming"},
    {"/api/users/save/breeding", "save_breeding"},
    {"/api/users/save/progress", "save_progress"},
    {"/api/users/save/market", "save_market"},
    {"/api/users/save/extra", "save_extra"},
    {"/api/users/save", "save_data"},
}};

bool known_type(std::string_view type) {
  for (const auto& [path, t] : kSections)
    if (type == t) return true;
  return false;
}

http::Response read_section(Services& s, int64_t account, const char* type) {
  ordered_json data;
  data["save_data"] = s.store.save(account, type).value_or("0");
  ordered_json j;
  j["data"] = std::move(data);
  return answer(j);
}

http::Response write_section(Services& s, const http::Request& req, int64_t account) {
  auto form = read_form(req, {"save_type", "save_data"});
  if (auto* err = std::get_if<http::Response>(&form)) return *err;
  const auto& f = std::get<http::Form>(form);
  const std::string& type = f.find("save_type")->second;
  const std::string& data = f.find("save_data")->second;
  if (!known_type(type)) return http::error_response(400, "unknown save_type");
  if (data.empty()) return http::error_response(400, "save_data is empty");
  s.store.put_save(account, type, data, s.now());
  return done("saved");
}

}  // namespace

void add_save_routes(http::Router& r, Services& s) {
  for (const auto& [path, type] : kSections) {
    const char* t = type;
    r.add(
        "GET", path, true,
        [&s, t](const http::Request&, const http::Caller& c) { return read_section(s, c.account, t); },
        http::Router::Work::Read);
  }
  r.add("POST", "/api/users/save", true,
        [&s](const http::Request& req, const http::Caller& c) { return write_section(s, req, c.account); });
  r.add("POST", "/api/users/update", true, [&s](const http::Request& req, const http::Caller& c) {
    auto body = read_json_object(req);
    if (auto* err = std::get_if<http::Response>(&body)) return *err;
    s.store.set_flag(c.account, store::Flag::IsUpdated);
    return done("moved to sections");
  });
}

}  // namespace backend::api
