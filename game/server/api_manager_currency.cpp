// API_Manager: the server-held currencies, the one-time claims and two progress reports.
#include "engine/log/log.h"
#include "game/core/player_data.h"
#include "game/persistence/save_manager.h"
#include "game/server/api_manager.h"

namespace game {

namespace {

// Where each answer record keeps its status and balance, and where the balance is mirrored.
int status_of(const UserRupy_Base& a) { return a.data.status; }
int status_of(const UserAnans_Base& a) { return a.data.status; }
int status_of(const UserBottole10_Base& a) { return a.data.status; }
int status_of(const UserBottole30_Base& a) { return a.data.status; }
int status_of(const UserBottole60_Base& a) { return a.data.status; }

void mirror(API_Manager& api, Player_Data& player, const UserRupy_Base& a) {
  // The balance lives in two places, the signed-in user's record and the game's Player_Data, and
  // both are written together so that they agree. It is the server's total that is stored, not a
  // difference, so applying the same answer twice does no harm.
  api.m_UserData.data.rupy_count = a.data.current_rupy;
  player.m_RupyCurrency = a.data.current_rupy;
}
void mirror(API_Manager& api, Player_Data& player, const UserAnans_Base& a) {
  api.m_UserData.data.ananas_count = a.data.current_ananas;
  player.m_AnanasToken = a.data.current_ananas;
}
void mirror(API_Manager& api, Player_Data& player, const UserBottole10_Base& a) {
  api.m_UserData.data.energy_count.minute10 = a.data.current_minute10;
  // The bottle array is ordered by size: index 0 holds the 10-minute bottles, 1 the 30-minute ones
  // and 2 the 60-minute ones. These indices are not the slots of kind_of, where the same bottles
  // are 2, 3 and 4.
  player.m_EnergyBottle[0] = a.data.current_minute10;
}
void mirror(API_Manager& api, Player_Data& player, const UserBottole30_Base& a) {
  api.m_UserData.data.energy_count.minute30 = a.data.current_minute30;
  player.m_EnergyBottle[1] = a.data.current_minute30;
}
void mirror(API_Manager& api, Player_Data& player, const UserBottole60_Base& a) {
  api.m_UserData.data.energy_count.minute60 = a.data.current_minute60;
  player.m_EnergyBottle[2] = a.data.current_minute60;
}

// The slot of each currency in the request counters.
constexpr int kind_of(const UserRupy_Base*) { return 0; }
// The pointer only selects the overload and is not read, which is why callers may pass a typed
// null. Each answer type needs a slot of its own from 0 to 4, because the counter arrays in the
// class have five elements.
constexpr int kind_of(const UserAnans_Base*) { return 1; }
constexpr int kind_of(const UserBottole10_Base*) { return 2; }
constexpr int kind_of(const UserBottole30_Base*) { return 3; }
constexpr int kind_of(const UserBottole60_Base*) { return 4; }
// The subtraction type of each currency (a zero subtraction reads the balance back).
constexpr const char* type_of(const UserRupy_Base*) { return "rupy"; }
// These names match the ones the f_Subs methods pass, so a read-back reaches the same balance as
// the spending did.
constexpr const char* type_of(const UserAnans_Base*) { return "ananas"; }
constexpr const char* type_of(const UserBottole10_Base*) { return "minute10"; }
constexpr const char* type_of(const UserBottole30_Base*) { return "minute30"; }
constexpr const char* type_of(const UserBottole60_Base*) { return "minute60"; }

}  // namespace

// Registers a request just before it is sent and returns its number. Each call must be paired with
// one f_CurrencyAnswered, whatever the outcome, or the in-flight count does not come back to zero
// and the read-back after an overlap stays away.
template <class Answer>
uint64_t API_Manager::f_NextCurrencyRequest() {
  const int k = kind_of(static_cast<const Answer*>(nullptr));
  // The test sees the count before the increment: a first request finds 0 and sets nothing, while
  // a second one sent before the first is answered finds 1 and marks the currency as overlapped.
  if (currency_in_flight_[k]++ > 0) currency_overlapped_[k] = true;
  // Numbers start at 1, so the initial mirrored value of 0 is older than any request.
  return ++currency_sent_[k];
}

// Closes one request, and reads the balance back when it was the last of an overlapping group.
// With two requests in flight, the first answer lowers the count to 1 and returns; the second
// lowers it to 0 and sends the read-back. While offline no read-back is sent, since f_Subtract
// would turn it down and show the refused-spending notice for something the player did not ask
// for.
template <class Answer>
void API_Manager::f_CurrencyAnswered() {
  const int k = kind_of(static_cast<const Answer*>(nullptr));
  if (--currency_in_flight_[k] > 0 || !currency_overlapped_[k]) return;
  // Cleared before the read-back, which is a counted request itself: with the flag still set, its
  // own answer would start another read-back, and so on without end.
  currency_overlapped_[k] = false;
  // Every overlapping request is done by now: a zero subtraction reads the balance after all.
  if (!m_Offline) f_Subtract<Answer>(type_of(static_cast<const Answer*>(nullptr)), 0, nullptr, f_ErrorLogCallback());
}

template <class Answer>
void API_Manager::f_MirrorIfNewest(const Answer& p_Answer, uint64_t p_Request) {
  uint64_t& mirrored = currency_mirrored_[kind_of(static_cast<const Answer*>(nullptr))];
  // If requests 1 and 2 are out and 2 answers first, mirrored becomes 2; the answer to 1 then
  // fails this test and its older balance is dropped.
  if (p_Request < mirrored) return;  // a later request's balance is already shown
  mirrored = p_Request;
  mirror(*this, player_, p_Answer);
}

// Asks the server to take an amount and passes the outcome on. The balance changes here only
// through a confirmed answer, so nothing is deducted in advance and a refusal has nothing to undo.
// p_Type is kept as a bare pointer in the callbacks that run later, so it must outlive the
// request; the callers pass string literals.
template <class Answer>
void API_Manager::f_Subtract(const char* p_Type, int p_amount, std::function<void()> p_SucessCallback,
                             RestAPi_Manager::TextCallback p_Failed, std::function<void()> p_Refused,
                             const SpendName& p_Name) {
  // Server currencies are spent only on the server's word, which cannot come now.
  if (m_Offline) {
    // This return comes before the request is numbered, so no counter needs balancing. Nothing was
    // sent, so the outcome is certain: the caller gets its refusal, but neither p_Failed nor the
    // unheard callback runs.
    engine::log::info(std::string("not spent while the server is out of reach: ") + p_Type);
    spending_refused_offline.emit();
    if (p_Refused) p_Refused();
    return;
  }
  Form f;
  f.AddField("type", p_Type);
  f.AddField("amount", p_amount);
  // Sent only when the caller named the spending; the bottle subtractions and the zero-amount
  // read-backs go without it.
  if (!p_Name.request_id.empty()) f.AddField("request_id", p_Name.request_id);
  auto refused = [p_Refused] {
    if (p_Refused) p_Refused();
  };
  // For exchanges that end without a usable word from the server, where the deduction may or may
  // not have happened. The spender's unheard callback runs first, so it can take note of the open
  // outcome before the ordinary refusal handling starts.
  auto unheard = [refused, p_Unheard = p_Name.unheard] {
    if (p_Unheard) p_Unheard();
    refused();
  };
  // Taken before sending, and captured by value below, so the number reflects the order of sending
  // and not the order in which answers arrive.
  const uint64_t request = f_NextCurrencyRequest<Answer>();
  RestAPi_Manager::f_SendPostReqWithForm3(
      f,
      [this, p_Failed, unheard](const std::string& e) {
        // Each of the three callbacks closes the request before anything else, so a new request
        // made from a caller's callback does not count this finished one as overlapping.
        f_CurrencyAnswered<Answer>();
        if (p_Failed) p_Failed(e);
        unheard();
      },
      f_Url("api/users/subtractcurrency"), m_UserData.token,
      [this, p_Type, p_SucessCallback, p_Failed, refused, request](const std::string& body) {
        f_CurrencyAnswered<Answer>();
        Answer a;
        if (read_record(body, a) != RecordRead::Record) {
          // The repeat reads the balance back without a charge: it confirms nothing, so
          // the caller's completion does not run on it.
          f_Subtract<Answer>(p_Type, 0, nullptr, p_Failed);
          refused();
          return;
        }
        // For a subtraction, status 1 means done; f_Add expects 0 instead, so the two checks
        // cannot be shared. Any other status leaves the mirrored balance as it was.
        if (status_of(a) != 1) {
          refused();
          return;
        }
        // The balance is mirrored before the caller goes on, so its completion sees the new
        // figure. The completion runs even when a later request's balance was kept, because this
        // deduction was still confirmed.
        f_MirrorIfNewest(a, request);
        if (p_SucessCallback) p_SucessCallback();
      },
      [this, unheard](const std::string& body) {
        f_CurrencyAnswered<Answer>();
        f_ErrorLog(body);
        unheard();
      });
}

// Shared path of the additions, numbered with the same per-currency counters as the subtractions,
// so an addition and a subtraction that overlap are also settled by a read-back. Unlike f_Subtract
// it has no offline check: the request is sent regardless.
template <class Answer>
void API_Manager::f_Add(const Form& p_Form, std::function<void()> p_SucessCallback, std::function<void()> p_Refused) {
  const uint64_t request = f_NextCurrencyRequest<Answer>();
  RestAPi_Manager::f_SendPostReqWithForm3(
      p_Form,
      [this, p_Refused](const std::string& e) {
        f_CurrencyAnswered<Answer>();
        f_ErrorLog(e);
        if (p_Refused) p_Refused();
      },
      f_Url("api/users/addcurrency"), m_UserData.token,
      [this, p_SucessCallback, p_Refused, request](const std::string& body) {
        f_CurrencyAnswered<Answer>();
        Answer a;
        // The read result is tested first, so the status is looked at only in a record that was
        // really read. Here 0 is the success value.
        if (read_record(body, a) != RecordRead::Record || status_of(a) != 0) {
          if (p_Refused) p_Refused();
          return;
        }
        f_MirrorIfNewest(a, request);
        if (p_SucessCallback) p_SucessCallback();
      },
      [this, p_Refused](const std::string&) {
        // An empty answer adds nothing: the caller hears it as a refusal.
        f_CurrencyAnswered<Answer>();
        if (p_Refused) p_Refused();
      });
}

void API_Manager::f_SubsRupy(int p_amount, std::function<void()> p_SucessCallback, std::function<void()> p_Refused,
                             const SpendName& p_Name) {
  f_Subtract<UserRupy_Base>("rupy", p_amount, std::move(p_SucessCallback), f_ErrorLogCallback(), std::move(p_Refused),
                            p_Name);
}
// Differs from the other subtractions in its failure handler: a failed exchange goes to f_POP
// instead of the shared error log.
void API_Manager::f_SubsAnanas(int p_amount, std::function<void()> p_SucessCallback,
                               std::function<void()> p_Refused, const SpendName& p_Name) {
  f_Subtract<UserAnans_Base>("ananas", p_amount, std::move(p_SucessCallback),
                             [this](const std::string& e) { f_POP(e); }, std::move(p_Refused), p_Name);
}
// The bottle subtractions pass neither a refusal callback nor a spend name, so their caller hears
// of a success only; after a refusal no callback of the caller runs.
void API_Manager::f_SubsBtl10(int p_amount, std::function<void()> p_SucessCallback) {
  f_Subtract<UserBottole10_Base>("minute10", p_amount, std::move(p_SucessCallback), f_ErrorLogCallback());
}
void API_Manager::f_SubsBtl30(int p_amount, std::function<void()> p_SucessCallback) {
  f_Subtract<UserBottole30_Base>("minute30", p_amount, std::move(p_SucessCallback), f_ErrorLogCallback());
}
void API_Manager::f_SubsBtl60(int p_amount, std::function<void()> p_SucessCallback) {
  f_Subtract<UserBottole60_Base>("minute60", p_amount, std::move(p_SucessCallback), f_ErrorLogCallback());
}

namespace {
// Form of the Ananas and bottle additions: the item, how many, and where they come from. The Rupy
// additions build their own forms because their fields differ.
Form add_form(const std::string& type, int amount, const std::string& from) {
  Form f;
  f.AddField("add_item", type);
  f.AddField("amount", amount);
  f.AddField("from", from);
  return f;
}
}  // namespace

// The amount is left unnamed because it is not sent: the request carries just the source, placed
// in add_item, where the other additions put the item type. Changing the amount at a call site
// therefore changes nothing in the request.
void API_Manager::f_AddRupy(int, std::function<void()> p_SucessCallback, const std::string& from) {
  Form f;
  f.AddField("add_item", from);
  f_Add<UserRupy_Base>(f, std::move(p_SucessCallback));
}
// Here the amount is sent, under a fixed item name. The caller is told of success only: a failed
// exchange is logged, and an answer with another status ends without a callback.
void API_Manager::f_RefundRupy(int p_amount, std::function<void()> p_SucessCallback) {
  Form f;
  f.AddField("add_item", "rupy_refund");
  f.AddField("amount", p_amount);
  f_Add<UserRupy_Base>(f, std::move(p_SucessCallback));
}
void API_Manager::f_AddAnanas(int p_amount, std::function<void()> p_SucessCallback, const std::string& type,
                              const std::string& from, std::function<void()> p_Refused) {
  f_Add<UserAnans_Base>(add_form(type, p_amount, from), std::move(p_SucessCallback), std::move(p_Refused));
}
void API_Manager::f_AddBtl10(int p_amount, std::function<void()> p_SucessCallback, const std::string& type,
                             const std::string& from) {
  f_Add<UserBottole10_Base>(add_form(type, p_amount, from), std::move(p_SucessCallback));
}
void API_Manager::f_AddBtl30(int p_amount, std::function<void()> p_SucessCallback, const std::string& type,
                             const std::string& from) {
  f_Add<UserBottole30_Base>(add_form(type, p_amount, from), std::move(p_SucessCallback));
}
void API_Manager::f_AddBtl60(int p_amount, std::function<void()> p_SucessCallback, const std::string& type,
                             const std::string& from) {
  f_Add<UserBottole60_Base>(add_form(type, p_amount, from), std::move(p_SucessCallback));
}

// Reads back Rupy alone; the Ananas and bottle counts are not touched. A failed read keeps the old
// figure and runs p_Failed.
void API_Manager::f_GetValidateCurrency(std::function<void()> p_CallBack, std::function<void()> p_Failed) {
  RestAPi_Manager::f_GetReq<Validatecurrency>(
      [this, p_CallBack](const Validatecurrency& p) {
        // Both copies are set before p_CallBack, so whatever it checks or shows already uses the
        // server's figure.
        player_.m_RupyCurrency = p.data.rupy_count;
        m_UserData.data.rupy_count = p.data.rupy_count;
        if (p_CallBack) p_CallBack();
      },
      [this, p_Failed](const std::string& e) {
        f_ErrorLog(e);
        if (p_Failed) p_Failed();
      }, f_Url("api/users/validatecurrency"), m_UserData.token);
}

void API_Manager::f_GetRupyClaim() {
  RestAPi_Manager::f_GetReq<RupyClaim>(
      [this](const RupyClaim& p) {
        // Stored at once, ahead of the wait below, so the claim data is in place when f_Received
        // turns true.
        m_RupyClaim = p;
        // 0.3 s later the start-up wait ends, but never before every save section and the
        // whole save have been applied: the session must start from the player's save.
        saves_.f_WhenReadsSettled(0.3f, [this] {
          // The delayed callback may run after this object has been replaced. The comparison reads
          // only the static pointer, not the object, so m_Receive is touched only while this is
          // still the current instance.
          if (m_Instance == this) m_Receive = true;
        });
      },
      f_ErrorLogCallback(), f_Url("api/items"), m_UserData.token);
}

// Reports one claim by its item name. A successful exchange counts as the confirmation and its
// body is not read; the caller should grant the reward from p_Claimed, not after this call
// returns, since the answer comes later.
void API_Manager::f_UpdatePostClaim(const std::string& p_Data, std::function<void()> p_Claimed,
                                    std::function<void()> p_Refused) {
  Form f;
  f.AddField("item", p_Data);
  RestAPi_Manager::f_SendPostReqWithForm(
      f,
      [p_Refused](const std::string& e) {
        // Written to the log directly rather than through f_ErrorLog, so what the player sees of a
        // failed claim is up to p_Refused.
        engine::log::info(e);
        if (p_Refused) p_Refused();
      },
      f_Url("api/items/claim"), m_UserData.token,
      [p_Claimed](const std::string&) {
        if (p_Claimed) p_Claimed();
      });
}

void API_Manager::f_PostClaimSecretmission() {
  RestAPi_Manager::f_SendPostReq2<EmptyJson>(
      EmptyJson{}, f_ErrorLogCallback(), f_Url("api/users/secretmission"), m_UserData.token,
      RestAPi_Manager::TextCallback([this](const std::string& body) {
        engine::log::info("secretmission " + body);
        UserResponse_Base r;
        read_record(body, r);
        // A successful exchange is not enough here: the mission counts as confirmed only when the
        // body says is_valid 1, and any other value emits nothing.
        if (r.data.is_valid == 1) secret_mission_confirmed.emit();
      }));
}

// Sends the report and does not wait for it: there is no success callback, and a failure only
// reaches the shared error handler, so the caller cannot tell from here whether it arrived.
void API_Manager::f_PostTutorial() {
  RestAPi_Manager::f_SendPostReq<EmptyJson>(EmptyJson{}, f_ErrorLogCallback(), f_Url("api/users/tutorial"),
                                            m_UserData.token, nullptr);
}

}  // namespace game
