#pragma once
// The game server's records and their JSON mapping.
//
// A record is a plain struct whose fields carry the server's key names. Its `fields`
// member lists them in declaration order; the reader and writer in records.cpp walk it:
// reading ignores unknown keys, leaves a field whose key is absent (or of another JSON
// type) empty, and leaves an absent nested record present and empty; a number that does
// not fit its field (1e10 for an int) refuses the whole record; writing writes
// every field in declaration order.
//
//   UserResponse_Base r;
//   if (read_record(body, r) == RecordRead::Record) use(r.token);
//   std::string text = write_record(EvenProgress_Base{.amount = 3});  // {"amount":3}
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class RecordRead {
  Record,   // the text was a JSON object and filled the record
  Empty,    // the text was empty: no record at all
  Invalid,  // not JSON, not a JSON object, or a number that does not fit its field
};

// Reads `text` into `out` (reset to empty first).
template <class T>
RecordRead read_record(std::string_view text, T& out);
// The record as compact JSON text, keys in declaration order.
template <class T>
std::string write_record(const T& record);
// The same on JSON values (out is reset first; a non-object or a number that does not fit
// leaves it empty).
template <class T>
void record_from_json(const nlohmann::json& j, T& out);
template <class T>
void record_to_json(const T& record, nlohmann::ordered_json& out);

#define PANTRY_FIELD(name) v(#name, name)

// ---- login and the user record ----

struct Energy_Count {
  int minute10 = 0;
  int minute30 = 0;
  int minute60 = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(minute10); PANTRY_FIELD(minute30); PANTRY_FIELD(minute60); }
};

struct UserData_Base {
  int ananas_count = 0;
  Energy_Count energy_count;
  int is_banned = 0;
  int is_updated = 0;
  bool new_user = false;
  int rupy_count = 0;
  std::string username;
  int reached_in = 0;
  int current_ananas = 0;
  int current_rupy = 0;
  int current_minute10 = 0;
  int current_minute30 = 0;
  int current_minute60 = 0;
  int status = 0;
  bool is_tutorial_done = false;
  int is_valid = 0;
  template <class V> void fields(V& v) {
    PANTRY_FIELD(ananas_count); PANTRY_FIELD(energy_count); PANTRY_FIELD(is_banned); PANTRY_FIELD(is_updated);
    PANTRY_FIELD(new_user); PANTRY_FIELD(rupy_count); PANTRY_FIELD(username); PANTRY_FIELD(reached_in);
    PANTRY_FIELD(current_ananas); PANTRY_FIELD(current_rupy); PANTRY_FIELD(current_minute10);
    PANTRY_FIELD(current_minute30); PANTRY_FIELD(current_minute60); PANTRY_FIELD(status);
    PANTRY_FIELD(is_tutorial_done); PANTRY_FIELD(is_valid);
  }
};

struct UserResponse_Base {
  UserData_Base data;
  std::string message;
  int status = 0;
  std::string token;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); PANTRY_FIELD(message); PANTRY_FIELD(status); PANTRY_FIELD(token); }
};

// Mirrors of the login forms' single fields.
struct UserData {
  std::string google_token;
  template <class V> void fields(V& v) { PANTRY_FIELD(google_token); }
};
struct GuestData {
  std::string guestid;
  template <class V> void fields(V& v) { PANTRY_FIELD(guestid); }
};

// The body of a JSON POST that carries no data: {}.
struct EmptyJson {
  template <class V> void fields(V&) {}
};

// ---- master data ----

struct MasterDataItem_Base {
  std::string id;
  std::string name;
  int price = 0;
  int price_type = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(id); PANTRY_FIELD(name); PANTRY_FIELD(price); PANTRY_FIELD(price_type); }
};

struct MasterDataLot_Base {
  std::string id;
  int lot = 0;
  int price = 0;
  int price_type = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(id); PANTRY_FIELD(lot); PANTRY_FIELD(price); PANTRY_FIELD(price_type); }
};

struct Buyable_Base {
  std::vector<MasterDataLot_Base> Breeding_Lots;
  std::vector<MasterDataLot_Base> Farm_Lots;
  std::vector<MasterDataItem_Base> Fishing_Lures;
  std::vector<MasterDataItem_Base> Houses;
  std::vector<MasterDataItem_Base> Mobs_Parents;
  std::vector<MasterDataItem_Base> Seeds;
  std::vector<MasterDataItem_Base> Tools;  // tool and mining-node upgrade steps
  template <class V> void fields(V& v) {
    PANTRY_FIELD(Breeding_Lots); PANTRY_FIELD(Farm_Lots); PANTRY_FIELD(Fishing_Lures);
    PANTRY_FIELD(Houses); PANTRY_FIELD(Mobs_Parents); PANTRY_FIELD(Seeds); PANTRY_FIELD(Tools);
  }
};

struct Sellable_Base {
  std::vector<MasterDataItem_Base> Cropses;
  std::vector<MasterDataItem_Base> Fishes;
  std::vector<MasterDataItem_Base> Logs;
  std::vector<MasterDataItem_Base> Mobs_Drops;
  std::vector<MasterDataItem_Base> Ores;
  template <class V> void fields(V& v) {
    PANTRY_FIELD(Cropses); PANTRY_FIELD(Fishes); PANTRY_FIELD(Logs); PANTRY_FIELD(Mobs_Drops); PANTRY_FIELD(Ores);
  }
};

struct GameVersion_Base {
  std::string version;
  template <class V> void fields(V& v) { PANTRY_FIELD(version); }
};

struct MasterData_Base {
  Buyable_Base Buyable;
  Sellable_Base Sellable;
  GameVersion_Base game_version;
  template <class V> void fields(V& v) { PANTRY_FIELD(Buyable); PANTRY_FIELD(Sellable); PANTRY_FIELD(game_version); }
};

// ---- cloud saves ----

struct DataPlayerSave {
  std::string save_data;
  template <class V> void fields(V& v) { PANTRY_FIELD(save_data); }
};

struct UserSave_Base {
  DataPlayerSave data;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); }
};

// ---- currencies ----

struct c_UserRupy_Base {
  int current_rupy = 0;
  int status = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(current_rupy); PANTRY_FIELD(status); }
};
struct UserRupy_Base {
  c_UserRupy_Base data;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); }
};

struct c_UserAnans_Base {
  int current_ananas = 0;
  int status = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(current_ananas); PANTRY_FIELD(status); }
};
struct UserAnans_Base {
  c_UserAnans_Base data;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); }
};

struct c_UserBottole10_Base {
  int status = 0;
  int current_minute10 = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(status); PANTRY_FIELD(current_minute10); }
};
struct UserBottole10_Base {
  c_UserBottole10_Base data;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); }
};

struct c_UserBottole30_Base {
  int current_minute30 = 0;
  int status = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(current_minute30); PANTRY_FIELD(status); }
};
struct UserBottole30_Base {
  c_UserBottole30_Base data;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); }
};

struct c_UserBottole60_Base {
  int status = 0;
  int current_minute60 = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(status); PANTRY_FIELD(current_minute60); }
};
struct UserBottole60_Base {
  c_UserBottole60_Base data;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); }
};

struct Validatecurrency1 {
  int ananas_count = 0;
  Energy_Count energy_count;
  int rupy_count = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(ananas_count); PANTRY_FIELD(energy_count); PANTRY_FIELD(rupy_count); }
};
struct Validatecurrency {
  Validatecurrency1 data;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); }
};

// The answer of "api/shop/offer": the balances after the exchange and whether it was made.
struct c_OfferExchange {
  int ananas_count = 0;
  Energy_Count energy_count;
  int rupy_count = 0;
  int status = 0;  // 1 the Rupy was taken and the bottles given; 0 nothing changed
  template <class V> void fields(V& v) {
    PANTRY_FIELD(ananas_count); PANTRY_FIELD(energy_count); PANTRY_FIELD(rupy_count); PANTRY_FIELD(status);
  }
};
struct OfferExchange {
  c_OfferExchange data;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); }
};

struct c_RupyClaim {
  int first_purchase = 0;
  int second_purchase = 0;
  int rate_us = 0;
  int fb_rupy = 0;
  int twitter_rupy = 0;
  int ig_rupy = 0;
  int discord_rupy = 0;
  template <class V> void fields(V& v) {
    PANTRY_FIELD(first_purchase); PANTRY_FIELD(second_purchase); PANTRY_FIELD(rate_us); PANTRY_FIELD(fb_rupy);
    PANTRY_FIELD(twitter_rupy); PANTRY_FIELD(ig_rupy); PANTRY_FIELD(discord_rupy);
  }
};
struct RupyClaim {
  c_RupyClaim data;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); }
};

// ---- events, leaderboard, campaign, daily login, user name ----

struct EventData {
  std::string id;
  std::string name;
  int counter = 0;
  int goal = 0;
  std::string finished_at;
  template <class V> void fields(V& v) {
    PANTRY_FIELD(id); PANTRY_FIELD(name); PANTRY_FIELD(counter); PANTRY_FIELD(goal); PANTRY_FIELD(finished_at);
  }
};
struct EventData_Base {
  EventData data;
  std::string message;
  int status = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); PANTRY_FIELD(message); PANTRY_FIELD(status); }
};

struct EvenProgress_Base {
  int amount = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(amount); }
};

struct UserLeaderboard_Base {
  std::string username;
  int score = 0;
  int rank = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(username); PANTRY_FIELD(score); PANTRY_FIELD(rank); }
};

struct c_LeaderBoardData {
  std::vector<UserLeaderboard_Base> leaderboard;
  template <class V> void fields(V& v) { PANTRY_FIELD(leaderboard); }
};
struct LeaderboardData_Base {
  c_LeaderBoardData data;
  std::string message;
  int status = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); PANTRY_FIELD(message); PANTRY_FIELD(status); }
};

struct c_LeaderboardUserRespone {
  struct c_Data {
    std::vector<UserLeaderboard_Base> user_leaderboard;
    template <class V> void fields(V& v) { PANTRY_FIELD(user_leaderboard); }
  };
  c_Data data;
  std::string message;
  int status = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); PANTRY_FIELD(message); PANTRY_FIELD(status); }
};

struct LeaderboardScoreProgress_Base {
  int score = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(score); }
};

struct LeaderboardClaim_Base {
  struct c_Data {
    bool claimable = false;
    int last_score = 0;
    int rank = 0;
    template <class V> void fields(V& v) { PANTRY_FIELD(claimable); PANTRY_FIELD(last_score); PANTRY_FIELD(rank); }
  };
  c_Data data;
  std::string message;
  int status = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); PANTRY_FIELD(message); PANTRY_FIELD(status); }
};

struct c_DailyLoginData {
  int login_count = 0;
  bool reward_claimed = false;
  int amount = 0;
  int reward = 0;
  template <class V> void fields(V& v) {
    PANTRY_FIELD(login_count); PANTRY_FIELD(reward_claimed); PANTRY_FIELD(amount); PANTRY_FIELD(reward);
  }
};
struct DailyLoginResponse_Base {
  c_DailyLoginData data;
  std::string message;
  int status = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); PANTRY_FIELD(message); PANTRY_FIELD(status); }
};

struct Campaign_Base {
  std::string id;
  std::string name;
  int counter = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(id); PANTRY_FIELD(name); PANTRY_FIELD(counter); }
};
struct Campaign_Status {
  std::vector<int> dl;
  std::vector<int> fb;
  std::vector<int> ig;
  std::vector<int> twt;
  template <class V> void fields(V& v) { PANTRY_FIELD(dl); PANTRY_FIELD(fb); PANTRY_FIELD(ig); PANTRY_FIELD(twt); }
};
struct CampaignResponse_Base {
  std::vector<Campaign_Base> campaigns;
  Campaign_Status user_campaign_status;
  template <class V> void fields(V& v) { PANTRY_FIELD(campaigns); PANTRY_FIELD(user_campaign_status); }
};

struct DataID {
  std::string id;
  template <class V> void fields(V& v) { PANTRY_FIELD(id); }
};
struct DataPlayer {
  DataID data;
  std::string message;
  int status = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); PANTRY_FIELD(message); PANTRY_FIELD(status); }
};

struct UserSetUsername_Base {
  std::string username;
  template <class V> void fields(V& v) { PANTRY_FIELD(username); }
};

struct ErrorInputName {
  int error_code = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(error_code); }
};

// ---- purchases ----

struct ReceiptDataIAP {
  std::string orderId;
  std::string packageName;
  std::string productId;
  std::string purchaseToken;
  int64_t priceAmountMicros = 0;
  std::string priceCurrencyCode;
  std::string orderDate;  // a date-time as the server writes it; not read by the client
  std::string receipt;
  template <class V> void fields(V& v) {
    PANTRY_FIELD(orderId); PANTRY_FIELD(packageName); PANTRY_FIELD(productId); PANTRY_FIELD(purchaseToken);
    PANTRY_FIELD(priceAmountMicros); PANTRY_FIELD(priceCurrencyCode); PANTRY_FIELD(orderDate); PANTRY_FIELD(receipt);
  }
};
struct IAPValidation {
  ReceiptDataIAP data;
  int is_valid = 0;
  template <class V> void fields(V& v) { PANTRY_FIELD(data); PANTRY_FIELD(is_valid); }
};

#undef PANTRY_FIELD

}  // namespace game
