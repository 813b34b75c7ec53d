// The shortage pop-up: the picture, the buttons and the text of each kind of shortage, and
// where its buttons lead.
#include <gtest/gtest.h>

#include "tests/game/ui/ui_session.h"

namespace {

std::string shown_children(const engine::Panel& need) {
  std::string out;
  for (const auto& w : need.children())
    if (w->active() && (w->name().starts_with("Picture") || w->name().starts_with("Button")))
      out += (out.empty() ? "" : " ") + w->name();
  return out;
}

TEST(ShortagePopUp, EachKindShowsItsPictureButtonsAndText) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& ui = *game::UI_Manager::m_Instance;
  struct Case {
    int kind;
    const char *key, *value, *value2;
    const char *shown, *text;
  };
  const Case cases[] = {
      {1, "Y1", "<color=red>2</color>", "RUPY", "Picture0 Button0", "You need <color=red>2</color> more RUPY."},
      {2, "Y1", "<color=red>60</color>", "RECEH", "Picture1 Button0 Button1",
       "You need <color=red>60</color> more RECEH."},
      {3, "Y1", "<color=red>4</color>", "ANANAS", "Picture2 Button2", "You need <color=red>4</color> more ANANAS."},
      {4, "Y2", "<color=red>ENERGY BOTTLE</color>", "", "Picture3 Button0 Button2",
       "You need an <color=red>ENERGY BOTTLE</color>."},
      {9, "Y1", "1", "X", "", "You need 1 more X."},
  };
  for (const auto& c : cases) {
    ui.f_PopUpYouNeed(c.kind, c.key, c.value, c.value2);
    EXPECT_TRUE(ui.m_PopUpNeed->active());
    EXPECT_EQ(shown_children(*ui.m_PopUpNeed), c.shown) << c.kind;
    EXPECT_EQ(ui.m_PopUpNeedText->text, c.text) << c.kind;
  }
  // The text follows the language.
  ui.f_PopUpYouNeed(2, "Y1", "60", "RECEH");
  ASSERT_TRUE(s.run("lang", {"es"}));
  EXPECT_EQ(ui.m_PopUpNeedText->text, "Te faltan 60 RECEH.");
  ui.f_BtnUseEnergyBottle(10);  // none held: the missing bottle is named in the language
  EXPECT_EQ(ui.m_PopUpNeedText->text, "Necesitas una <color=red>BOTELLA DE ENERGÍA</color>.");
}

TEST(ShortagePopUp, ButtonsCloseItAndLeadToTheShopsOrTheMarket) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& ui = *game::UI_Manager::m_Instance;
  // Not enough energy bottles: button 0 (the Rupy shop) closes the pop-up.
  ui.f_BtnUseEnergyBottle(10);
  ASSERT_TRUE(ui.m_PopUpNeed->active());
  EXPECT_TRUE(game::verbs::tap(s.engine, ui.m_NeedButtons[0]));
  EXPECT_FALSE(ui.m_PopUpNeed->active());
  // Not enough Receh: button 1 travels to the market.
  ui.f_PopUpYouNeed(2, "Y1", "60", "RECEH");
  EXPECT_TRUE(game::verbs::tap(s.engine, ui.m_NeedButtons[1]));
  EXPECT_FALSE(ui.m_PopUpNeed->active());
  s.engine.run_for(2);
  EXPECT_EQ(game::Game_Manager::m_Instance->m_GameActivity, game::e_Activities::Market);
  // A hidden button cannot be tapped; Close hides the pop-up.
  ui.f_PopUpYouNeed(1, "Y1", "2", "RUPY");
  EXPECT_FALSE(game::verbs::tap(s.engine, ui.m_NeedButtons[1]));
  EXPECT_TRUE(game::verbs::tap(s.engine, ui.m_PopUpNeed->find("Close")));
  EXPECT_FALSE(ui.m_PopUpNeed->active());
}

}  // namespace
