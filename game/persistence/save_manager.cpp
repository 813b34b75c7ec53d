/*
 * Moves player state between the live game objects and their JSON records, in five separately
 * uploaded sections plus one whole-game record. A save passes a guard, is built from live state,
 * stamped with a save time, kept in m_Pending and then handed to the server API; a load parses
 * into a temporary record and applies it only if the parse succeeds. The guard rests on m_Reads,
 * the read state per section, and on the first-login flag, so loads decide when uploads may start.
 * When a server copy arrives, save times decide between it and an upload still kept here. f_Attach
 * has to run before an upload or a progress load, because those reach the API, the quests and the
 * currency through later().
 */
#include "game/persistence/save_manager.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/items/inventory.h"
#include "game/items/side_inventory.h"
#include "game/persistence/encryption_manager.h"
#include "game/persistence/local_file_writer.h"
#include "game/persistence/pending_spends.h"
#include "game/persistence/pending_uploads.h"
#include "game/persistence/save_uploads.h"
#include "game/persistence/saved_quests.h"
#include "game/world.h"

namespace game {

SaveManager* SaveManager::m_Instance = nullptr;

namespace {

using Module::Encryption::Encryption_Manager;

// A loaded list takes the place of the live one; entries the save does not have (an older,
// shorter list) keep their live values, so fixed-size tables never shrink.
template <class T>
void take_list(std::vector<T>& live, const std::vector<T>& saved) {
  // With 5 live entries and 3 saved ones, the result is saved 0 to 2 followed by live 3 and 4. A
  // saved list longer than the live one is taken whole, so the table can grow.
  std::vector<T> merged = saved;
  for (size_t i = saved.size(); i < live.size(); ++i) merged.push_back(live[i]);
  live = std::move(merged);
}

int day_of_month(engine::Engine& e) { return e.clock().local_now().day; }

// The save time inside a section's text (0 for an empty section or a text from before it was kept).
int64_t save_time_of(const std::string& text) {
  // With exceptions turned off, malformed text gives a discarded value that is not an object, so
  // it ends in 0 like the empty section "0", which parses as a plain number.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return 0;
  auto it = j.find("m_SaveTime");
  return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

// Two texts of a section that hold the same save, whenever each was made.
bool same_save(const std::string& a, const std::string& b) {
  if (a == b) return true;
  // The save time is removed from both sides because saving unchanged state again changes only
  // that field. Comparing parsed objects also makes spacing and key order irrelevant. Text that is
  // not an object matches only by exact equality above.
  auto ja = nlohmann::json::parse(a, nullptr, false), jb = nlohmann::json::parse(b, nullptr, false);
  if (!ja.is_object() || !jb.is_object()) return false;
  ja.erase("m_SaveTime");
  jb.erase("m_SaveTime");
  return ja == jb;
}

}  // namespace

// m_Pending and m_Spends are built on the writer, so m_LocalFile must be initialised first.
// Members initialise in the order the class declares them, not in the order of this list, so keep
// that declaration order.
SaveManager::SaveManager(World& world, Game_Manager& p_Game, Inventory& p_Inventory, Player_Data& p_Player,
                         Side_Inventory& p_Side)
    : world_(world),
      game_(p_Game),
      inventory_(p_Inventory),
      player_(p_Player),
      side_(p_Side),
      m_LocalFile(std::make_unique<LocalFileWriter>()),
      m_Pending(std::make_unique<PendingUploads>(world.engine().data_dir(), *m_LocalFile)),
      m_Spends(std::make_unique<PendingSpends>(world.engine().data_dir(), *m_LocalFile)),
      m_Routines(world.engine().loop()) {
  m_Instance = this;
  const auto& dir = world.engine().data_dir();
  // Without a data folder m_Path stays empty, and f_SaveByJSON and f_LoadTime then return before
  // touching the disk. With one, the key is ensured here, ahead of the first local save or load.
  if (!dir.empty()) {
    m_Path = (dir / (std::string(m_FileName) + ".JSON")).string();
    Encryption_Manager::f_EnsureKey(dir);
  }
  f_ConnectSession();
}

// Stores a copy of the struct, which holds references, so the three managers must outlive their
// use here. later() dereferences later_ without a check, so calling it before this has run is
// invalid.
void SaveManager::f_Attach(Built_After p_Managers) { later_ = std::make_unique<Built_After>(p_Managers); }

void SaveManager::f_ConnectSession() {
  auto& c = m_SessionConns;
  c.push_back(game_.local_save_asked.connect([this] { f_SaveByJSON(); }));
  c.push_back(game_.saved_clock_asked.connect([this] { f_LoadTime(); }));
  c.push_back(game_.progress_save_asked.connect([this] { f_SaveProgress(); }));
  c.push_back(game_.delayed_save_due.connect([this](bool breeding, bool farm) { f_SaveDelayed(breeding, farm); }));
  c.push_back(game_.all_sections_save_asked.connect([this] { f_SaveAllSections(); }));
  // This fires on changes made by loading too: f_LoadMarket sets the currency through its property
  // and so comes back into f_SaveMarket.
  c.push_back(player_.receh_changed.connect([this] { f_SaveMarket(); }));
}

void SaveManager::f_SaveDelayed(bool p_Breeding, bool p_Farm) {
  f_SaveProgress();
  f_SaveExtra();
  if (p_Breeding) f_SaveBreeding();
  if (p_Farm) f_SaveFarm();
}

SaveManager::~SaveManager() {
  m_LocalFile.reset();  // the file of the last pause and the kept uploads reach the disk
  // Cleared only while it still points here, so destroying an older manager does not unset the
  // pointer of one built after it.
  if (m_Instance == this) m_Instance = nullptr;
}

// During the first login ordinary saves are held back; f_SaveTutorialStep lifts this for the
// length of its own call by setting m_TutorialStepSave.
bool SaveManager::f_Blocked() const { return player_.m_FirstLogin && !m_TutorialStepSave; }

void SaveManager::f_Upload(const char* p_Type, const std::string& p_Text, int64_t p_SavedAt) {
  // Kept until the server confirms it: a failed upload is tried again, and a quit or a crash
  // before that leaves it for the next start.
  m_Pending->put(p_Type, {p_Text, p_SavedAt, m_ServerTimes[p_Type]});
  if (m_OnSave) m_OnSave(p_Type);
  if (m_OnUpload) m_OnUpload(p_Type, p_Text);
  later().api.f_UpdateSaveData(p_Text, p_Type);
}

template <class R>
bool SaveManager::f_Read(Section p_Section, const std::string& data, R& out, const char* what) {
  // Returns true only when out holds a parsed record. The empty section returns false as well, yet
  // counts as Loaded: there is nothing to apply, but the section may be uploaded. A parse error
  // marks it Failed, which keeps f_MayUpload closed for it.
  auto& state = m_Reads[static_cast<int>(p_Section)];
  if (data == kEmptySection) {
    state = ReadState::Loaded;
    return false;
  }
  if (auto read = f_FromJson(data, out); !read) {
    engine::log::error(std::string("the ") + what + " save does not read (" + read.error() + "); nothing applied");
    state = ReadState::Failed;
    return false;
  }
  state = ReadState::Loaded;
  return true;
}

void SaveManager::f_ReadStarted(Section p_Section) { m_Reads[static_cast<int>(p_Section)] = ReadState::Pending; }

void SaveManager::f_ReadFailed(Section p_Section) { m_Reads[static_cast<int>(p_Section)] = ReadState::Failed; }

bool SaveManager::f_ReadsSettled() const {
  // Settled means not in flight, not successful: Failed and None pass too. The entry for the whole
  // save is among those checked.
  for (ReadState r : m_Reads)
    if (r == ReadState::Pending) return false;
  return true;
}

void SaveManager::f_WhenReadsSettled(float p_Delay, std::function<void()> p_Then) {
  m_Routines.start(f_AwaitReads(p_Delay, std::move(p_Then)));
}

// Both parameters are taken by value so that they live in the coroutine frame; a reference could
// dangle once the caller has returned and the routine is suspended.
engine::Routine SaveManager::f_AwaitReads(float p_Delay, std::function<void()> p_Then) {
  co_await engine::wait(p_Delay);
  // An answer that never comes (or never reads) must not hold the session forever: after
  // a while it starts anyway, and the sections still unread stay protected from uploads.
  const double give_up = world_.engine().loop().realtime() + kMaxReadWait;
  // The limit is computed after the first wait, so the time spent on p_Delay does not use up the
  // 15 seconds of kMaxReadWait. The test here skips the second wait when the reads have already
  // settled.
  if (!f_ReadsSettled())
    co_await engine::until([this, give_up] { return f_ReadsSettled() || world_.engine().loop().realtime() >= give_up; });
  if (!f_ReadsSettled()) engine::log::warn("starting without every save section: some reads did not answer");
  if (p_Then) p_Then();
}

bool SaveManager::f_MayUpload(Section p_Section, const char* p_Type) const {
  if (f_Blocked()) return false;
  ReadState r = m_Reads[static_cast<int>(p_Section)];
  // None is let through: a section whose read was never started has no answer to wait for. A
  // section that ran into the time limit is still Pending and stays refused until its answer is
  // loaded.
  if (r == ReadState::Pending || r == ReadState::Failed) {
    engine::log::warn(std::string(p_Type) + " not sent: the server's copy was not read");
    return false;
  }
  return true;
}

void SaveManager::f_Stamp() {
  player_.m_LastLogin = world_.engine().clock().now();
  game_.m_LastTime = game_.f_CurrTime();
}

// ------------------------------------------------------------------------------ building

SavaFarm SaveManager::f_Farm() {
  SavaFarm r;
  r.m_FarmField = player_.m_FarmField;
  r.m_FarmAmount = player_.m_FarmAmount;
  return r;
}

SavaBreeding SaveManager::SaveBreeding() {
  SavaBreeding r;
  r.m_BreedingField = player_.m_BreedingField;
  r.m_BreedingAmount = player_.m_BreedingAmount;
  return r;
}

// The progress values, which the progress section and the whole-game record share.
template <class Record>
void SaveManager::f_FillProgress(Record& r) {
  // Works for both record types because they use the same names for these fields. A progress field
  // added here must therefore exist in SavaProgress and in SaveData.
  r.m_Inventorys = inventory_.m_ItemInventory.m_Inventorys;
  r.m_CookalogCollect = inventory_.m_CookalogCollect;
  r.m_Quest = later().quests.f_SavedQuests();
  r.m_IndexOfferWallMultiReward = player_.m_IndexOfferWallMultiReward;
  r.m_PlayerLevelMastery = player_.m_PlayerLevelMastery;
  r.m_CurrExpPlayer = player_.m_CurrExpPlayer;
  r.m_CoolDown = player_.m_SkillCooldown;
  r.m_TimeInGame = player_.m_CurrTime;
  r.m_CurrEnergy = player_.m_CurrEnergy;
  r.m_UnlimitedTime = player_.m_UnlimitedTime();
  r.m_TempEnergy = player_.m_TempEnergy;
  r.m_IsunlimitedTime = player_.m_IsunlimitedTime;
  // Copies whatever stamp the game holds at this moment, so a caller that wants the current time
  // must run f_Stamp before filling the record.
  r.m_LastTime = game_.m_LastTime;
  // Taken from the clock at each build, as a day of the month from 1 to 31, and not from
  // player_.m_LastTimeLogin, which keeps the day that was loaded.
  r.m_LastTimeLogin = day_of_month(world_.engine());
  // Slot values come from their owner's getter once it is plugged in, and otherwise from the last
  // value written, so a save made before the owner exists still carries what was loaded.
  r.m_PlannerGameObject = m_Values.m_PlannerGameObject.read();
  r.m_IsPostClaimVilla = m_Values.m_IsPostClaimVilla.read();
  r.m_IsUntoucabDone = m_Values.m_IsUntoucabDone.read();
  r.m_IsUntoucableActive = m_Values.m_IsUntoucableActive.read();
}

SavaProgress SaveManager::SaveProgress() {
  f_Stamp();
  SavaProgress r;
  f_FillProgress(r);
  return r;
}

SavaMarket SaveManager::f_Market() {
  SavaMarket r;
  r.m_SideItem = side_.m_SideItem;
  r.m_Homelevel = player_.m_Homelevel;
  r.m_LevelTool = player_.m_LevelTool;
  r.m_RecehCurrency = player_.m_RecehCurrency();
  return r;
}

SavaExtra SaveManager::f_Extra() {
  SavaExtra r;
  r.m_FirstLogin = player_.m_FirstLogin;
  r.m_IsBannerDontShow = player_.m_IsBannerDontShow;
  r.m_RewardPlannerCount = player_.m_RewardPlannerCount;
  r.m_RewardMultiRewardCount = player_.m_RewardMultiRewardCount;
  r.m_DailyLoginIndex = player_.m_DailyLoginIndex;
  r.m_IsVibration = m_Values.m_IsVibration.read();
  r.m_adsIndex = m_Values.m_adsIndex.read();
  r.m_LikeFb = m_Values.m_LikeFb.read();
  r.m_LikeIg = m_Values.m_LikeIg.read();
  r.m_LikeTwitter = m_Values.m_LikeTwitter.read();
  r.m_IdTracker = m_Values.m_IdTracker.read();
  // Outside the first login these two fields keep the record's defaults. f_LoadExtra likewise uses
  // them only when the saved first-login flag is set.
  if (player_.m_FirstLogin) {
    r.m_IndexTutorial = game_.m_IndexTutorial;
    r.m_TutorialArea = static_cast<int32_t>(game_.m_GameActivity);
  }
  return r;
}

SaveData SaveManager::f_SaveGame() {
  SaveData d;
  // The section builders return copies of the live state, so moving out of these locals leaves the
  // player's data intact. The fields are copied one by one: a field added to a section reaches the
  // whole-game record only if it is also added here and in f_LoadData.
  SavaFarm farm = f_Farm();
  SavaBreeding breeding = SaveBreeding();
  SavaMarket market = f_Market();
  SavaExtra extra = f_Extra();
  d.m_FarmField = std::move(farm.m_FarmField);
  d.m_FarmAmount = farm.m_FarmAmount;
  d.m_BreedingField = std::move(breeding.m_BreedingField);
  d.m_BreedingAmount = breeding.m_BreedingAmount;
  d.m_SideItem = std::move(market.m_SideItem);
  d.m_RecehCurrency = market.m_RecehCurrency;
  d.m_Homelevel = market.m_Homelevel;
  d.m_LevelTool = std::move(market.m_LevelTool);
  d.m_FirstLogin = extra.m_FirstLogin;
  d.m_IsBannerDontShow = extra.m_IsBannerDontShow;
  d.m_IsVibration = extra.m_IsVibration;
  d.m_adsIndex = std::move(extra.m_adsIndex);
  d.m_LikeFb = extra.m_LikeFb;
  d.m_LikeIg = extra.m_LikeIg;
  d.m_LikeTwitter = extra.m_LikeTwitter;
  d.m_RewardPlannerCount = extra.m_RewardPlannerCount;
  d.m_RewardMultiRewardCount = extra.m_RewardMultiRewardCount;
  d.m_IdTracker = extra.m_IdTracker;
  // The progress values without stamping: each caller stamps them when its save calls for it.
  f_FillProgress(d);
  return d;
}

// ------------------------------------------------------------------------------- saving

int64_t SaveManager::f_Now() const {
  using namespace std::chrono;
  // Save times are milliseconds since the clock's epoch. They are compared between devices, so the
  // unit has to stay the same.
  return duration_cast<milliseconds>(world_.engine().clock().now().time_since_epoch()).count();
}

// The section is built only when it may go: building the progress section stamps the save.
template <class Build>
void SaveManager::f_UploadSection(Section p_Section, const char* p_Type, Build p_Build) {
  if (!f_MayUpload(p_Section, p_Type)) return;
  auto record = p_Build();
  // One clock reading goes both into the text and to f_Upload, so the kept entry's saved_at equals
  // the time save_time_of finds in its text. Two readings could differ and upset the
  // newer-or-older choice in f_ServerCopyRead.
  record.m_SaveTime = f_Now();
  f_Upload(p_Type, f_ToJson(record), record.m_SaveTime);
}

void SaveManager::f_SaveFarm() { f_UploadSection(Section::Farm, "save_farming", [this] { return f_Farm(); }); }
void SaveManager::f_SaveBreeding() {
  f_UploadSection(Section::Breeding, "save_breeding", [this] { return SaveBreeding(); });
}
void SaveManager::f_SaveProgress() {
  f_UploadSection(Section::Progress, "save_progress", [this] { return SaveProgress(); });
}
void SaveManager::f_SaveMarket() { f_UploadSection(Section::Market, "save_market", [this] { return f_Market(); }); }
void SaveManager::f_SaveExtra() { f_UploadSection(Section::Extra, "save_extra", [this] { return f_Extra(); }); }

void SaveManager::f_SaveAllSections() {
  f_SaveFarm();
  f_SaveBreeding();
  f_SaveProgress();
  f_SaveMarket();
  f_SaveExtra();
}

void SaveManager::f_SaveTutorialStep() {
  if (!player_.m_FirstLogin) return;
  // The flag is raised only around this call, so f_Blocked lets these five uploads through and
  // closes again afterwards. The read-state check still applies, so a section with its read in
  // flight is skipped even here.
  m_TutorialStepSave = true;
  f_SaveAllSections();
  m_TutorialStepSave = false;
}

void SaveManager::f_SaveByJSON() {
  if (f_Blocked()) return;
  // Reported before the path check, so the observer hears of a local save even when there is no
  // data folder and nothing is written.
  if (m_OnSave) m_OnSave("local");
  if (m_Path.empty()) return;
  // The text is built here, on the main loop; the cipher and the disk run on the writer.
  m_LocalFile->submit(m_Path, f_ToJson(f_SaveGame()));
}

void SaveManager::f_SaveOnline(int type) {
  if (f_Blocked()) return;
  // Stamped before the record is built, because f_SaveGame copies m_LastTime without refreshing
  // it.
  f_Stamp();
  std::string text = f_ToJson(f_SaveGame());
  if (m_OnSave) m_OnSave("save_data");
  if (m_OnUpload) m_OnUpload("save_data", text);
  later().api.f_UpdateCloud(text, "save_data", type);
}

bool SaveManager::f_FlushLocalFile() { return m_LocalFile->flush(); }

// ------------------------------------------------------------------- uploads kept here

void SaveManager::f_SetAccount(const std::string& p_Account) {
  if (p_Account == m_Account) return;
  // Going from no account to "A" keeps the times gathered so far; going from "A" to "B" drops
  // them, since B's copies would otherwise be judged stale against A's save times.
  if (!m_Account.empty()) m_ServerTimes.clear();  // what another account's server copies hold
  m_Account = p_Account;
  m_Pending->set_account(p_Account);
  m_Spends->set_account(p_Account);
}

void SaveManager::f_UploadStored(const std::string& p_Type, const std::string& p_Text) {
  m_Pending->stored(p_Type, p_Text);
  // Recording the time of the stored text gives the next upload its base, and lets
  // f_ServerCopyRead recognise a late answer that carries an older copy.
  m_ServerTimes[p_Type] = save_time_of(p_Text);
}

void SaveManager::f_SetAside(const std::string& p_Type, const std::string& p_Text, int64_t p_SavedAt) {
  const auto& dir = world_.engine().data_dir();
  if (dir.empty()) return;
  // For type save_farming saved at 5000 the name is SetAside-save_farming-5000.JSON. The save time
  // in the name keeps copies from different saves apart.
  m_LocalFile->submit(dir / (kSetAsidePrefix + p_Type + "-" + std::to_string(p_SavedAt) + ".JSON"), p_Text);
}

void SaveManager::f_ServerCopyRead(const std::string& p_Type, const std::string& p_Server,
                                   Loader p_Load, Save_Uploads& p_Api) {
  const int64_t server_time = save_time_of(p_Server);
  const PendingUpload* kept = m_Pending->find(p_Type);
  // With no time known for this type the map yields 0, so a first read is not taken for stale. If
  // a copy saved at 200 was stored from here and the answer carries 150, the answer is ignored.
  if (!kept && server_time < m_ServerTimes[p_Type]) {
    // An answer to a read sent before the server stored a newer copy from here: stale.
    engine::log::info(p_Type + ": an older copy than the one stored from here was read; not applied");
    (this->*p_Load)(kEmptySection);
    return;
  }
  // When the texts match, the upload had reached the server even though its confirmation was not
  // recorded here, so the kept entry has done its work and is dropped.
  if (!kept || same_save(kept->text, p_Server)) {  // nothing kept, or the server holds that save
    m_Pending->drop(p_Type);
    m_ServerTimes[p_Type] = server_time;
    (this->*p_Load)(p_Server);
    return;
  }
  // Copied because kept points into m_Pending, whose entry may go away below. The upload callback
  // captures its own copy of the text in turn, as it can run after this function has returned.
  const PendingUpload mine = *kept;
  // Take a kept save with base 100 and saved_at 200. A server time of 100 means no other change,
  // so the kept text is uploaded; 150 means both changed and the kept one is newer; 250 means both
  // changed and the server's wins. At exactly 200 with different contents, the kept text wins.
  const bool server_changed = p_Server != kEmptySection && server_time > mine.base;
  if (server_changed && server_time > mine.saved_at) {
    // Set aside before the drop, so the losing text is already handed to the writer when its kept
    // entry is removed.
    f_SetAside(p_Type, mine.text, mine.saved_at);
    engine::log::warn(p_Type + " changed here and on another device: the server's newer copy is kept, this device's " +
                      "older one is set aside as " + kSetAsidePrefix + p_Type + "-" + std::to_string(mine.saved_at));
    m_Pending->drop(p_Type);
    m_ServerTimes[p_Type] = server_time;
    (this->*p_Load)(p_Server);
    return;
  }
  if (server_changed) {
    f_SetAside(p_Type, p_Server, server_time);
    engine::log::warn(p_Type + " changed here and on another device: this device's newer copy is kept, the server's " +
                      "older one is set aside as " + kSetAsidePrefix + p_Type + "-" + std::to_string(server_time));
  }
  // The read stays in flight until the server has answered the upload, so nothing else of
  // this section is sent before it.
  p_Api.f_UpdateSaveData(mine.text, p_Type, [this, p_Load, text = mine.text] { (this->*p_Load)(text); });
}

// ------------------------------------------------------------------------------ loading

void SaveManager::f_LoadFarm(const std::string& data) {
  // As in the other loaders, parsing goes into a local record first, so text that is empty or does
  // not parse leaves the live state as it was.
  SavaFarm r;
  if (!f_Read(Section::Farm, data, r, "farm")) return;
  player_.m_FarmField = std::move(r.m_FarmField);
  player_.m_FarmAmount = r.m_FarmAmount;
}

void SaveManager::f_LoadBreeding(const std::string& data) {
  SavaBreeding r;
  if (!f_Read(Section::Breeding, data, r, "breeding")) return;
  player_.m_BreedingField = std::move(r.m_BreedingField);
  player_.m_BreedingAmount = r.m_BreedingAmount;
}

void SaveManager::f_LoadMarket(const std::string& data) {
  SavaMarket r;
  if (!f_Read(Section::Market, data, r, "market")) return;
  side_.m_SideItem = std::move(r.m_SideItem);
  player_.m_Homelevel = r.m_Homelevel;
  take_list(player_.m_LevelTool, r.m_LevelTool);
  // Kept last on purpose: the setter triggers f_SaveMarket, which builds from live state. Set
  // earlier, it would upload the side items, home level and tool levels from before the load.
  // f_Read has already marked the section Loaded, so that upload is not refused for its read
  // state.
  player_.m_RecehCurrency(r.m_RecehCurrency);  // through the property: saves the market again
}

void SaveManager::f_LoadProgress(const std::string& data) {
  SavaProgress r;
  if (!f_Read(Section::Progress, data, r, "progress")) return;
  inventory_.m_ItemInventory.m_Inventorys = std::move(r.m_Inventorys);
  later().quests.f_LoadQuests(std::move(r.m_Quest));
  take_list(player_.m_CurrExpPlayer, r.m_CurrExpPlayer);
  game_.m_LastTime = r.m_LastTime;
  player_.m_CurrTime = r.m_TimeInGame;
  player_.m_LastTimeLogin = r.m_LastTimeLogin;
  player_.m_UnlimitedTime(r.m_UnlimitedTime);
  player_.m_IsunlimitedTime = r.m_IsunlimitedTime;
  player_.m_CurrEnergy = r.m_CurrEnergy;
  player_.m_TempEnergy = r.m_TempEnergy;
  // Called after the saved login day is in player_, here and in f_LoadData; keep it below that
  // assignment.
  later().currency.f_CheckDailyReward();
  player_.m_IndexOfferWallMultiReward = r.m_IndexOfferWallMultiReward;
  inventory_.m_CookalogCollect = std::move(r.m_CookalogCollect);
  // Must follow the assignment above, since it works on the list that was just replaced.
  inventory_.f_FitCookalog();
  take_list(player_.m_SkillCooldown, r.m_CoolDown);
  m_Values.m_PlannerGameObject.write(r.m_PlannerGameObject);
  take_list(player_.m_PlayerLevelMastery, r.m_PlayerLevelMastery);
  m_Values.m_IsPostClaimVilla.write(r.m_IsPostClaimVilla);
  m_Values.m_IsUntoucabDone.write(r.m_IsUntoucabDone);
  m_Values.m_IsUntoucableActive.write(r.m_IsUntoucableActive);
  // Comes after the experience and mastery lists are merged, so the level is loaded with the saved
  // values in place.
  game_.f_LoadPlayerLevel();
}

void SaveManager::f_LoadExtra(const std::string& data) {
  SavaExtra r;
  if (!f_Read(Section::Extra, data, r, "extra")) return;
  // This flag feeds f_Blocked, so loading a save whose tutorial is finished opens uploads for the
  // other sections too, subject to their own read states.
  player_.m_FirstLogin = r.m_FirstLogin;
  player_.m_IsBannerDontShow = r.m_IsBannerDontShow;
  player_.m_RewardPlannerCount = r.m_RewardPlannerCount;
  player_.m_RewardMultiRewardCount = r.m_RewardMultiRewardCount;
  player_.m_IsRecharge = true;
  player_.m_DoubleProgressPopUp = true;
  player_.m_DailyLoginIndex = r.m_DailyLoginIndex;
  // write keeps the value in the slot and also passes it to the owner if one is plugged in, so it
  // is not lost when the owner appears later.
  m_Values.m_IsVibration.write(r.m_IsVibration);
  m_Values.m_adsIndex.write(r.m_adsIndex);
  m_Values.m_LikeFb.write(r.m_LikeFb);
  m_Values.m_LikeIg.write(r.m_LikeIg);
  m_Values.m_LikeTwitter.write(r.m_LikeTwitter);
  m_Values.m_IdTracker.write(r.m_IdTracker);
  // A tutorial left part way goes on from the last step whose task was done.
  if (r.m_FirstLogin && r.m_IndexTutorial > 0) {
    game_.m_IndexTutorial = r.m_IndexTutorial;
    m_Values.m_TutorialArea.write(r.m_TutorialArea);
  }
}

void SaveManager::f_LoadData(const std::string& m_JsonString) {
  auto& state = m_Reads[static_cast<int>(Section::Whole)];
  if (m_JsonString == kEmptySection) {
    state = ReadState::Loaded;
    return;
  }
  // Checked before parsing, so for a moved account the old text cannot overwrite what the sections
  // loaded, nor can its being unreadable mark the read Failed. It relies on the account record
  // having been received first.
  if (later().api.m_UserData.data.is_updated != 0) {
    state = ReadState::Loaded;  // moved already: the sections are the save
    return;
  }
  SaveData d;
  if (!f_Read(Section::Whole, m_JsonString, d, "whole")) return;
  // Emitted after a successful parse but before a value is applied, so listeners still see the
  // earlier live state, and the save's m_FirstLogin overrides one they may set.
  whole_save_read.emit();
  player_.m_FarmField = std::move(d.m_FarmField);
  player_.m_BreedingField = std::move(d.m_BreedingField);
  player_.m_CurrTime = d.m_TimeInGame;
  inventory_.m_ItemInventory.m_Inventorys = std::move(d.m_Inventorys);
  game_.m_LastTime = d.m_LastTime;
  player_.m_FirstLogin = d.m_FirstLogin;
  player_.m_LastTimeLogin = d.m_LastTimeLogin;
  player_.m_CurrEnergy = d.m_CurrEnergy;
  player_.m_RecehCurrency(d.m_RecehCurrency);
  player_.m_Homelevel = d.m_Homelevel;
  take_list(player_.m_LevelTool, d.m_LevelTool);
  later().quests.f_LoadQuests(std::move(d.m_Quest));
  player_.m_IndexOfferWallMultiReward = d.m_IndexOfferWallMultiReward;
  player_.m_DoubleProgressPopUp = true;
  side_.m_SideItem = std::move(d.m_SideItem);
  player_.m_FarmAmount = d.m_FarmAmount;
  player_.m_BreedingAmount = d.m_BreedingAmount;
  player_.m_IsRecharge = true;
  m_Values.m_IsUntoucabDone.write(d.m_IsUntoucabDone);
  take_list(player_.m_SkillCooldown, d.m_CoolDown);
  m_Values.m_PlannerGameObject.write(d.m_PlannerGameObject);
  player_.m_RewardPlannerCount = d.m_RewardPlannerCount;
  m_Values.m_IsUntoucableActive.write(d.m_IsUntoucableActive);
  later().currency.f_CheckDailyReward();
  take_list(player_.m_PlayerLevelMastery, d.m_PlayerLevelMastery);
  take_list(player_.m_CurrExpPlayer, d.m_CurrExpPlayer);
  game_.f_LoadPlayerLevel();
  m_Values.m_LikeFb.write(d.m_LikeFb);
  m_Values.m_LikeIg.write(d.m_LikeIg);
  m_Values.m_LikeTwitter.write(d.m_LikeTwitter);
  player_.m_RewardMultiRewardCount = d.m_RewardMultiRewardCount;
  m_Values.m_IdTracker.write(d.m_IdTracker);
  player_.m_UnlimitedTime(d.m_UnlimitedTime);
  player_.m_TempEnergy = d.m_TempEnergy;
  inventory_.m_CookalogCollect = std::move(d.m_CookalogCollect);
  inventory_.f_FitCookalog();
  m_Values.m_adsIndex.write(d.m_adsIndex);
  player_.m_IsBannerDontShow = d.m_IsBannerDontShow;
  m_Values.m_IsVibration.write(d.m_IsVibration);
  m_Values.m_IsPostClaimVilla.write(d.m_IsPostClaimVilla);
  player_.m_IsunlimitedTime = d.m_IsunlimitedTime;
  // Started only after the whole record is applied, since the routine builds the five sections
  // from live state.
  m_Routines.start(f_MoveSections());
}

engine::Routine SaveManager::f_MoveSections() {
  co_await engine::wait(1.0f);
  // The account is marked as moved only once every section is written from the moved
  // save: a section whose read is still in flight is waited for (bounded); one that cannot
  // be written (its read failed, or the tutorial runs) leaves the move to the next start.
  const double give_up = world_.engine().loop().realtime() + kMaxReadWait;
  if (!f_ReadsSettled())
    co_await engine::until([this, give_up] { return f_ReadsSettled() || world_.engine().loop().realtime() >= give_up; });
  // The five sections are checked before the first is sent, so a refusal leaves none of them half
  // moved by this routine. A read that outlasted the wait is still Pending and is refused here as
  // well.
  for (Section s : {Section::Breeding, Section::Farm, Section::Extra, Section::Market, Section::Progress}) {
    if (!f_MayUpload(s, "the account move")) {
      engine::log::warn("the account is not moved yet: a save section cannot be written");
      // Leaving before f_MoveToBe does not mark the account as moved, so f_LoadData can apply the
      // whole save and try the move again at the next start.
      co_return;
    }
  }
  f_SaveBreeding();
  f_SaveFarm();
  f_SaveExtra();
  f_SaveMarket();
  f_SaveProgress();
  later().api.f_MoveToBe();
}

void SaveManager::f_GetData() {
  const auto& u = later().api.m_UserData.data;
  player_.m_RupyCurrency = u.rupy_count;
  player_.m_AnanasToken = u.ananas_count;
  // The order is fixed: the 10, 30 and then 60 minute bottles.
  player_.m_EnergyBottle = {u.energy_count.minute10, u.energy_count.minute30, u.energy_count.minute60};
}

// Two zeros, matching the slot's two-entry default; write also clears the owner's copy if its
// setter is plugged in.
void SaveManager::f_ClearAdsIndex() { m_Values.m_adsIndex.write({0, 0}); }

void SaveManager::f_LoadTime() {
  if (m_Path.empty()) return;
  // Without waiting for the writer, this could read the file of an earlier pause and count the
  // time away from the wrong moment.
  m_LocalFile->flush();  // the file of the pause, if it is still being written
  std::error_code ec;
  // The error_code form does not throw; a failed lookup reads as a missing file, and the clock
  // stays as it was.
  if (!std::filesystem::exists(m_Path, ec)) return;
  auto text = Encryption_Manager::f_ReadFile(m_Path);
  if (!text) return;  // logged; the game clock stays as it was
  SaveData d;
  if (auto read = f_FromJson(*text, d); !read) {
    engine::log::error("the local save does not read (" + read.error() + ")");
    return;
  }
  // Only the two clock fields are used; the rest of the record is ignored because the live state
  // is still in memory. m_LastTime is restored before f_ReturnTimeNoLimit is asked for the time
  // away. With 3600 saved and 120 returned, m_CurrTime ends at 3720.
  player_.m_CurrTime = d.m_TimeInGame;
  game_.m_LastTime = d.m_LastTime;
  player_.m_CurrTime += game_.f_ReturnTimeNoLimit();
}

}  // namespace game
