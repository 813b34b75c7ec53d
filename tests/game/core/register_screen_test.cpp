// The first screen as a player reads it: the language chosen applies at once, the
// language buttons name their languages, and sign-in diagnostics stay off the screen.
#include <gtest/gtest.h>

#include "game/server/login_script.h"
#include "game/ui/register.h"
#include "tests/game/core/core_world.h"

namespace {

std::string label(const std::string& path) {
  auto* b = game::Register::m_Instance->m_Root->find_as<engine::Button>(path);
  return b ? b->label() : "(none)";
}

TEST(RegisterScreen, TheChosenLanguageAppliesAtOnce) {
  coretest::CoreWorld w;
  EXPECT_EQ(label("Lang/English"), "English");
  EXPECT_EQ(label("Lang/Spanish"), "Español");
  EXPECT_EQ(label("Login"), "Login");
  EXPECT_EQ(label("TabLogin/Guest"), "Play as Guest");
  game::Register::m_Instance->m_Root->find_as<engine::Button>("Lang/Spanish")->click();
  w.engine.frame(game::verbs::kFrame);
  EXPECT_EQ(label("Login"), "Entrar");
  EXPECT_EQ(label("TabLogin/Guest"), "Jugar como invitado");
  EXPECT_EQ(game::Register::m_Instance->m_AcceptPrivacyPolicy->find_as<engine::Text>("Label")->text,
            "Acepto la política de privacidad");
  game::Register::m_Instance->m_Root->find_as<engine::Button>("Lang/English")->click();
  w.engine.frame(game::verbs::kFrame);
  EXPECT_EQ(label("Login"), "Login");
}

TEST(RegisterScreen, SignInDiagnosticsAreNeverShown) {
  coretest::CoreWorld w;
  game::LoginScript::m_Instance->AddToInformation("{\"data\":{\"username\":\"\"},\"status\":0}");
  const engine::Text* info = game::Register::m_Instance->m_InfoText;
  EXPECT_NE(info->text.find("\"status\""), std::string::npos);  // kept for the log
  EXPECT_FALSE(info->active_in_hierarchy());
}

}  // namespace
