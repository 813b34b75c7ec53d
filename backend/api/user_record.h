// The account record (UserData_Base) as the login and secret-mission answers carry it.
#pragma once

#include "backend/api/answer.h"
#include "backend/store/store.h"

namespace backend::api {

ordered_json user_record(const store::Account& a, int64_t is_valid);

}  // namespace backend::api
