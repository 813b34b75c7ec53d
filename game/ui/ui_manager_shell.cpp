// The interface's own operations: the bad-connection button, the notification dots and
// the global-event reward preview.
#include "engine/engine.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/server/api_manager.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"

namespace game {

void UI_Manager::f_BuildRewardGlobal(engine::Widget& ui) {
  const engine::Strings& strings = world_.engine().strings();
  auto& panel = ui.add<engine::Panel>("RewardGlobal");
  panel.set_active(false);
  m_RewardGlobalPanel = &panel;
  m_RewardGlobalText = &strings.add_text(panel, "Text", "Etc", "RewardGlobal");
  m_RewardGlobalPlace = &strings.add_text(panel, "Place", "Etc", "RewardGlobalPlace");
  static constexpr const char* kNames[3] = {"Rupy", "Bottles", "Bait"};
  for (size_t i = 0; i < 3; ++i)
    m_RewardGlobalAmounts[i] = &strings.add_text(panel, kNames[i], "Etc", std::string("RewardGlobal") + kNames[i]);
  m_RewardGlobalPicture = &panel.add<engine::Image>("Picture");
  m_RewardGlobalPicture->sprite = "bottle";
  strings.add_button(panel, "Close", "Labels", "Close", [this] {
    if (m_RewardGlobalPanel) m_RewardGlobalPanel->set_active(false);
  });
}

void UI_Manager::f_BadCon() {
  auto& engine = world_.engine();
  if (game_.m_GameActivity == e_Activities::Register) {
    if (m_BadConnection) m_BadConnection->set_active(false);
    login_choices_asked.emit();
    return;
  }
  if (player_.m_FirstLogin) {
    for (int tab : {4, 7})
      if (m_Tabs[static_cast<size_t>(tab)]) m_Tabs[static_cast<size_t>(tab)]->set_active(false);
    f_Map(static_cast<int>(e_Activities::Home));
    if (m_BadConnection) m_BadConnection->set_active(false);
    return;
  }
  if (m_IsTroubleServer) {
    engine.device().quit();
    return;
  }
  if (m_LoadingSign) m_LoadingSign->set_active(false);
  if (m_BadConnection) m_BadConnection->set_active(false);
}

void UI_Manager::f_UpdateDots() {
  if (!m_QuestDot) return;
  const bool waiting = player_.m_RewardPlannerCount > 0;
  m_QuestDot->set_active(waiting);
  m_QuestDot2->set_active(waiting || m_DailyDot->active());
}

void UI_Manager::f_PointerLanguage() {
  if (m_LanguagePointer) m_LanguagePointer->local_position.x = player_.m_Language != 0 ? -90.0f : 90.0f;
}

void UI_Manager::f_DotDaily(int p_Index) {
  m_IsNotifDaily = p_Index;
  if (!m_QuestDot2) return;
  m_QuestDot2->set_active(true);
  m_DailyDot->set_active(p_Index != 0);
}

void UI_Manager::f_OpenRewardGlobal() {
  const auto& claim = api_.m_ClaimData.data;
  if (claim.rank == 0 || !m_RewardGlobalPanel) return;
  const engine::Strings& strings = world_.engine().strings();
  const Currency_Manager::GlobalReward r = Currency_Manager::f_GlobalRewardFor(claim.rank);
  m_RewardGlobalPanel->set_active(true);
  m_RewardGlobalText->args = {{"p", std::to_string(claim.last_score)}};
  m_RewardGlobalPlace->args = {{"p", std::to_string(claim.rank)}};
  m_RewardGlobalAmounts[0]->args = {{"p", std::to_string(r.rupy)}};
  m_RewardGlobalAmounts[1]->args = {{"p", std::to_string(r.bottles)}, {"p1", std::to_string(r.minutes)}};
  m_RewardGlobalAmounts[2]->args = {{"p", std::to_string(r.bait)}};
  for (auto* t : {m_RewardGlobalText, m_RewardGlobalPlace, m_RewardGlobalAmounts[0], m_RewardGlobalAmounts[1],
                  m_RewardGlobalAmounts[2]})
    strings.refresh(*t);
  game_.f_ESC(m_RewardGlobalPanel);
}

}  // namespace game
