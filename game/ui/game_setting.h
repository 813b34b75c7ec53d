#pragma once
// The settings panel (interface tab 2): the sound page (volume, music, effects, mute,
// vibration), the language page and the cloud-save page, with the link buttons and the
// version label. Every change is applied at once and kept: the sound settings and the
// language in the device's preferences, the vibration switch in the extra save section.
#include <string>
#include <string_view>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/ui/widget.h"

namespace engine {
class Engine;
}

namespace game {

class Game_Manager;
class Player_Data;
class SaveManager;
class UI_Manager;
struct Settings;

class Game_Setting {
 public:
  static Game_Setting* m_Instance;

  Game_Setting(engine::Engine& engine, const Settings& settings, Game_Manager& game, Player_Data& player,
               SaveManager& saves, UI_Manager& ui);
  ~Game_Setting();
  Game_Setting(const Game_Setting&) = delete;
  Game_Setting& operator=(const Game_Setting&) = delete;

  // --- the panel's pages and tabs
  engine::Panel* m_Root = nullptr;  // "UI/Settings"
  engine::Panel* m_Sound = nullptr;
  engine::Panel* m_Language = nullptr;
  engine::Panel* m_CloudSave = nullptr;
  std::vector<engine::Button*> m_SetImage;  // the page tabs
  std::vector<std::string> m_SpriteImage{"tab_selected", "tab_plain"};
  int32_t m_SetId = 0;  // 0 sound, 1 language, 2 cloud save
  engine::Text* m_Ver = nullptr;
  engine::Toggle* m_Vibration = nullptr;
  engine::Image* m_SwitchKnob = nullptr;  // the vibration switch's knob
  engine::Image* m_ImageSound = nullptr;  // the volume icon: picture 0 sound heard, 1 silent
  std::vector<std::string> m_SoundSprite{"sound_on", "sound_off"};
  engine::Slider* m_VolumeSlider = nullptr;
  engine::Toggle* m_MusicToggle = nullptr;
  engine::Toggle* m_EffectsToggle = nullptr;
  engine::Dropdown* m_LanguageDrop = nullptr;
  bool m_IsVibration = true;

  // The settings a player changes, with their kept values.
  float m_VolumeValue = 1;  // 0..1, the master volume while not muted
  bool m_Music = true;
  bool m_Effects = true;

  void f_Init();
  void f_SetLanguage();
  void f_CloudSave();
  void f_Vibration();
  void f_OnSwitch(bool p_On);
  void f_Save();
  void f_GoTo(const std::string& p_Url);
  // The sound settings, applied at once and kept in the preferences.
  void f_Volume(float p_Value);
  void f_SetMusic(bool p_On);
  void f_SetEffects(bool p_On);
  // Applies the volume, mute, music and effects settings to the audio layer and the
  // volume icon.
  void f_ApplySound();

  // The names the console's `set` and `settings` use, in this order.
  static constexpr std::string_view kNames[] = {"volume", "music", "sound", "mute", "vibration", "language"};
  // Each setting with its value as the console prints it ("on", "off", "70", "en").
  std::vector<std::pair<std::string, std::string>> f_Values() const;

 private:
  void f_Build(engine::Widget& ui);
  void f_BuildTabs(engine::Panel& root);
  void f_BuildSoundPage(engine::Panel& root);
  void f_BuildLanguagePage(engine::Panel& root);
  void f_BuildCloudPage(engine::Panel& root);
  void f_BuildLinks(engine::Panel& root);
  void f_ShowPage(int p_Id);
  void f_LoadPreferences();
  void f_ClearElements();
  engine::Engine& engine_;
  const Settings& settings_;
  Game_Manager& game_;
  Player_Data& player_;
  SaveManager& saves_;
  UI_Manager& ui_;
  std::vector<engine::Connection> m_Connections;
};

}  // namespace game
