#pragma once
// The quest tracker: the quests of one chosen group on the main interface, with the group
// options, and the three secret-mission ticks of the planner.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/loop/connection.h"
#include "game/progression/quest_goal.h"
#include "game/ui/holders.h"

namespace engine {
class Engine;
class Widget;
class Panel;
class Text;
class Image;
class Toggle;
class Button;
}  // namespace engine

namespace game {

class OptionTrackerGameobject;
class Quest_Manager;
class SaveManager;
class Screen;

class QuestTracker {
 public:
  static QuestTracker* m_Instance;
  // Tracker numbers 0 .. 6 follow the groups MiningMaster .. TheWorldRestaurant.
  static constexpr int kTrackedGroups = 7;
  static constexpr int kRows = 8;

  // With `p_DeveloperKeys` the keys H, J and K are read every frame (f_DeveloperKeys).
  QuestTracker(engine::Engine& engine, Quest_Manager& quests, SaveManager& saves, Screen& ui, bool p_DeveloperKeys);
  ~QuestTracker();
  QuestTracker(const QuestTracker&) = delete;
  QuestTracker& operator=(const QuestTracker&) = delete;

  // The group of a tracker number, and the number of a group (-1: none, e.g. Regular).
  static e_QuestGroup f_GroupOf(int p_Id);
  static int f_IdOf(e_QuestGroup p_Group);

  int32_t m_IdTracker = 0;  // saved in the extra section
  e_QuestGroup m_TrackerGroup = e_QuestGroup::MiningMaster;
  std::vector<int> m_Coba;  // positions in the planner list of the tracked group's quests
  bool m_IsTrackerDone = false;
  int32_t m_IdCurr = 0;

  engine::Panel* m_TrackerOptions = nullptr;
  engine::Panel* m_TabTracker = nullptr;
  engine::Text* m_TittleQ = nullptr;
  std::vector<Tracker> m_Tracker;
  std::vector<engine::Button*> m_TrackerObject;  // group options, by tracker number
  std::vector<std::unique_ptr<OptionTrackerGameobject>> m_TrackerOptionsState;  // ... each hiding when done
  engine::Panel* m_UiSecretMission = nullptr;
  std::array<engine::Toggle*, 3> m_ToggelSecretMission{};
  std::array<engine::Image*, 3> m_Scratch{};

  void f_OpenTrackerOptions();
  void f_SetID(int p_Id);
  // The title follows the chosen language.
  void f_LanguageChanged();
  void f_Tracker();
  void f_CheckQuestGroup(e_QuestGroup p_Group);
  void f_ShowTitle(e_QuestGroup p_Group);
  void f_SetText();
  // Follows the next group that has quests when the tracked one has none left.
  void f_ChangeTracker();
  void f_AutoChangeQuestTracker();
  void f_CheckSecretMission();
  // H: every listed quest with goal UpgradeRumah to its last level; J: Energy; K: Cookalog.
  void f_DeveloperKeys();

 private:
  void f_Build(engine::Widget& p_UI);
  void f_BuildOptions(engine::Widget& p_Parent);
  void f_BuildTab(engine::Widget& p_Parent);
  void f_BuildSecretMissions(engine::Widget& p_Parent);
  void f_ShowRow(Tracker& p_Row, const c_Quest& p_Quest);

  engine::Engine& engine_;
  Quest_Manager& quests_;
  SaveManager& saves_;
  std::vector<engine::Connection> connections_;
};

}  // namespace game
