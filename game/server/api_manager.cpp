/*
 * Sends the game's requests to the server with the user's token, keeps the answers in members and
 * tells the rest of the game through signals and callbacks. A readable login answer starts
 * everything: it supplies the token, the start-up requests go out, and a routine waits for
 * m_Receive before the game data is set up. Answers arrive after the sending method has returned,
 * so code that needs fresh data must use the callback or signal. Master data also fills the price
 * table that the inventory reads by pointer.
 */
#include "game/server/api_manager.h"

#include <cstdio>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/items/inventory.h"
#include "game/persistence/save_manager.h"
#include "game/world.h"

namespace game {

API_Manager* API_Manager::m_Instance = nullptr;

API_Manager::API_Manager(World& world, Game_Manager& p_Game, Inventory& p_Inventory, Player_Data& p_Player,
                         SaveManager& p_Saves)
    : m_UrlEnviorment(world.settings().api_base_url),
      world_(world),
      game_(p_Game),
      inventory_(p_Inventory),
      player_(p_Player),
      saves_(p_Saves),
      m_Http(std::make_unique<RestAPi_Manager::Scope>(world.engine())),
      m_Routines(world.engine().loop()) {
  m_Instance = this;
  // Until the events answer brings the real end, the event counts as ending at the moment of
  // construction, so no time is left on it.
  m_EventFinishTime = world.engine().clock().now();
  std::string why;
  // An empty address skips the check and logs nothing.
  if (!m_UrlEnviorment.empty() && !engine::net::url_allowed(m_UrlEnviorment, &why))
    engine::log::error("API base URL refused: " + why);
}

// The inventory holds a pointer to this object's price table, so it's unbound before the table
// goes. The routines use this object as well and are stopped before the HTTP scope they may be
// waiting on is released. m_Instance is cleared only if it still points here, so a newer instance
// isn't wiped.
API_Manager::~API_Manager() {
  inventory_.f_BindPrices(nullptr);
  m_Routines.stop_all();
  m_Http.reset();
  if (m_Instance == this) m_Instance = nullptr;
}

RestAPi_Manager::TextCallback API_Manager::f_ErrorLogCallback() {
  return [this](const std::string& e) { f_ErrorLog(e); };
}

// ---- start-up

void API_Manager::f_UpdateUserData(const std::string& p_JSON) {
  UserResponse_Base r;
  // An answer that isn't a full record changes nothing: the earlier user data stays and no request
  // is sent.
  if (read_record(p_JSON, r) != RecordRead::Record) {
    engine::log::warn("login answer is not a user record; start-up does not begin");
    return;
  }
  // Must come before f_Init, because each request there takes its token from m_UserData.
  m_UserData = std::move(r);
  saves_.f_SetAccount(m_UserData.data.username);
  f_Init();
}

// The requests are sent one after another without waiting for answers, so their handlers mustn't
// rely on the order of arrival. The waiting routine starts after they are all out.
void API_Manager::f_Init() {
  f_GetEventData();
  f_GetMasterData();
  f_GetLeaderboard();
  f_GetUserScore();
  f_GetUserDailyLogin();
  f_GetCampaignData();
  f_GetLeaderboardClaim();
  f_GetRupyClaim();
  f_GetSaveFarm();
  f_GetSaveBreeding();
  f_GetSaveProgress();
  f_GetSaveMarket();
  f_GetSaveExtra();
  f_GetCloud();
  f_GetUserID();
  start_up_requested.emit();
  m_Routines.start(f_WaitReceive());
}

// Listeners of start_up_received run before f_InitData, so what they prepare is in place for it.
// Clearing m_Receive at the end makes the next start-up wait for its own answers. If the flag is
// never set, the routine waits until the destructor stops it.
engine::Routine API_Manager::f_WaitReceive() {
  co_await engine::until([this] { return m_Receive; });
  start_up_received.emit();
  game_.f_InitData();
  m_Receive = false;
}

// Gives 0 when the HTTP scope is gone, so it can be asked during teardown.
size_t API_Manager::f_RequestsInFlight() const { return m_Http ? m_Http->http().in_flight() : 0; }

// ---- master data

void API_Manager::f_GetMasterData() {
  RestAPi_Manager::f_GetReq<MasterData_Base>(
      [this](const MasterData_Base& p) {
        // The answer is stored first because f_MoveDataToDictionarry reads m_MasterData and not
        // the parameter.
        m_MasterData = p;
        f_MoveDataToDictionarry();
      },
      f_ErrorLogCallback(), f_Url("api/masterdata"), m_UserData.token);
}

void API_Manager::f_MoveDataToDictionarry() {
  m_Version = m_MasterData.game_version;
  // From the first master-data answer on, items are priced from the server's table.
  inventory_.f_BindPrices(&m_MasterDataDictionarry);
  const auto& b = m_MasterData.Buyable;
  const auto& s = m_MasterData.Sellable;
  // Order matters, since the first entry of an id wins: an id found both as a lot and as an item
  // keeps the lot's price.
  f_InsertLotData(b.Breeding_Lots);
  f_InsertLotData(b.Farm_Lots);
  // The buyable lists stand before the sellable ones, so an id in both keeps its buying price.
  // Listed at 10 under Seeds and at 4 under Cropses, it stays at 10.
  for (const auto* list : {&b.Fishing_Lures, &b.Houses, &b.Mobs_Parents, &b.Seeds, &b.Tools, &s.Cropses, &s.Fishes, &s.Logs,
                           &s.Mobs_Drops, &s.Ores})
    f_InsertNonLotData(*list);
}

// An id that occurs again keeps its first entry: the table holds one entry per id and
// entries are never removed or replaced.
void API_Manager::f_InsertLotData(const std::vector<MasterDataLot_Base>& p_LotData) {
  for (const auto& l : p_LotData) m_MasterDataDictionarry.try_emplace(l.id, c_MasterDataPrice{l.price, l.price_type});
}

// A later master-data answer can add ids but not reprice them: an id entered at 10 stays at 10
// even if the new answer says 12.
void API_Manager::f_InsertNonLotData(const std::vector<MasterDataItem_Base>& p_ItemData) {
  for (const auto& i : p_ItemData)
    m_MasterDataDictionarry.try_emplace(i.id, c_MasterDataPrice{i.price, i.price_type});
}

// ---- failure handlers

engine::net::HttpClient& API_Manager::http() { return m_Http->http(); }

void API_Manager::f_ErrorLog(const std::string& p_Error) {
  engine::log::info(p_Error);
  if (!m_Offline) request_failed.emit();  // offline, the offline marker says it already
}

void API_Manager::f_Validasi(const std::string& p_Error) { engine::log::info(p_Error); }

// The error text is dropped; listeners learn only that the request was refused.
void API_Manager::f_POP(const std::string&) {
  ananas_refused.emit();
}

// ---- events, leaderboard, campaign, daily login, user name

void API_Manager::f_GetEventData() {
  RestAPi_Manager::f_GetReq<EventData_Base>(
      [this](const EventData_Base& p) {
        m_EventDatas = p;
        // A text that can't be parsed gives kMinDateTime, so an event without a readable end
        // counts as long over.
        m_EventFinishTime = parse_event_finish_time(p.data.finished_at);
      },
      f_ErrorLogCallback(), f_Url("api/events"), m_UserData.token);
}

// The progress isn't added up locally: once the PUT is through, the event data is read again, so
// the figures shown are the server's.
void API_Manager::f_PutEventData(int p_Amount) {
  auto task = RestAPi_Manager::f_PutReq(write_record(EvenProgress_Base{p_Amount}), f_ErrorLogCallback(),
                                        f_Url("api/events"), m_UserData.token);
  // The manager and the task are passed as parameters, not captured. A coroutine copies its
  // parameters into its frame, while captures live in the lambda object, which is gone once this
  // statement ends and the routine is still waiting.
  m_Routines.start([](API_Manager* self, RestTask t) -> engine::Routine {
    // Without this wait the GET could overtake the PUT and bring back the old figures.
    co_await t.wait();
    self->f_GetEventData();
  }(this, task));
}

// The callback runs only after a good answer has been stored. On failure only the error handler
// runs, so a caller mustn't count on being called back.
void API_Manager::f_GetLeaderboard(std::function<void()> p_Callback) {
  RestAPi_Manager::f_GetReq<LeaderboardData_Base>(
      [this, p_Callback](const LeaderboardData_Base& p) {
        m_LeaderboardData = p;
        if (p_Callback) p_Callback();
      },
      f_ErrorLogCallback(), f_Url("api/leaderboard"), m_UserData.token);
}

void API_Manager::f_GetUserScore() {
  RestAPi_Manager::f_GetReq<c_LeaderboardUserRespone>(
      [this](const c_LeaderboardUserRespone& p) {
        // A user without a leaderboard entry gets an empty list; the previous entry is then kept,
        // and front() isn't called on an empty list.
        if (!p.data.user_leaderboard.empty()) m_UserLeaderboardData = p.data.user_leaderboard.front();
      },
      f_ErrorLogCallback(), f_Url("api/leaderboard/user"), m_UserData.token);
}

void API_Manager::f_UpdateUserScore(int p_Amount) {
  auto task = RestAPi_Manager::f_PutReq(write_record(LeaderboardScoreProgress_Base{p_Amount}), f_ErrorLogCallback(),
                                        f_Url("api/leaderboard/"), m_UserData.token);
  // Works as in f_PutEventData: parameters instead of captures, and the score is read again only
  // after the PUT has ended.
  m_Routines.start([](API_Manager* self, RestTask t) -> engine::Routine {
    co_await t.wait();
    self->f_GetUserScore();
  }(this, task));
}

void API_Manager::f_GetLeaderboardClaim() {
  RestAPi_Manager::f_GetReq<LeaderboardClaim_Base>(
      [this](const LeaderboardClaim_Base& p) {
        m_ClaimData = p;
        // Emitted after the data is stored, so listeners can read m_ClaimData at once.
        leaderboard_claim_received.emit();
      },
                                                   f_ErrorLogCallback(), f_Url("api/events/reward"),
                                                   m_UserData.token);
}

void API_Manager::f_PostLeaderboardClaim(std::function<void()> p_Claimed, std::function<void()> p_Refused) {
  f_PostClaim("api/events/reward", std::move(p_Claimed), std::move(p_Refused));
}

void API_Manager::f_GetUserDailyLogin() {
  RestAPi_Manager::f_GetReq<DailyLoginResponse_Base>(
      [this](const DailyLoginResponse_Base& p) { m_DailyLoginData = p; }, f_ErrorLogCallback(), f_Url("api/users"),
      m_UserData.token);
}

void API_Manager::f_PostClaimDailyLogin(std::function<void()> p_Claimed, std::function<void()> p_Refused) {
  f_PostClaim("api/users", std::move(p_Claimed), std::move(p_Refused));
}

// Shared by the leaderboard and daily login claims. The request carries an empty JSON body, so the
// path alone tells which reward is meant. An error of whatever cause counts as refused, and either
// callback may be left empty.
void API_Manager::f_PostClaim(const std::string& p_Path, std::function<void()> p_Claimed,
                              std::function<void()> p_Refused) {
  RestAPi_Manager::f_SendPostReq<EmptyJson>(
      EmptyJson{},
      [this, p_Refused](const std::string& e) {
        f_ErrorLog(e);
        if (p_Refused) p_Refused();
      },
      f_Url(p_Path), m_UserData.token,
      [p_Claimed](const EmptyJson&) {
        if (p_Claimed) p_Claimed();
      });
}

void API_Manager::f_GetCampaignData(std::function<void()> p_Callback) {
  RestAPi_Manager::f_GetReq<CampaignResponse_Base>(
      [this, p_Callback](const CampaignResponse_Base& p) {
        m_CampaignData = p;
        if (p_Callback) p_Callback();
      },
      f_ErrorLogCallback(), f_Url("api/campaign"), m_UserData.token);
}

// Unlike the other claims this one names its reward in a form field. Its errors are only logged
// and handed to p_Refused; request_failed isn't emitted.
void API_Manager::f_PostClaimCampaign(const std::string& p_Data, std::function<void()> p_Claimed,
                                      std::function<void()> p_Refused) {
  Form f;
  f.AddField("reward", p_Data);
  RestAPi_Manager::f_SendPostReqWithForm(
      f,
      [p_Refused](const std::string& e) {
        engine::log::info(e);
        if (p_Refused) p_Refused();
      },
      f_Url("api/campaign"), m_UserData.token,
      [p_Claimed](const std::string&) {
        if (p_Claimed) p_Claimed();
      });
}

void API_Manager::f_GetUserID() {
  RestAPi_Manager::f_GetReq<DataPlayer>(
      [this](const DataPlayer& p) {
        m_IdExternal = p;
        user_id_received.emit();
      },
      f_ErrorLogCallback(),
                                        f_Url("api/users/id"), m_UserData.token);
}

void API_Manager::f_UpdateUsername(const std::string& p_Username) {
  m_UserData.data.username = p_Username;
  saves_.f_SetAccount(p_Username);
  RestAPi_Manager::f_PutReqName(
      write_record(UserSetUsername_Base{p_Username}), [this](const std::string& e) { f_ErrorInputName(e); },
      f_Url("api/users/username"), m_UserData.token, [this] { username_accepted.emit(); });
}

// The error text is itself read as a record, because the reason comes as its error_code. Listeners
// get that number, not the text, and can choose their message by it.
void API_Manager::f_ErrorInputName(const std::string& p_Error) {
  read_record(p_Error, m_ErrorName);
  engine::log::info(std::to_string(m_ErrorName.error_code));
  username_refused.emit(m_ErrorName.error_code);
}

// ---- purchases and logs

void API_Manager::f_IapValidation(const std::string& p_package_name, const std::string& p_product_id,
                                  const std::string& p_token, std::function<void()> p_SucessCallback,
                                  std::function<void()> p_Refused, std::function<void()> p_Failed) {
  Form f;
  f.AddField("package_name", p_package_name);
  f.AddField("product_id", p_product_id);
  f.AddField("token", p_token);
  // There are three outcomes. p_Failed means the request brought no verdict, p_Refused means the
  // server answered without confirming, and p_SucessCallback needs a readable record with is_valid
  // equal to 1. Keep the first two apart, since a failed request says nothing about the purchase
  // itself.
  RestAPi_Manager::f_SendPostReqWithForm3(
      f,
      [this, p_Failed](const std::string& e) {
        f_ErrorLog(e);
        if (p_Failed) p_Failed();
      },
      f_Url("api/validateiap"), m_UserData.token,
      [this, p_SucessCallback, p_Refused](const std::string& body) {
        IAPValidation v;
        // An answer without a record is no confirmation.
        if (read_record(body, v) == RecordRead::Record && v.is_valid == 1) {
          if (p_SucessCallback) p_SucessCallback();
          return;
        }
        purchase_refused.emit();
        if (p_Refused) p_Refused();
      },
      nullptr);
}

// p_Answered runs after a failure too, so a caller waiting on it isn't left hanging. In that case
// the counts keep their old values.
void API_Manager::f_GetRewardIap(std::function<void()> p_Answered) {
  RestAPi_Manager::f_GetReq<Validatecurrency>(
      [this, p_Answered](const Validatecurrency& p) {
        // These are whole balances, not gains: with 100 held and 120 in the answer, the count
        // becomes 120, not 220.
        m_UserData.data.rupy_count = p.data.rupy_count;
        m_UserData.data.energy_count = p.data.energy_count;
        if (p_Answered) p_Answered();
      },
      [this, p_Answered](const std::string& e) {
        f_ErrorLog(e);
        if (p_Answered) p_Answered();
      },
      f_Url("api/users/validatecurrency"), m_UserData.token);
}

void API_Manager::f_BuyOffer(const std::string& p_From, int p_Count, std::function<void()> p_SucessCallback,
                             std::function<void()> p_Refused) {
  // Holds its own copy of p_Refused and tests it for empty, so the request callbacks can copy this
  // lambda and use it after f_BuyOffer has returned.
  auto refused = [p_Refused] {
    if (p_Refused) p_Refused();
  };
  // Checked before the form is built, so an offline purchase sends nothing and changes no balance.
  // The caller still gets its refusal, within this very call.
  if (f_Offline()) {
    engine::log::info("not spent while the server is out of reach: offer " + p_From);
    spending_refused_offline.emit();
    return refused();
  }
  Form f;
  f.AddField("from", p_From);
  f.AddField("amount", p_Count);
  RestAPi_Manager::f_SendPostReqWithForm3(
      f,
      [this, refused](const std::string& e) {
        f_ErrorLog(e);
        refused();
      },
      f_Url("api/shop/offer"), m_UserData.token,
      [this, p_SucessCallback, refused](const std::string& body) {
        OfferExchange a;
        // Without a record there are no balances to take over, so the held ones stay.
        if (read_record(body, a) != RecordRead::Record) return refused();
        // The balances are taken over before the status is checked, so a refused exchange also
        // brings the counts in line with the server.
        m_UserData.data.rupy_count = a.data.rupy_count;
        m_UserData.data.energy_count = a.data.energy_count;
        if (a.data.status != 1) return refused();
        if (p_SucessCallback) p_SucessCallback();
      },
      nullptr);
}

// Nothing in the game waits for this report: both outcomes end up in the log, and a failure raises
// no signal.
void API_Manager::f_LogIAP(const std::string& p_Data) {
  Form f;
  f.AddField("type", p_Data);
  RestAPi_Manager::f_SendPostReqWithForm(f, [](const std::string& e) { engine::log::info(e); },
                                         f_Url("api/logger/iap"), m_UserData.token,
                                         [](const std::string&) { engine::log::info("LOG IAP SUCCESS"); });
}

void API_Manager::f_LogBuyHouse(const std::string& p_Data) {
  Form f;
  f.AddField("upgradeto", p_Data);
  RestAPi_Manager::f_SendPostReqWithForm(f, [](const std::string& e) { engine::log::info(e); },
                                         f_Url("api/logger/house"), m_UserData.token,
                                         [](const std::string&) { engine::log::info("LOG House SUCCESS"); });
}

// ---- event end time

engine::DateTime parse_event_finish_time(const std::string& p_Text) {
  // yyyy-MM-dd hh:mm:ss tt zzz, e.g. "2023-05-01 07:30:00 PM +07:00"
  if (p_Text.size() != 29) return kMinDateTime;
  // Takes digits only, so signs and spaces inside a number fail, which a library conversion might
  // let through. With at most four digits per call the int can't overflow.
  auto digits = [&](size_t at, size_t n, int& out) {
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (p_Text[i] < '0' || p_Text[i] > '9') return false;
      out = out * 10 + (p_Text[i] - '0');
    }
    return true;
  };
  auto is = [&](size_t at, char c) { return p_Text[at] == c; };
  int y, mo, d, h, mi, s, oh, om;
  // The length test above makes each fixed position here valid. The chain stops at the first
  // mismatch and may leave later numbers unset, which is harmless because the function then
  // returns without reading them.
  if (!digits(0, 4, y) || !is(4, '-') || !digits(5, 2, mo) || !is(7, '-') || !digits(8, 2, d) || !is(10, ' ') ||
      !digits(11, 2, h) || !is(13, ':') || !digits(14, 2, mi) || !is(16, ':') || !digits(17, 2, s) || !is(19, ' ') ||
      !is(22, ' ') || !digits(24, 2, oh) || !is(26, ':') || !digits(27, 2, om))
    return kMinDateTime;
  const std::string tt = p_Text.substr(20, 2);
  const char sign = p_Text[23];
  if ((tt != "AM" && tt != "PM") || (sign != '+' && sign != '-')) return kMinDateTime;
  // The hour is on a 12-hour clock, so 0 and 13 are refused. Lower bounds for the other numbers
  // aren't needed, as digits can't give a negative value.
  if (h < 1 || h > 12 || mi > 59 || s > 59 || oh > 14 || om > 59) return kMinDateTime;
  const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(mo), std::chrono::day(d)};
  // Catches days the calendar lacks, such as 30 February, which pass the digit checks.
  if (!ymd.ok()) return kMinDateTime;
  // The remainder turns 12 into 0 before the afternoon's 12 hours are added: 12 AM gives 0, 12 PM
  // gives 12 and 07 PM gives 19.
  const int hour24 = (h % 12) + (tt == "PM" ? 12 : 0);
  const auto local = std::chrono::sys_days(ymd) + std::chrono::hours(hour24) + std::chrono::minutes(mi) +
                     std::chrono::seconds(s);
  const auto offset = std::chrono::hours(oh) + std::chrono::minutes(om);
  // The offset tells how far local time is ahead of UTC, so a plus is subtracted and a minus
  // added: 07:30 PM +07:00 is 19:30 local and 12:30 UTC. The date follows by itself, so 02:00 AM
  // +07:00 becomes 19:00 on the day before.
  return std::chrono::time_point_cast<std::chrono::milliseconds>(sign == '+' ? local - offset : local + offset);
}

}  // namespace game
