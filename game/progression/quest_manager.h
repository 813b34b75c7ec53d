#pragma once
// The quest manager: the one entry for progress reports, the quest lists (every quest, the
// planner list, the offerwall list), levels and their rewards, claims through the server,
// the offerwall stages and the tutorial's quests.
//
// `m_QuestActive` points into `m_Quest`; it is rebuilt whenever `m_Quest` is replaced, so a
// pointer taken from it is good until the next load or rebuild.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/loop/signal.h"
#include "game/progression/quest_goal.h"
#include "game/persistence/saved_quests.h"

namespace game {

class Player_Data;
class Inventory;
class SaveManager;
class Currency_Manager;
class Game_Manager;
struct QuestCatalogue;

class Quest_Manager final : public SavedQuests {
 public:
  static Quest_Manager* m_Instance;
  // The report lists of f_CheckQuestIsDone.
  static constexpr int kPlannerList = 1;
  static constexpr int kOfferWallList = 2;

  Quest_Manager(QuestCatalogue catalogue, Game_Manager& game, Player_Data& player, Inventory& inventory,
                SaveManager& saves, Currency_Manager& currency);
  ~Quest_Manager();
  Quest_Manager(const Quest_Manager&) = delete;
  Quest_Manager& operator=(const Quest_Manager&) = delete;

  std::vector<c_Quest> m_Quest;         // every quest (saved)
  std::vector<c_Quest*> m_QuestActive;  // the quests that receive planner reports
  std::vector<c_Quest> m_MultiReward;   // the offerwall list (saved among m_Quest's records)
  bool m_IsPostClaimVilla = false;      // three BetterLife quests finished (saved)
  std::vector<e_Goaltype> m_SecretMissions;  // the goal of each secret mission

  // --- reports
  // A report: list 1 the planner, 2 the offerwall; `p_Name` is the item name for item
  // reports and empty otherwise.
  void f_CheckQuestIsDone(e_Goaltype p_Type, float m_Amount, const std::string& p_Name, int p_QuestNomber);
  // Applies one report to one list; true when it finished a quest level (the walk stops).
  bool f_QuestIsDone(std::vector<c_Quest*>& p_Quest, e_Goaltype p_Type, float m_Amount, const std::string& p_Name,
                     e_TypeQuest p_Qtype);
  // Reports of parts that arrive later: a tool upgraded at market stall 0 pickaxe, 1 axe,
  // 2 rod, 3 sickle (then the offerwall stages); the house built up to a new level.
  void f_ReportToolUpgrade(int p_Stall);
  void f_ReportHouseLevel(int p_NewLevel);
  // A tool upgrade by its Player_Data::m_LevelTool entry: entries 0..3 are the stalls'
  // tools above; any other one (the mining node, the later stalls) moves the offerwall stages only.
  void f_ToolUpgraded(int p_Entry);

  // --- lists
  void f_ActivePlanner(e_TypeQuest p_Type, std::vector<c_Quest*>& p_Quest);
  // The planner list rebuilt (start-up, registration, the tutorial ending).
  void f_ActivatePlanner();
  void f_ActiveQuest(const std::string& p_Name);
  void f_UpdateTutorial();
  void f_Notification(c_Quest& p_item);
  void f_MultyReward();
  void f_SingleReward();
  void f_CheckMultiReward(std::vector<c_Quest>& p_Quest);
  void f_UpdateQuest();
  // The records the save keeps: every quest, then the offerwall list.
  std::vector<c_Quest> f_SavedQuests() const override;
  // A saved quest list merged into the authored ones by m_IdLocal (see quest_manager.cpp);
  // copies of older versions then take the authored fields (f_UpdateQuest).
  void f_LoadQuests(std::vector<c_Quest> p_Saved) override;
  c_Quest* f_Find(int32_t p_IdLocal);
  // The positions in m_QuestActive of one group's quests.
  std::vector<int> f_GroupPositions(e_QuestGroup p_Group) const;

  // --- claims: a row's waiting rewards, granted once. The server is asked to add the
  // Ananas; only its confirmation clears the reward and lowers the counter, then the
  // ten-minute bottles are asked for. While a claim waits, the quest cannot be claimed again.
  bool f_Claim(c_Quest& p_Quest, const std::string& p_Source);
  bool f_ClaimPending(int32_t p_IdLocal) const { return m_ClaimsPending.count(p_IdLocal) > 0; }
  // The secret-mission ticks (goal's quest at its maximum level) and whether the panel shows.
  std::vector<bool> f_SecretMissionTicks() const;
  bool f_SecretMissionPanelShown() const;

  // --- events
  engine::Signal<const c_Quest&> level_reached;      // after the level is counted
  engine::Signal<> planner_list_rebuilt;              // the planner button shows
  engine::Signal<> claims_changed;                   // a claim was confirmed or refused
  engine::Signal<> report_applied;                   // a report went through its list
  engine::Signal<bool, const std::string&> tutorial_quest_changed;  // panel shown, its progress text
  // Every goal that receives a report: the special event's two checks plug in here.
  engine::Signal<const c_Quest&> goal_reported;

  // Sees every report (tests and screens).
  using Observer = std::function<void(e_Goaltype, float, const std::string&, int)>;
  Observer m_OnReport;

 private:
  void f_LevelReached(c_Quest& p_Quest, e_Goaltype p_Type);
  void f_OnClaimConfirmed(int32_t p_IdLocal, int32_t p_Amount);
  void f_CheckPostClaimVilla();
  void f_RebuildFromActiveFlags();
  void f_ReportOfferWall(e_Goaltype p_Type);
  int32_t& f_Counter(int32_t p_GroupRewardType);
  bool f_RestaurantPhase() const;

  Game_Manager& game_;
  Player_Data& player_;
  Inventory& inventory_;
  SaveManager& saves_;
  Currency_Manager& currency_;
  std::vector<c_Quest> m_Authored;           // the authored quests at their start
  std::vector<c_Quest> m_AuthoredMultiReward;  // ... and the authored offerwall list
  std::set<int32_t> m_ClaimsPending;
  engine::Connection m_OnGoal;  // the game session's goal progress
};

}  // namespace game
