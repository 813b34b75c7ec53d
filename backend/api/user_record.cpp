/*
 * Turns a stored account into the JSON record clients receive. The balances appear twice, as
 * counts and as current_ fields, and both come from the same account value so that they agree.
 * is_valid is the caller's verdict, not something stored, while reached_in and status are fixed at
 * 0.
 */
#include "backend/api/user_record.h"

namespace backend::api {

ordered_json user_record(const store::Account& a, int64_t is_valid) {
  ordered_json energy;
  energy["minute10"] = a.minute10;
  energy["minute30"] = a.minute30;
  energy["minute60"] = a.minute60;
  ordered_json d;
  d["ananas_count"] = a.ananas;
  d["energy_count"] = energy;
  d["is_banned"] = a.is_banned;
  d["is_updated"] = a.is_updated;
  d["new_user"] = a.new_user;
  d["rupy_count"] = a.rupy;
  d["username"] = a.username;
  d["reached_in"] = 0;
  d["current_ananas"] = a.ananas;
  d["current_rupy"] = a.rupy;
  d["current_minute10"] = a.minute10;
  d["current_minute30"] = a.minute30;
  d["current_minute60"] = a.minute60;
  d["status"] = 0;
  d["is_tutorial_done"] = a.is_tutorial_done != 0;
  d["is_valid"] = is_valid;
  return d;
}

}  // namespace backend::api
