// The first-login tutorial's skip: the button on the interface and what skipping does.
#include "engine/engine.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/persistence/save_manager.h"
#include "game/progression/quest_manager.h"
#include "game/server/api_manager.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"

namespace game {

void UI_Manager::f_BuildTutorialWidgets(engine::Widget& ui, engine::Widget& main) {
  m_BtnSkipT =
      &world_.engine().strings().add_button(ui, "SkipTutorial", "Labels", "SkipTutorial", [this] { f_SkipTutorial(); });
  m_BtnSkipT->set_active(player_.m_FirstLogin && m_ShowSkip);
  m_TutorialReward = &ui.add<engine::Panel>("TutorialReward");
  m_TutorialReward->set_active(false);
  m_RewardReceh = &m_TutorialReward->add<engine::Text>("Receh");
  m_RewardRupy = &m_TutorialReward->add<engine::Text>("Rupy");
  m_RewardAnanas = &m_TutorialReward->add<engine::Text>("Ananas");
  m_RewardBottle = &m_TutorialReward->add<engine::Text>("Bottle");
  world_.engine().strings().add_button(*m_TutorialReward, "Close", "Labels", "Close", [this] {
    world_.engine().audio().play("click4");
    m_TutorialReward->set_active(false);
  });
}

void UI_Manager::f_ShowSkipTutorial(bool p_Show) {
  m_ShowSkip = p_Show;
  if (m_BtnSkipT) m_BtnSkipT->set_active(p_Show);
}

void UI_Manager::f_SkipTutorial() {
  world_.engine().audio().play("click4");
  m_Routines.stop_all();
  player_.m_FirstLogin = false;
  // The tutorial is over: the planner lists its quests, which count what skipping grants.
  quests_.f_ActivatePlanner();
  game_.f_SaveDataLocal();
  quests_.f_MultyReward();
  game_.m_IsHideUI = false;
  game_.f_HideUI1();
  f_ShowSkipTutorial(false);
  api_.f_PostTutorial();
  f_Map(7);
  f_GrantSkippedTutorial(game_.m_IndexTutorial);
  saves_.f_SaveAllSections();
}

// What the skipped steps would have granted, by the step the player had reached.
void UI_Manager::f_GrantSkippedTutorial(int p_Step) {
  Currency_Manager* c = &currency_;
  m_RewardReceh->text = m_RewardRupy->text = m_RewardAnanas->text = m_RewardBottle->text = "";
  if (p_Step <= 45) {
    c->f_AddReceh(500);
    m_RewardReceh->text = "+500";
  }
  if (p_Step < 64) {
    c->f_AddReceh(8000);
    m_RewardReceh->text = "+8500";
  }
  if (p_Step <= 91) {
    c->f_AddRupy(5, "tutorial1");
    c->f_AddAnanas(1, "ananas", "Tutorial1", nullptr);
    m_RewardAnanas->text = "+1";
    m_RewardRupy->text = "+5";
  }
  if (p_Step <= 82) {
    c->f_AddRupy(10, "tutorial2");
    c->f_AddAnanas(1, "ananas", "Tutorial2", nullptr);
    m_RewardAnanas->text = "+2";
    m_RewardRupy->text = "+15";
  }
  m_RewardBottle->set_active(p_Step <= 100);
  if (p_Step <= 100) {
    c->f_AddBtl60(1, "minute60", "Tutorial", nullptr);
    m_RewardBottle->text = "+1";
  }
  if (p_Step > 83)
    quests_.f_CheckQuestIsDone(c_QuestGoal::e_Goaltype::UpgradePickaxe, 1, "", Quest_Manager::kPlannerList);
  m_TutorialReward->set_active(true);
}

}  // namespace game
