// What the PostgreSQL connections share: the store's "?" placeholders numbered, parameters as
// libpq takes them, and rows read from a result.
#pragma once

#include "backend/store/db.h"

#include <libpq-fe.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace backend::store {

// "?" placeholders become $1, $2, ... (the store's SQL has no "?" inside literals).
std::string number_placeholders(std::string_view sql);

// Parameters as text, NULL for a null value; valid while this object lives.
class PgParams {
 public:
  explicit PgParams(std::span<const Value> params);
  int count() const { return int(values_.size()); }
  const char* const* values() const { return values_.data(); }

 private:
  std::vector<std::string> storage_;
  std::vector<const char*> values_;
};

// The rows and the count of changed rows of a successful result.
Result read_rows(PGresult* res);

}  // namespace backend::store
