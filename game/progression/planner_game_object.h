#pragma once
// One row of the planner: the quest's level, title, description with its insert, progress
// text and bar, and the claim button that asks for the rewards waiting.
#include <cstdint>
#include <functional>
#include <string>

#include "game/progression/quest_goal.h"

namespace engine {
class Engine;
class Widget;
class Text;
class Image;
class Button;
}  // namespace engine

namespace game {

class Quest_Manager;
class Screen;

// Texts of the planner's own widgets, all from the locale table "planner".
inline constexpr const char* kPlannerTable = "planner";
engine::Button& add_planner_button(engine::Engine& engine, engine::Widget& parent, const std::string& name,
                                   const std::string& key, std::function<void()> on_click);

class PlannerGameObject {
 public:
  PlannerGameObject(engine::Engine& engine, Quest_Manager& quests, Screen& ui, engine::Widget& parent,
                    const std::string& name);
  PlannerGameObject(const PlannerGameObject&) = delete;
  PlannerGameObject& operator=(const PlannerGameObject&) = delete;

  // Shows the row for a quest: `p_Level` is the level text's number, `p_Progress` the
  // progress text, `p_Insert` the description's variable (the house name, or empty).
  void f_Show(const c_Quest& p_Quest, int32_t p_Level, const std::string& p_Progress, const std::string& p_Insert);
  void f_Hide();
  bool f_Shown() const;
  // The claim button.
  void f_GetReward();

  int32_t m_Quest = 0;  // the row's quest, by number (the quest list may be replaced)
  int32_t m_Reward = 0;
  int32_t m_TypeReward = 0;
  int32_t m_CurrLevel = 0;
  int32_t m_MaxLevel = 0;
  e_QuestGroup m_Type = e_QuestGroup::Regular;
  std::string m_KeyLocal;
  engine::Widget* m_Root = nullptr;
  engine::Text* m_TextLevel = nullptr;
  engine::Text* m_TextQuestTittle = nullptr;
  engine::Text* m_TextQuest = nullptr;  // the localised line m_Local
  engine::Text* m_TextQuestProgress = nullptr;
  engine::Image* m_Fill = nullptr;
  engine::Button* m_GetReward = nullptr;

 private:
  engine::Engine& engine_;
  Quest_Manager& quests_;
  Screen& ui_;
};

}  // namespace game
