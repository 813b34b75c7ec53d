// The sound player: authored sounds by name, music that is not restarted, the reel that
// stops for music, unknown names skipped; and every authored sound has a file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/media/audio.h"
#include "game/core/game_manager.h"
#include "game/ui/sound_manager.h"
#include "tests/game/ui/ui_session.h"

namespace {

struct CountingOutput : engine::AudioOutput {
  void start(const std::string& player, const engine::AudioSource& s, float) override {
    started.push_back(player + ":" + s.clip);
  }
  void stop(const std::string& player) override { stopped.push_back(player); }
  std::vector<std::string> started, stopped;
};

TEST(SoundManager, PlaysByNameKeepsTheMusicGoingAndStopsTheReelForMusic) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& sounds = *game::SoundManager::m_Instance;
  CountingOutput out;
  s.engine.audio().set_output(&out);
  sounds.f_PlaySound("Reel");
  sounds.f_PlayBGM("Waters");
  sounds.f_PlayBGM("Waters");  // already playing: not restarted
  sounds.f_PlaySound("no such sound");  // logged and skipped
  sounds.f_PlayBGM("Respite");
  s.engine.audio().set_output(nullptr);
  EXPECT_EQ(out.started, (std::vector<std::string>{"Reel:Reel", "BGM:Waters", "BGM:Respite"}));
  EXPECT_EQ(out.stopped.front(), "Reel");
  EXPECT_EQ(sounds.t_Name, "Respite");
  EXPECT_FLOAT_EQ(s.engine.audio().player("click4").volume, sounds.f_Find("click4")->m_Volume);
}

// Every area starts its music through the sound player: the reel stops whichever area or
// panel asks for music, and the back key returns to the area's own.
TEST(SoundManager, AreasAndTheMapStartTheirMusicThroughIt) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& sounds = *game::SoundManager::m_Instance;
  auto& gm = *game::Game_Manager::m_Instance;
  struct Case {
    const char* area;
    game::e_Activities activity;
    const char* music;
  };
  for (const Case& c : {Case{"Mining", game::e_Activities::Mining, "Mining"},
                        Case{"Carpentry", game::e_Activities::Carpentry, "Magic"},
                        Case{"Fishing", game::e_Activities::Fishing, "Waters"},
                        Case{"Pier", game::e_Activities::Pier, "pier"},
                        Case{"Market", game::e_Activities::Market, "Hustle"},
                        Case{"Farming", game::e_Activities::Farming, "Work"},
                        Case{"Breeding", game::e_Activities::Breeding, "Dungeon"},
                        Case{"Home", game::e_Activities::Home, "Respite"}}) {
    sounds.f_PlaySound("Reel");
    gm.f_Load(c.area, static_cast<int>(c.activity));
    s.engine.run_for(2);
    EXPECT_EQ(sounds.t_Name, c.music) << c.area;
    EXPECT_FALSE(s.engine.audio().playing("Reel")) << c.area;
    gm.f_OpenTabGame(1);
    EXPECT_EQ(sounds.t_Name, "map");
    gm.f_Back();
    EXPECT_EQ(sounds.t_Name, c.music) << c.area;
  }
}

TEST(SoundManager, EveryAuthoredSoundHasASoundFile) {
  engine::Engine engine(test_support::engine_options());
  game::SoundManager sounds(engine);
  const auto clips = engine.content().load("window/sounds.json").at("clips");
  ASSERT_FALSE(sounds.m_Sounds.empty());
  for (const auto& sound : sounds.m_Sounds) EXPECT_TRUE(clips.contains(sound.m_Clip)) << sound.m_name;
  for (const char* name : {"click4", "dialogue", "Reel", "map", "Respite"}) EXPECT_NE(sounds.f_Find(name), nullptr) << name;
}

}  // namespace
