#pragma once
// One group panel of the planner: the group's name picture, its tracker button and one row
// per listed quest of the group.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/progression/planner_game_object.h"

namespace engine {
class Engine;
class Widget;
class Image;
class Button;
}  // namespace engine

namespace game {

class Quest_Manager;
class QuestTracker;
class PlannerManager;
class Screen;

class NewPlanner {
 public:
  NewPlanner(engine::Engine& engine, Quest_Manager& quests, QuestTracker& tracker, PlannerManager& planner,
             Screen& ui, engine::Widget& parent, e_QuestGroup p_Type);
  NewPlanner(const NewPlanner&) = delete;
  NewPlanner& operator=(const NewPlanner&) = delete;

  e_QuestGroup m_Type;
  int32_t m_TrackerID;  // -1: the group cannot be tracked
  std::vector<c_Quest*> m_Quest;
  engine::Widget* m_Planner = nullptr;  // the panel
  std::vector<std::unique_ptr<PlannerGameObject>> m_PlannerGameobject;
  int32_t m_QuestAmount = 0;
  std::vector<std::string> m_Image;          // name picture by group - 1
  std::array<std::string, 2> m_ImageNameT;   // tracker button: not tracked, tracked
  engine::Image* m_ImageName = nullptr;
  engine::Button* m_BtnTracker = nullptr;

  void f_SetPlanner();
  void f_SetReward();
  // The panel's tracker button.
  void f_SetTracker();
  // Shows the tracker button as tracked or not.
  void f_ShowTracked(bool p_Tracked);

 private:
  PlannerGameObject& f_Row(size_t p_Index);
  void f_FillRow(PlannerGameObject& p_Row, const c_Quest& p_Quest);

  engine::Engine& engine_;
  Quest_Manager& quests_;
  QuestTracker& tracker_;
  PlannerManager& planner_;
  Screen& ui_;
};

}  // namespace game
