/*
 * Translates between the store's values and libpq's text format, in both directions. Statements
 * get numbered placeholders, parameters become C strings pointing into storage that PgParams owns,
 * and results come back as rows of null, int64_t or string. The caller of read_rows keeps
 * ownership of the PGresult and clears it.
 */
#include "backend/store/pg_common.h"

namespace backend::store {
namespace {
constexpr unsigned kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23, kBoolOid = 16;
}

std::string number_placeholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  for (char c : sql) {
    if (c == '?') {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

PgParams::PgParams(std::span<const Value> params) {
  storage_.reserve(params.size());  // no reallocation: values_ points into it
  values_.reserve(params.size());
  for (const Value& v : params) {
    if (auto p = std::get_if<int64_t>(&v)) {
      storage_.push_back(std::to_string(*p));
      values_.push_back(storage_.back().c_str());
    } else if (auto s = std::get_if<std::string>(&v)) {
      storage_.push_back(*s);
      values_.push_back(storage_.back().c_str());
    } else {
      storage_.emplace_back();
      values_.push_back(nullptr);
    }
  }
}

Result read_rows(PGresult* res) {
  Result out;
  const char* affected = PQcmdTuples(res);
  // PQcmdTuples gives an empty string for commands without a row count, such as BEGIN, and stoll
  // would throw on it.
  out.changes = affected && *affected ? std::stoll(affected) : 0;
  const int rows = PQntuples(res), cols = PQnfields(res);
  out.rows.reserve(rows);
  for (int r = 0; r < rows; ++r) {
    Row row;
    row.cols.reserve(cols);
    for (int c = 0; c < cols; ++c) {
      if (PQgetisnull(res, r, c)) {
        row.cols.emplace_back(nullptr);
        continue;
      }
      const char* v = PQgetvalue(res, r, c);
      const unsigned type = PQftype(res, c);
      // Values arrive as text, so integers of these widths are parsed into int64_t and a boolean
      // "t" becomes 1; other types stay strings.
      if (type == kInt8Oid || type == kInt4Oid || type == kInt2Oid)
        row.cols.emplace_back(int64_t(std::stoll(v)));
      else if (type == kBoolOid)
        row.cols.emplace_back(int64_t(v[0] == 't'));
      else
        row.cols.emplace_back(std::string(v, PQgetlength(res, r, c)));
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

}  // namespace backend::store
