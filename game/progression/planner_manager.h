#pragma once
// The planner: the quest screen with one panel per quest group (interface tab 9) and the
// offerwall list view (tab 13), the planner buttons of the interface, the level-reached
// notification and the tutorial's quest panel.
#include <memory>
#include <vector>

#include "engine/loop/connection.h"
#include "game/progression/new_planner.h"

namespace engine {
class Engine;
class Widget;
class Panel;
class Text;
class Button;
}  // namespace engine

namespace game {

class Game_Manager;
class Player_Data;
class Quest_Manager;
class QuestTracker;
class SaveManager;
class Screen;

class PlannerManager {
 public:
  static PlannerManager* m_Insatnce;
  static constexpr int kPlannerTab = 9;
  static constexpr int kOfferWallTab = 13;
  static constexpr size_t kListRows = 30;  // the list view's rows, whose rewards the save keeps

  PlannerManager(engine::Engine& engine, Game_Manager& game, Player_Data& player, Quest_Manager& quests,
                 QuestTracker& tracker, SaveManager& saves, Screen& ui);
  ~PlannerManager();
  PlannerManager(const PlannerManager&) = delete;
  PlannerManager& operator=(const PlannerManager&) = delete;

  std::vector<std::unique_ptr<NewPlanner>> m_NewPlanner;
  std::vector<engine::Widget*> m_NewPlannerObj;
  engine::Widget* m_ParentPlanner = nullptr;
  std::vector<std::unique_ptr<PlannerGameObject>> m_Planner;  // the list view's rows
  engine::Panel* m_PlannerScreen = nullptr;    // "UI/Planner", tab 9
  engine::Panel* m_OfferWallScreen = nullptr;  // "UI/OfferWall", tab 13
  engine::Button* m_BtnPlanner = nullptr;      // "UI/Main/PlannerButton"
  engine::Text* m_Badge = nullptr;             // rewards waiting, on the planner button
  engine::Panel* m_QuestGameObject = nullptr;  // the tutorial's quest panel
  engine::Text* m_ProgressQuestText = nullptr;
  e_QuestGroup m_OpenGroup = e_QuestGroup::MiningMaster;  // the group tab chosen

  void f_UpdateTabQuest(const std::vector<c_Quest*>& p_Type);
  void f_ResetBtnTracker();
  void f_SetUnactive(int p_Amount, e_QuestGroup p_type);
  // A group tab: that group's panel is the open one.
  void f_OpenGroup(e_QuestGroup p_Group);
  NewPlanner* f_Panel(e_QuestGroup p_Group);
  int32_t& f_RewardCount();

 private:
  void f_Build(engine::Widget& p_UI);
  void f_BuildButtons(engine::Widget& p_Main);
  void f_BuildPlannerScreen(engine::Widget& p_UI);
  void f_BuildOfferWallScreen(engine::Widget& p_UI);
  void f_OnTab(int p_Index);
  void f_Refill();
  void f_ShowLevelReached(const c_Quest& p_Quest);
  void f_ShowBadge();
  std::vector<c_Quest*> f_OfferWallList();
  void f_FillListRow(size_t p_Row, const c_Quest& p_Quest, int32_t p_Level);

  engine::Engine& engine_;
  Game_Manager& game_;
  Player_Data& player_;
  Quest_Manager& quests_;
  QuestTracker& tracker_;
  SaveManager& saves_;
  Screen& ui_;
  std::vector<engine::Connection> connections_;
};

}  // namespace game
