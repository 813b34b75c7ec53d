// The settings panel: each setting applied at once through its control, and kept after a
// restart on the same device.
#include <gtest/gtest.h>

#include "game/ui/game_setting.h"
#include "tests/game/ui/ui_session.h"

namespace {

// An unknown name gives an empty string, so a comparison with a real value such as "on" fails
// instead of crashing.
std::string setting_value(const std::string& name) {
  for (const auto& [n, v] : game::Game_Setting::m_Instance->f_Values())
    if (n == name) return v;
  return {};
}

TEST(Settings, EachSettingAppliesAtOnceAndIsKeptAfterARestart) {
  test_support::TempFolder data;
  {
    // This session lives in an inner block so that it is destroyed before the second one opens on
    // the same folder. The two would otherwise compete for the m_Instance pointers the tests read.
    uitest::UISession s(data.path());
    auto& audio = s.engine.audio();
    EXPECT_EQ(setting_value("vibration"), "on");
    // The streamed part is evaluated only on failure, and runs the command a second time to obtain
    // its message.
    ASSERT_TRUE(s.run("set", {"volume", "40"})) << s.run("set", {"volume", "40"}).message;
    // The setting is a percentage and the audio volume a fraction: 40 becomes 0.4.
    EXPECT_FLOAT_EQ(audio.master_volume, 0.4f);
    ASSERT_TRUE(s.run("set", {"music", "off"}));
    EXPECT_FALSE(audio.music_on());
    ASSERT_TRUE(s.run("set", {"sound", "off"}));
    EXPECT_FALSE(audio.effects_on());
    ASSERT_TRUE(s.run("set", {"vibration", "off"}));
    // Asks for a vibration while the setting is off; the device records the ones it performs, so
    // the list has to stay empty.
    s.engine.device().vibrate();
    EXPECT_TRUE(s.engine.device().vibrations.empty());
    ASSERT_TRUE(s.run("lang", {"es"}));
    EXPECT_EQ(s.engine.strings().selected_code(), "es");
    EXPECT_FLOAT_EQ(game::UI_Manager::m_Instance->m_LanguagePointer->local_position.x, -90);
    auto* open = game::UI_Manager::m_Instance->m_InterfaceRoot->find_as<engine::Button>("SettingsButton");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->label(), "Ajustes");
    // The panel is closed again after each change.
    EXPECT_FALSE(game::Game_Setting::m_Instance->m_Root->active());
  }
  // A new engine and world on the same folder: no setting is made from here on, so the values
  // checked below have to come from what the first session stored.
  uitest::UISession s(data.path());
  EXPECT_FLOAT_EQ(s.engine.audio().master_volume, 0.4f);
  EXPECT_FALSE(s.engine.audio().music_on());
  EXPECT_FALSE(s.engine.audio().effects_on());
  EXPECT_FALSE(s.engine.device().vibration_enabled);
  EXPECT_EQ(setting_value("language"), "es");
  // Matches the exact text, so the order of the fields and their being strings both count. Mute
  // appears as "off" although this test never sets it.
  EXPECT_NE(s.world->state_json().find(R"("settings":{"volume":"40","music":"off","sound":"off","mute":"off",)"
                                       R"("vibration":"off","language":"es"})"),
            std::string::npos)
      << s.world->state_json();
}

// Muting silences and shows the silent icon; unmuting restores the volume that was set,
// not full volume.
TEST(Settings, UnmutingRestoresTheSetVolumeAndTheIconFollowsWhatIsHeard) {
  // The volume is 70 before muting so that a wrong return to full volume would show: 0.7 is
  // expected, not 1.0.
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto* settings = game::Game_Setting::m_Instance;
  ASSERT_TRUE(s.run("set", {"volume", "70"}));
  EXPECT_EQ(settings->m_ImageSound->sprite, "sound_on");
  ASSERT_TRUE(s.run("set", {"mute", "on"}));
  EXPECT_FLOAT_EQ(s.engine.audio().master_volume, 0.0f);
  EXPECT_EQ(settings->m_ImageSound->sprite, "sound_off");
  ASSERT_TRUE(s.run("set", {"mute", "off"}));
  EXPECT_FLOAT_EQ(s.engine.audio().master_volume, 0.7f);
  EXPECT_EQ(settings->m_ImageSound->sprite, "sound_on");
  // Mute is off at this point, so the silent icon here comes from the zero volume alone.
  ASSERT_TRUE(s.run("set", {"volume", "0"}));
  EXPECT_EQ(settings->m_ImageSound->sprite, "sound_off");
}

// Four kinds of refusal: a number just past 100, a word where a number belongs, a switch value
// that is neither on nor off, and a language that is not offered. A refusal must also leave the
// stored value and the closed panel as they were.
TEST(Settings, RefusesValuesItCannotTake) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"volume", "101"}, {"volume", "loud"}, {"music", "maybe"}, {"language", "fr"}})
    EXPECT_FALSE(s.run("set", {name, value})) << name << " " << value;
  EXPECT_EQ(setting_value("volume"), "100");
  EXPECT_FALSE(game::Game_Setting::m_Instance->m_Root->active());
  // During the first-login tutorial the settings panel does not open.
  game::Player_Data::m_Instance->m_FirstLogin = true;
  // Music is a valid setting with a valid value, so only the tutorial can be the reason for this
  // refusal.
  EXPECT_FALSE(s.run("set", {"music", "off"}));
  EXPECT_EQ(setting_value("music"), "on");
}

}  // namespace
