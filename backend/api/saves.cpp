// Cloud saves: five sections and the older whole save, stored as opaque text; the latest
// write wins and a section never written reads "0".
#include "backend/api/answer.h"
#include "backend/api/loop_database.h"
#include "backend/api/services.h"

#include <array>
#include <utility>
#include <variant>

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

// The type comes from the client, so it is compared with the table before it reaches the store;
// otherwise a write could create a section that no route reads.
bool known_type(std::string_view type) {
  for (const auto& [path, t] : kSections)
    if (type == t) return true;
  return false;
}

// {"data": {"save_data": text}}, written around the one string without building the document
http::Response section_answer(const std::optional<std::string>& saved) {
  // The literal has no quotes around the value, so json_string has to supply them along with the
  // escaping.
  return {200, R"({"data":{"save_data":)" + json_string(saved ? std::string_view(*saved) : "0") + "}}"};
}

// The ordinary form of the read, which returns its answer directly instead of through a reply.
http::Response read_section(Services& s, int64_t account, const char* type) {
  return section_answer(s.store.save(account, type));
}

// The same read on the connection thread's own database connection.
bool read_section_on_loop(Services& s, int64_t account, const char* type, http::LoopContext& context,
                          http::Reply reply) {
  // The cast is unchecked: the server has to hand these handlers a LoopDatabase as their context.
  auto& db = static_cast<LoopDatabase&>(context);
  return s.store.save(*db.connection, account, type, [reply = std::move(reply)](auto saved) {
    // No value here means there is no result to answer with. Passing nullopt on, rather than the
    // "0" of a section never written, keeps a client from taking it for an empty save.
    if (!saved) return reply(std::nullopt);
    reply(section_answer(*saved));
  });
}

// Owns copies of both texts, because the form they come from is gone once read_write returns.
struct SectionWrite {
  std::string type, data;
};

// The section a write names and its data, or the answer refusing it.
std::variant<http::Response, SectionWrite> read_write(const http::Request& req) {
  auto form = read_form(req, {"save_type", "save_data"});
  if (auto* err = std::get_if<http::Response>(&form)) return *err;
  const auto& f = std::get<http::Form>(form);
  SectionWrite w{f.find("save_type")->second, f.find("save_data")->second};
  // Any of the six types is accepted, the older whole save included.
  if (!known_type(w.type)) return http::error_response(400, "unknown save_type");
  // An empty text is refused, so a blank request cannot replace an existing save.
  if (w.data.empty()) return http::error_response(400, "save_data is empty");
  return w;
}

// Both write handlers go through read_write, so they accept and refuse the same requests. Nothing
// is stored until the type and the data have passed.
http::Response write_section(Services& s, const http::Request& req, int64_t account) {
  auto w = read_write(req);
  if (auto* err = std::get_if<http::Response>(&w)) return *err;
  const auto& write = std::get<SectionWrite>(w);
  s.store.put_save(account, write.type, write.data, s.now());
  return done("saved");
}

// The same write on the connection thread's own database connection; a refused one is
// answered the ordinary way.
bool write_section_on_loop(Services& s, const http::Request& req, int64_t account, http::LoopContext& context,
                           http::Reply reply) {
  auto w = read_write(req);
  const auto* write = std::get_if<SectionWrite>(&w);
  // Returns before reply is moved or called, which leaves the request to the ordinary handler;
  // that one runs read_write again and sends the error.
  if (!write) return false;
  auto& db = static_cast<LoopDatabase&>(context);
  return s.store.put_save(*db.connection, account, write->type, write->data, s.now(),
                          [reply = std::move(reply)](bool saved) {
                            // A write that did not succeed must not be answered as saved, so it is
                            // passed on as no response.
                            if (!saved) return reply(std::nullopt);
                            reply(done("saved"));
                          });
}

}  // namespace

// Each section has its own read path, registered both as an ordinary handler and as one on the
// connection thread. Writes share a single path and name their section in the form. A new section
// thus needs just a row in the table.
void add_save_routes(http::Router& r, Services& s) {
  for (const auto& [path, type] : kSections) {
    // A plain copy, since lambdas cannot capture structured bindings before C++20. It points to a
    // string literal, so it stays valid after the loop.
    const char* t = type;
    r.add(
        "GET", path, true,
        [&s, t](const http::Request&, const http::Caller& c) { return read_section(s, c.account, t); },
        http::Router::Work::Read);
    r.add_on_loop("GET", path, [&s, t](const http::Request&, const http::Caller& c, http::LoopContext& context,
                                       http::Reply reply) {
      return read_section_on_loop(s, c.account, t, context, std::move(reply));
    });
  }
  r.add("POST", "/api/users/save", true,
        [&s](const http::Request& req, const http::Caller& c) { return write_section(s, req, c.account); });
  r.add_on_loop("POST", "/api/users/save",
                [&s](const http::Request& req, const http::Caller& c, http::LoopContext& context, http::Reply reply) {
                  return write_section_on_loop(s, req, c.account, context, std::move(reply));
                });
  // The body only has to be a JSON object; its members are not read. The saves themselves are not
  // touched, only the account's flag is set.
  r.add("POST", "/api/users/update", true, [&s](const http::Request& req, const http::Caller& c) {
    auto body = read_json_object(req);
    if (auto* err = std::get_if<http::Response>(&body)) return *err;
    s.store.set_flag(c.account, store::Flag::IsUpdated);
    return done("moved to sections");
  });
}

}  // namespace backend::api
