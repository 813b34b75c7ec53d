// The first-login tutorial's skip: the button on the interface and what skipping does.
#include "engine/engine.h"
#include "game/core/player_data.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"

namespace game {

void UI_Manager::f_BuildTutorialWidgets(engine::Widget& ui, engine::Widget& main) {
  m_BtnSkipT =
      &world_.engine().strings().add_button(ui, "SkipTutorial", "Labels", "SkipTutorial", [this] { f_SkipTutorial(); });
  // m_ShowSkip keeps a choice made by f_ShowSkipTutorial before the button existed, so it takes
  // effect here; outside a first login the button starts hidden.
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
  // The interface's own routines stop before the signal goes out, so that none of them is still
  // running when the listeners act.
  m_Routines.stop_all();
  tutorial_skip_pressed.emit();
}

// f_BuildTutorialWidgets must have run, since the labels it creates are written here.
void UI_Manager::f_ShowTutorialRewards(int p_Receh, int p_Rupy, int p_Ananas, int p_Bottles) {
  // Zero or less gives an empty label, 5 gives "+5".
  auto label = [](int v) { return v > 0 ? "+" + std::to_string(v) : std::string(); };
  m_RewardReceh->text = label(p_Receh);
  m_RewardRupy->text = label(p_Rupy);
  m_RewardAnanas->text = label(p_Ananas);
  m_RewardBottle->text = label(p_Bottles);
  m_RewardBottle->set_active(p_Bottles > 0);
  m_TutorialReward->set_active(true);
}

}  // namespace game
