#pragma once
// The save manager: builds the save records from the live state, uploads the five sections
// to the server, applies the sections as their answers arrive, moves an account that still
// holds only the older whole save, and keeps the encrypted local file for the game clock.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/loop/signal.h"
#include "game/core/save_sections.h"
#include "game/persistence/save_records.h"

namespace game {

class Game_Manager;
class Inventory;
class Player_Data;
class Side_Inventory;
class World;
class LocalFileWriter;
class PendingUploads;
class PendingSpends;
class Save_Uploads;
class Currency_Manager;
class SavedQuests;

class SaveManager : public SaveSections {
 public:
  static SaveManager* m_Instance;
  static constexpr const char* m_FileName = "SaveJSON";
  // The text the server answers for a section that was never written.
  static constexpr const char* kEmptySection = "0";
  // Longest wait of the start-up for the save answers, unscaled seconds of the loop.
  static constexpr double kMaxReadWait = 15;

  // The state it saves and loads: all built before it.
  SaveManager(World& world, Game_Manager& p_Game, Inventory& p_Inventory, Player_Data& p_Player, Side_Inventory& p_Side);
  ~SaveManager();
  SaveManager(const SaveManager&) = delete;
  SaveManager& operator=(const SaveManager&) = delete;

  // The managers built after the saves that they upload through, read from and load into.
  // World attaches them as soon as the last of them exists, before the first frame.
  struct Built_After {
    Save_Uploads& api;
    Currency_Manager& currency;
    SavedQuests& quests;
  };
  void f_Attach(Built_After p_Managers);

  // The local file: the data folder followed by "/SaveJSON.JSON" (empty without a folder).
  std::string m_Path;

  // --- building the records from the live state
  SavaFarm f_Farm();
  SavaBreeding SaveBreeding();
  // Also stamps the save: m_LastLogin = now, Game_Manager.m_LastTime = time of day.
  SavaProgress SaveProgress();
  SavaMarket f_Market();
  SavaExtra f_Extra();
  SaveData f_SaveGame();

  // --- section uploads (nothing while the first-login tutorial runs)
  void f_SaveFarm();
  void f_SaveBreeding();
  void f_SaveProgress() override;
  void f_SaveMarket() override;
  void f_SaveExtra() override;
  // All five sections (the tutorial ends or is skipped).
  void f_SaveAllSections();
  // All five sections while the first-login tutorial runs: the task of its current step is
  // done, and a later run (or another device) goes on from this step.
  void f_SaveTutorialStep();
  // The whole-game record to the local file (pause); nothing during the tutorial.
  void f_SaveByJSON();
  // The whole-game record to the server ("save_data"); type 1 confirms it to the player.
  void f_SaveOnline(int type);

  // --- loading (the section's save_data text; "0" changes nothing)
  void f_LoadFarm(const std::string& data);
  void f_LoadBreeding(const std::string& data);
  void f_LoadProgress(const std::string& data);
  void f_LoadMarket(const std::string& data);
  void f_LoadExtra(const std::string& data);
  // The older whole save: applied and moved to the sections unless the account is moved.
  void f_LoadData(const std::string& m_JsonString);
  // Copies the server-held currencies of the account record into the player state.
  void f_GetData() override;
  void f_ClearAdsIndex() override;
  // The resume step: game clock and last time from the local file, plus the time away.
  void f_LoadTime();

  // Waits until the local file written at the last pause (and the uploads kept for the
  // server) is on disk; true when it was written.
  bool f_FlushLocalFile();

  // --- uploads the server has not confirmed, kept in the data folder across quits and crashes
  // The server stored `p_Text` of that save type.
  void f_UploadStored(const std::string& p_Type, const std::string& p_Text);
  // The server's copy of a section at start-up. Without an upload kept here it is applied at
  // once. With one, the newer by the save time inside each text wins: a kept text the server
  // has not seen is uploaded first and applied when the server has answered. When the server's
  // copy changed too (another device), the older of the two is set aside in the data folder.
  using Loader = void (SaveManager::*)(const std::string&);
  void f_ServerCopyRead(const std::string& p_Type, const std::string& p_Server, Loader p_Load,
                        Save_Uploads& p_Api);
  const PendingUploads& f_Pending() const { return *m_Pending; }
  // The server-currency payments whose goods are not applied yet (the signed-in account's).
  PendingSpends& f_Spends() { return *m_Spends; }
  // The account signed in on this device (its user name): the kept uploads are its own.
  void f_SetAccount(const std::string& p_Account);
  // The name of a copy set aside: "SetAside-<type>-<save time>.JSON" in the data folder.
  static constexpr const char* kSetAsidePrefix = "SetAside-";

  // --- the server's copy of each section. A section is not uploaded while its read is
  // in flight, nor after its read failed or did not parse: the live values are then not
  // the player's, and uploading them would overwrite the stored save.
  enum class Section { Farm = 0, Breeding, Progress, Market, Extra, Whole };
  enum class ReadState { None, Pending, Loaded, Failed };
  void f_ReadStarted(Section p_Section);
  // A failed exchange (the loaders mark the answers they receive themselves).
  void f_ReadFailed(Section p_Section);
  ReadState f_State(Section p_Section) const { return m_Reads[static_cast<int>(p_Section)]; }
  // No read of a section or of the whole save is in flight.
  bool f_ReadsSettled() const;
  // Runs `p_Then` after `p_Delay` game seconds, or later, on the first frame on which no
  // read is in flight.
  void f_WhenReadsSettled(float p_Delay, std::function<void()> p_Then);

  // A value whose owner may not exist yet: kept here so a save never loses it, and handed
  // to the owner through `get`/`set` once it plugs them in.
  template <class T>
  struct Slot {
    Slot() = default;
    explicit Slot(T v) : value(std::move(v)) {}
    T value{};
    std::function<T()> get;
    std::function<void(const T&)> set;
    T read() const { return get ? get() : value; }
    void write(const T& v) {
      value = v;
      if (set) set(v);
    }
  };
  struct Values {
    Slot<std::vector<int32_t>> m_PlannerGameObject{std::vector<int32_t>(30, 0)};  // planner rewards
    Slot<bool> m_IsPostClaimVilla;                                               // quest manager
    Slot<bool> m_IsUntoucabDone, m_IsUntoucableActive;                           // special event
    Slot<bool> m_IsVibration;                                                    // settings
    Slot<std::vector<int32_t>> m_adsIndex{std::vector<int32_t>(2, 0)};           // premium shop
    Slot<int32_t> m_LikeFb, m_LikeIg, m_LikeTwitter;                             // social claims
    Slot<int32_t> m_IdTracker;                                                   // quest tracker
    Slot<int32_t> m_TutorialArea;  // the area a saved tutorial step was done in (tutorial)
  } m_Values;

  // A whole-game save was read from the server: the player is a returning one.
  engine::Signal<> whole_save_read;

  // Sees every save made, with its type ("save_progress", ..., "save_data", the local
  // file as "local"), and with the text sent.
  std::function<void(const std::string& p_Type)> m_OnSave;
  std::function<void(const std::string& p_Type, const std::string& p_Text)> m_OnUpload;

 private:
  template <class Record>
  void f_FillProgress(Record& r);
  bool f_Blocked() const;
  bool f_MayUpload(Section p_Section, const char* p_Type) const;
  void f_Upload(const char* p_Type, const std::string& p_Text, int64_t p_SavedAt);
  template <class Build>
  void f_UploadSection(Section p_Section, const char* p_Type, Build p_Build);
  int64_t f_Now() const;
  void f_SetAside(const std::string& p_Type, const std::string& p_Text, int64_t p_SavedAt);
  template <class R>
  bool f_Read(Section p_Section, const std::string& data, R& out, const char* what);
  void f_Stamp();
  // Follows the saves the game session asks for.
  void f_ConnectSession();
  void f_SaveDelayed(bool p_Breeding, bool p_Farm);
  engine::Routine f_MoveSections();
  engine::Routine f_AwaitReads(float p_Delay, std::function<void()> p_Then);
  const Built_After& later() const { return *later_; }

  World& world_;
  Game_Manager& game_;
  Inventory& inventory_;
  Player_Data& player_;
  Side_Inventory& side_;
  std::unique_ptr<Built_After> later_;
  ReadState m_Reads[6] = {};
  bool m_TutorialStepSave = false;  // the tutorial's own save lets the sections through
  std::unique_ptr<LocalFileWriter> m_LocalFile;
  std::unique_ptr<PendingUploads> m_Pending;
  std::unique_ptr<PendingSpends> m_Spends;
  std::map<std::string, int64_t> m_ServerTimes;  // save time of the server's copy, by type
  std::string m_Account;
  engine::RoutineGroup m_Routines;
  std::vector<engine::Connection> m_SessionConns;
};

}  // namespace game
