#pragma once
// API_Manager: the game's single client of the game server. It holds the signed-in
// user's record and bearer token, turns every server call into one RestAPi_Manager
// operation and keeps the last answer of every read in a public field (Server_Answers).
// The parts of the game below it reach it through the interfaces it implements: the
// currencies and the shop (Server_Currencies, Store_Server), the saves (Save_Uploads), the
// areas' event scores (Event_Scores), and the events, campaigns and tutorial (Server_Progress).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/device/clock.h"
#include "engine/loop/routine.h"
#include "engine/loop/signal.h"
#include "game/activities/event_scores.h"
#include "game/items/definitions.h"
#include "game/core/server_answers.h"
#include "game/core/server_currencies.h"
#include "game/server/records.h"
#include "game/core/spend_name.h"
#include "game/economy/store_server.h"
#include "game/persistence/save_uploads.h"
#include "game/progression/server_progress.h"
#include "game/server/rest_api_manager.h"

namespace game {

class Game_Manager;
class Inventory;
class Player_Data;
class SaveManager;
class World;

class API_Manager : public Save_Uploads, public Event_Scores, public Store_Server, public Server_Progress {
 public:
  static API_Manager* m_Instance;

  // The state its answers land in: all built before it.
  API_Manager(World& world, Game_Manager& p_Game, Inventory& p_Inventory, Player_Data& p_Player, SaveManager& p_Saves);
  ~API_Manager();
  API_Manager(const API_Manager&) = delete;
  API_Manager& operator=(const API_Manager&) = delete;

  // --- fields (the answers of the reads are those of Server_Answers)
  MasterDataDictionarry m_MasterDataDictionarry;  // created empty with the object
  // The API base URL, ending in "/".
  const std::string m_UrlEnviorment;

  // Outcomes the interface shows; it connects to them (game/world.cpp).
  // The start-up's requests were sent (the outside services connect then).
  engine::Signal<> start_up_requested;
  // The id the game server issued for outside services arrived (m_IdExternal).
  engine::Signal<> user_id_received;
  // The server confirmed the secret mission's answer.
  engine::Signal<> secret_mission_confirmed;
  engine::Signal<> start_up_received;     // every start-up read has answered
  engine::Signal<> username_accepted;     // the server took the chosen user name
  engine::Signal<int> username_refused;   // ... refused it, with its error code
  engine::Signal<> request_failed;        // a request failed: the bad-connection notice
  engine::Signal<> cloud_save_confirmed;  // the save-online button's upload was stored
  engine::Signal<> ananas_refused;        // an Ananas subtraction failed: the player lacks them
  engine::Signal<> leaderboard_claim_received;  // the event-reward read answered (m_ClaimData)
  engine::Signal<> purchase_refused;      // the server found a store purchase not valid: nothing credited
  // A save upload found no server (no connection, time-out, server error): uploads wait and
  // are tried again with growing pauses. Then one got through and the rest follow.
  engine::Signal<> connection_lost;
  engine::Signal<> connection_restored;
  engine::Signal<> spending_refused_offline;  // a server currency was not spent: no connection

  // Behaviours of other parts that the answers lead to; each may be empty.
  struct Hooks {
  } m_Hooks;

  // The HTTP client of the session's requests (its in-flight count says whether answers are awaited).
  engine::net::HttpClient& http();

  // --- start-up
  void f_UpdateUserData(const std::string& p_JSON);
  void f_Init();
  bool f_Received() const { return m_Receive; }

  // --- master data and the price table
  void f_GetMasterData();
  void f_MoveDataToDictionarry();
  void f_InsertLotData(const std::vector<MasterDataLot_Base>& p_LotData);
  void f_InsertNonLotData(const std::vector<MasterDataItem_Base>& p_ItemData);

  // --- shared failure handlers
  void f_ErrorLog(const std::string& p_Error);
  void f_Validasi(const std::string& p_Error);
  void f_POP(const std::string& tt);

  // --- events, leaderboard, campaign, daily login, user name
  void f_GetEventData();
  void f_PutEventData(int p_Amount) override;
  void f_GetLeaderboard(std::function<void()> p_Callback = nullptr) override;
  void f_GetUserScore() override;
  void f_UpdateUserScore(int p_Amount) override;
  void f_GetLeaderboardClaim();
  // The two claims: `p_Claimed` runs when the server recorded the claim, `p_Refused` when it
  // refused it or did not answer (the bad-connection notice shows); nothing is granted before.
  void f_PostLeaderboardClaim(std::function<void()> p_Claimed = nullptr, std::function<void()> p_Refused = nullptr);
  void f_GetUserDailyLogin();
  void f_PostClaimDailyLogin(std::function<void()> p_Claimed = nullptr, std::function<void()> p_Refused = nullptr) override;
  void f_GetCampaignData(std::function<void()> p_Callback = nullptr) override;
  // `p_Claimed` runs when the server recorded the claim, `p_Refused` otherwise (refused or
  // no answer); the reward is granted only after `p_Claimed`.
  void f_PostClaimCampaign(const std::string& p_Data, std::function<void()> p_Claimed = nullptr,
                           std::function<void()> p_Refused = nullptr) override;
  void f_GetUserID();
  void f_UpdateUsername(const std::string& p_Username);
  void f_ErrorInputName(const std::string& p_Error);

  // --- cloud saves (api_manager_cloud.cpp)
  void f_GetCloud();
  void f_GetSaveFarm();
  void f_GetSaveBreeding();
  void f_GetSaveProgress();
  void f_GetSaveMarket();
  void f_GetSaveExtra();
  // `p_Answered` runs once, on the first answer to this text (stored, refused or failed).
  void f_UpdateSaveData(const std::string& p_Data, const std::string& p_type,
                        std::function<void()> p_Answered = nullptr) override;
  void f_UpdateCloud(const std::string& p_Data, const std::string& p_type, int typeLoad) override;
  void f_MoveToBe() override;
  void f_Savesuc(const std::string& tt);
  // Exchanges with the server not answered yet.
  size_t f_RequestsInFlight() const override;
  // A save upload found no server, and none has got through since.
  bool f_Offline() const override { return m_Offline; }
  // Limits of the save uploads: the time of one exchange, the first and the longest pause
  // between two tries while the server is out of reach (unscaled seconds).
  static constexpr long kSaveTimeoutMs = 10000;
  static constexpr double kFirstRetry = 2, kMaxRetry = 30;
  long m_SaveTimeoutMs = kSaveTimeoutMs;  // tests shorten it

  // --- currencies (api_manager_currency.cpp)
  void f_SubsRupy(int p_amount, std::function<void()> p_SucessCallback, std::function<void()> p_Refused = nullptr,
                  const SpendName& p_Name = {}) override;
  // `p_Refused` runs when the server does not confirm the deduction (refusal, failure,
  // empty or unreadable answer).
  void f_SubsAnanas(int p_amount, std::function<void()> p_SucessCallback, std::function<void()> p_Refused = nullptr,
                    const SpendName& p_Name = {}) override;
  void f_SubsBtl10(int p_amount, std::function<void()> p_SucessCallback) override;
  void f_SubsBtl30(int p_amount, std::function<void()> p_SucessCallback) override;
  void f_SubsBtl60(int p_amount, std::function<void()> p_SucessCallback) override;
  void f_AddRupy(int p_amount, std::function<void()> p_SucessCallback, const std::string& from) override;
  // Gives back the Rupy just spent on a purchase that a later step refused.
  void f_RefundRupy(int p_amount, std::function<void()> p_SucessCallback) override;
  // `p_Refused` runs when the addition fails or the server refuses it.
  void f_AddAnanas(int p_amount, std::function<void()> p_SucessCallback, const std::string& type,
                   const std::string& from, std::function<void()> p_Refused = nullptr) override;
  void f_AddBtl10(int p_amount, std::function<void()> p_SucessCallback, const std::string& type,
                  const std::string& from) override;
  void f_AddBtl30(int p_amount, std::function<void()> p_SucessCallback, const std::string& type,
                  const std::string& from) override;
  void f_AddBtl60(int p_amount, std::function<void()> p_SucessCallback, const std::string& type,
                  const std::string& from) override;
  void f_GetValidateCurrency(std::function<void()> p_CallBack = nullptr, std::function<void()> p_Failed = nullptr) override;
  void f_GetRupyClaim();
  // `p_Claimed` runs when the server recorded the claim, `p_Refused` otherwise.
  void f_UpdatePostClaim(const std::string& p_Data, std::function<void()> p_Claimed = nullptr,
                         std::function<void()> p_Refused = nullptr) override;
  void f_PostClaimSecretmission();
  void f_PostTutorial() override;

  // --- purchases and logs
  // `p_SucessCallback` runs on is_valid 1 only; `p_Refused` runs when the server answered
  // otherwise (no record included; the transaction-failed notice shows too), `p_Failed` when it
  // did not answer (the bad-connection notice).
  void f_IapValidation(const std::string& p_package_name, const std::string& p_product_id,
                       const std::string& p_token, std::function<void()> p_SucessCallback,
                       std::function<void()> p_Refused = nullptr, std::function<void()> p_Failed = nullptr) override;
  // Re-reads Rupy and the bottle counts into the user record; `p_Answered` runs after the
  // answer, or after the failure (the record then keeps its counts).
  void f_GetRewardIap(std::function<void()> p_Answered = nullptr) override;
  // A bottle offer of the shop (`p_From` "IAP10", "IAP30" or "IAP60", `p_Count` bottles): the
  // server takes its Rupy and gives the bottles in one exchange. On the exchange the user
  // record holds the new figures and `p_SucessCallback` runs; otherwise (refused, offline,
  // no answer) `p_Refused` runs and nothing changed.
  void f_BuyOffer(const std::string& p_From, int p_Count, std::function<void()> p_SucessCallback,
                  std::function<void()> p_Refused) override;
  void f_LogIAP(const std::string& p_Data);
  void f_LogBuyHouse(const std::string& p_Data);

  // The endpoint's full URL.
  std::string f_Url(const std::string& p_Path) const { return m_UrlEnviorment + p_Path; }
  const std::string& f_Token() const { return m_UserData.token; }
  World& f_World() { return world_; }

 private:
  engine::Routine f_WaitReceive();
  // A claim POST with an empty JSON body.
  void f_PostClaim(const std::string& p_Path, std::function<void()> p_Claimed, std::function<void()> p_Refused);
  RestAPi_Manager::TextCallback f_ErrorLogCallback();
  // The subtraction of one server currency, with its zero-amount repeat.
  template <class Answer>
  void f_Subtract(const char* p_Type, int p_amount, std::function<void()> p_SucessCallback,
                  RestAPi_Manager::TextCallback p_Failed, std::function<void()> p_Refused = nullptr,
                  const SpendName& p_Name = {});
  template <class Answer>
  void f_Add(const Form& p_Form, std::function<void()> p_SucessCallback, std::function<void()> p_Refused = nullptr);
  // Per server currency: the number of the last request sent and of the request whose
  // balance was last mirrored. Answers may come back out of order; an answer to a request
  // older than the one already mirrored does not overwrite the newer balance.
  // While requests of a currency overlap, which one the server handled last is unknown:
  // once they are all answered, the balance is read back.
  uint64_t currency_sent_[5] = {}, currency_mirrored_[5] = {};
  int currency_in_flight_[5] = {};
  bool currency_overlapped_[5] = {};
  template <class Answer>
  uint64_t f_NextCurrencyRequest();
  template <class Answer>
  void f_CurrencyAnswered();
  template <class Answer>
  void f_MirrorIfNewest(const Answer& p_Answer, uint64_t p_Request);

  // Uploads of one save type go one at a time, in order: a later state never lands
  // before an earlier one. While one is in flight only the newest waiting text is kept.
  struct SaveUpload {
    std::string data;
    RestAPi_Manager::TextCallback failed, succeeded;
    std::function<void()> answered;
  };
  struct SaveQueue {
    bool in_flight = false;
    std::optional<SaveUpload> waiting;
  };
  void f_QueueSave(const std::string& p_type, SaveUpload p_Upload);
  void f_SendSave(const std::string& p_type, SaveUpload p_Upload);
  void f_SaveAnswered(const std::string& p_type);
  void f_SaveUnreached(const std::string& p_type, SaveUpload p_Upload);
  void f_Reached();
  engine::Routine f_RetrySaves();
  // Sends the first waiting upload again (its type in m_Retried); false when none waits.
  bool f_RetryOneSave();
  std::string m_Retried;
  std::map<std::string, SaveQueue> m_SaveQueues;
  bool m_Offline = false;
  bool m_Retrying = false;

  World& world_;
  Game_Manager& game_;
  Inventory& inventory_;
  Player_Data& player_;
  SaveManager& saves_;
  bool m_Receive = false;
  std::unique_ptr<RestAPi_Manager::Scope> m_Http;
  engine::RoutineGroup m_Routines;
};

// The end of an event, "yyyy-MM-dd hh:mm:ss tt zzz" (12-hour clock, AM/PM, offset
// "+07:00"), as a moment; a text that does not match gives kMinDateTime.
engine::DateTime parse_event_finish_time(const std::string& p_Text);
inline const engine::DateTime kMinDateTime = std::chrono::sys_days(std::chrono::year(1) / 1 / 1);

}  // namespace game
