/*
 * Converts between the game server's JSON and the record structs, driven by each struct's `fields`
 * member. Reader and Writer are the visitors passed to `fields`; they call read_value or
 * write_value for each field, which recurse into nested records and vectors. The public functions
 * wrap this: reading resets the record before filling it and again if a number does not fit, so
 * callers never see a half-read one. The instantiations at the end make the templates available to
 * other source files.
 */
#include "game/server/records.h"

#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/content/json_number.h"

namespace game {

namespace {

// Reading returns false when a number does not fit its field (1e10 for an int): the
// record is then refused as a whole rather than read with a wrapped or undefined value.
template <class J, class T>
bool read_value(const J& j, T& out);

template <class J>
struct Reader {
  const J& j;
  // Stays false once a field fails, though the remaining fields are still visited; the outermost
  // caller then discards the record.
  bool fits = true;
  template <class F>
  void operator()(const char* key, F& field) {
    auto it = j.find(key);
    if (it != j.end() && !read_value(*it, field)) fits = false;
  }
};

// False means only that a number did not fit; a value of another JSON type is skipped and counts
// as success. The order of the branches matters: bool is also arithmetic, and std::string also has
// value_type and push_back, so each must be tested before the wider case.
template <class J, class T>
bool read_value(const J& j, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (j.is_boolean()) out = j.template get<bool>();
    else if (j.is_number()) out = j.template get<double>() != 0;
  } else if constexpr (std::is_arithmetic_v<T>) {
    if (j.is_number()) return engine::json_number(j, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_string()) out = j.template get<std::string>();
  } else if constexpr (requires { typename T::value_type; out.push_back(typename T::value_type{}); }) {
    if (!j.is_array()) return true;
    // An element of the wrong type still takes its place with an empty value: [1,"x",3] read into
    // ints gives 1, 0, 3. One number that does not fit stops the loop and refuses the whole
    // record.
    for (const auto& e : j) {
      typename T::value_type v{};
      if (!read_value(e, v)) return false;
      out.push_back(std::move(v));
    }
  } else {
    if (!j.is_object()) return true;
    Reader<J> r{j};
    out.fields(r);
    return r.fits;
  }
  return true;
}

template <class T>
void write_value(const T& in, nlohmann::ordered_json& out);

struct Writer {
  nlohmann::ordered_json& j;
  template <class F>
  void operator()(const char* key, F& field) {
    // j[key] creates the entry, and ordered_json keeps insertion order, which gives the
    // declaration order in the output.
    write_value(field, j[key]);
  }
};

template <class T>
void write_value(const T& in, nlohmann::ordered_json& out) {
  if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    out = in;
  } else if constexpr (requires { typename T::value_type; in.begin(); }) {
    // Set before the loop so that an empty vector is written as [] and not null. The object branch
    // does the same, which makes EmptyJson come out as {}.
    out = nlohmann::ordered_json::array();
    for (const auto& e : in) {
      nlohmann::ordered_json v;
      write_value(e, v);
      out.push_back(std::move(v));
    }
  } else {
    out = nlohmann::ordered_json::object();
    Writer w{out};
    // `fields` is non-const because Reader fills through it; Writer only reads, so dropping const
    // here changes nothing in the record.
    const_cast<T&>(in).fields(w);
  }
}

}  // namespace

template <class T>
void record_from_json(const nlohmann::json& j, T& out) {
  // Needed because absent keys leave fields untouched and vectors are appended to: old contents
  // would mix with the new.
  out = T{};
  if (!read_value(j, out)) out = T{};
}

template <class T>
void record_to_json(const T& record, nlohmann::ordered_json& out) {
  write_value(record, out);
}

template <class T>
RecordRead read_record(std::string_view text, T& out) {
  out = T{};
  if (text.empty()) return RecordRead::Empty;
  // The last argument turns exceptions off, so malformed text yields a discarded value, tested on
  // the next line.
  auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return RecordRead::Invalid;
  if (!read_value(j, out)) {
    out = T{};
    return RecordRead::Invalid;
  }
  return RecordRead::Record;
}

template <class T>
std::string write_record(const T& record) {
  nlohmann::ordered_json j;
  write_value(record, j);
  // Text that is not UTF-8 goes out with replacement characters rather than aborting.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The template bodies are visible only here, so a record type that another source file reads or
// writes directly needs its own line below, or linking fails. Types used only as fields, such as
// c_RupyClaim, are covered by the record that holds them.
#define PANTRY_RECORD(T)                                                           \
  template void record_from_json<T>(const nlohmann::json&, T&);                    \
  template void record_to_json<T>(const T&, nlohmann::ordered_json&);              \
  template RecordRead read_record<T>(std::string_view, T&);                        \
  template std::string write_record<T>(const T&);

PANTRY_RECORD(Energy_Count)
PANTRY_RECORD(UserData_Base)
PANTRY_RECORD(UserResponse_Base)
PANTRY_RECORD(UserData)
PANTRY_RECORD(GuestData)
PANTRY_RECORD(EmptyJson)
PANTRY_RECORD(MasterDataItem_Base)
PANTRY_RECORD(MasterDataLot_Base)
PANTRY_RECORD(Buyable_Base)
PANTRY_RECORD(Sellable_Base)
PANTRY_RECORD(GameVersion_Base)
PANTRY_RECORD(MasterData_Base)
PANTRY_RECORD(DataPlayerSave)
PANTRY_RECORD(UserSave_Base)
PANTRY_RECORD(UserRupy_Base)
PANTRY_RECORD(UserAnans_Base)
PANTRY_RECORD(UserBottole10_Base)
PANTRY_RECORD(UserBottole30_Base)
PANTRY_RECORD(UserBottole60_Base)
PANTRY_RECORD(Validatecurrency)
PANTRY_RECORD(OfferExchange)
PANTRY_RECORD(RupyClaim)
PANTRY_RECORD(EventData)
PANTRY_RECORD(EventData_Base)
PANTRY_RECORD(EvenProgress_Base)
PANTRY_RECORD(UserLeaderboard_Base)
PANTRY_RECORD(LeaderboardData_Base)
PANTRY_RECORD(c_LeaderboardUserRespone)
PANTRY_RECORD(LeaderboardScoreProgress_Base)
PANTRY_RECORD(LeaderboardClaim_Base)
PANTRY_RECORD(DailyLoginResponse_Base)
PANTRY_RECORD(Campaign_Base)
PANTRY_RECORD(CampaignResponse_Base)
PANTRY_RECORD(DataPlayer)
PANTRY_RECORD(UserSetUsername_Base)
PANTRY_RECORD(ErrorInputName)
PANTRY_RECORD(ReceiptDataIAP)
PANTRY_RECORD(IAPValidation)

#undef PANTRY_RECORD

}  // namespace game
