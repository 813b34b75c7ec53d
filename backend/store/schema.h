// Versioned schema migrations, run at start inside one transaction per step.
#pragma once

#include "backend/store/db.h"

namespace backend::store {

// Brings the schema up to the newest version; returns that version.
int migrate(Connection& c);
int current_schema_version(Connection& c);

}  // namespace backend::store
