/*
 * Keeps the player's sound, vibration and language choices in step between the settings panel, the
 * preferences, the save data and the device. The constructor loads the kept values and applies
 * them before any widget exists; f_Build then makes the panel from those values whenever the
 * interface is built. Control handlers store a change first and then call f_ApplySound or the save
 * manager. The widget pointers are non-owning and null until the first build, so code that can run
 * earlier checks them.
 */
#include "game/ui/game_setting.h"

#include <cmath>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/persistence/save_manager.h"
#include "game/settings.h"
#include "game/ui/ui_manager.h"

namespace game {

Game_Setting* Game_Setting::m_Instance = nullptr;

namespace {

// The panel's slot in ui_.m_Tabs, and the same number that f_OpenTabGame and tab_toggled use for
// it.
constexpr int kSettingsTab = 2;
// Preference keys of the sound settings and the vibration switch ("lang" is the language).
constexpr const char* kVolumeKey = "volume";
constexpr const char* kMusicKey = "music";
constexpr const char* kEffectsKey = "sound";
constexpr const char* kMuteKey = "mute";
constexpr const char* kVibrationKey = "vibration";

std::string on_off(bool on) { return on ? "on" : "off"; }

}  // namespace

Game_Setting::Game_Setting(engine::Engine& engine, const Settings& settings, Game_Manager& game, Player_Data& player,
                           SaveManager& saves, UI_Manager& ui)
    : engine_(engine), settings_(settings), game_(game), player_(player), saves_(saves), ui_(ui) {
  m_Instance = this;
  // Must come before f_ApplySound and f_Build, which both read the loaded values.
  f_LoadPreferences();
  // The extra section carries the vibration switch; a loaded save sets it here.
  saves_.m_Values.m_IsVibration.get = [this] { return m_IsVibration; };
  // Brings the field, the preference and the device into line, and the toggle with its knob as
  // well once the panel is built. A save loaded before then still takes effect, as f_Build reads
  // m_IsVibration.
  saves_.m_Values.m_IsVibration.set = [this](const bool& on) {
    m_IsVibration = on;
    engine_.prefs().set_int(kVibrationKey, on ? 1 : 0);
    engine_.device().vibration_enabled = on;
    if (m_Vibration) m_Vibration->is_on = on;
    f_OnSwitch(on);
  };
  // The handler reads the mute flag from player_, so the flag has to be changed before the signal
  // fires.
  m_Connections.push_back(ui_.mute_toggled.connect([this] {
    engine_.prefs().set_int(kMuteKey, player_.m_IsMute ? 1 : 0);
    f_ApplySound();
  }));
  m_Connections.push_back(game_.tab_toggled.connect([this](int tab) {
    // The signal also comes for other tabs and when this one closes; only opening it goes on, and
    // that starts on the sound page.
    if (tab != kSettingsTab || !m_Root || !m_Root->active()) return;
    ui_.f_PointerLanguage();
    f_Init();
  }));
  f_ApplySound();
  ui_.f_OnBuilt([this](engine::Widget& root) { f_Build(root); });
}

Game_Setting::~Game_Setting() {
  // Both hooks capture this, and the save manager isn't owned here, so they are removed before the
  // object goes.
  saves_.m_Values.m_IsVibration.get = nullptr;
  saves_.m_Values.m_IsVibration.set = nullptr;
  // A newer instance may have taken the pointer already, and then it is left alone.
  if (m_Instance == this) m_Instance = nullptr;
}

void Game_Setting::f_LoadPreferences() {
  const auto& prefs = engine_.prefs();
  // A preference that isn't there yet falls back to full volume, with music, effects and vibration
  // on and mute off. The clamp keeps a stored number outside 0..1 from reaching the audio layer.
  m_VolumeValue = std::clamp(prefs.get_float(kVolumeKey, 1.0f), 0.0f, 1.0f);
  m_Music = prefs.get_int(kMusicKey, 1) != 0;
  m_Effects = prefs.get_int(kEffectsKey, 1) != 0;
  player_.m_IsMute = prefs.get_int(kMuteKey, 0) != 0;
  m_IsVibration = prefs.get_int(kVibrationKey, 1) != 0;
  // The get and set hooks aren't installed yet at this point, so the save value is filled in
  // directly.
  saves_.m_Values.m_IsVibration.value = m_IsVibration;
  engine_.device().vibration_enabled = m_IsVibration;
}

// The interface is rebuilt with its scene: the elements are looked up again each time.
void Game_Setting::f_Build(engine::Widget& ui) {
  // Drops the pointers into the previous interface before new ones are set.
  f_ClearElements();
  auto& root = ui.add<engine::Panel>("Settings");
  root.set_active(false);
  m_Root = &root;
  ui_.m_Tabs[kSettingsTab] = &root;
  f_BuildTabs(root);
  f_BuildSoundPage(root);
  f_BuildLanguagePage(root);
  f_BuildCloudPage(root);
  f_BuildLinks(root);
  m_Ver = &engine_.strings().add_text(root, "Version", "Settings", "Version", {{"p", settings_.app_version}});
  engine_.strings().add_button(root, "Close", "Labels", "Close", [this] { ui_.f_OpenTabGame(kSettingsTab); });
  if (ui_.m_InterfaceRoot)
    engine_.strings().add_button(*ui_.m_InterfaceRoot, "SettingsButton", "Settings", "Open",
                                 [this] { ui_.f_OpenTabGame(kSettingsTab); });
  // Needs the pages and tab buttons from the steps above. f_ApplySound runs again because the
  // volume icon exists only now.
  f_ShowPage(0);
  f_ApplySound();
}

void Game_Setting::f_ClearElements() {
  m_Root = m_Sound = m_Language = m_CloudSave = nullptr;
  m_SetImage.clear();
  m_Ver = nullptr;
  m_Vibration = m_MusicToggle = m_EffectsToggle = nullptr;
  m_SwitchKnob = m_ImageSound = nullptr;
  m_VolumeSlider = nullptr;
  m_LanguageDrop = nullptr;
}

void Game_Setting::f_BuildTabs(engine::Panel& root) {
  const auto& strings = engine_.strings();
  auto& tabs = root.add<engine::Panel>("Tabs");
  // The order is that of the page numbers in m_SetId, as f_ShowPage compares a button's position
  // with the page number.
  m_SetImage = {&strings.add_button(tabs, "Sound", "Settings", "TabSound", [this] { f_Init(); }),
                &strings.add_button(tabs, "Language", "Settings", "TabLanguage", [this] { f_SetLanguage(); }),
                &strings.add_button(tabs, "CloudSave", "Settings", "TabCloudSave", [this] { f_CloudSave(); })};
}

void Game_Setting::f_BuildSoundPage(engine::Panel& root) {
  const auto& strings = engine_.strings();
  m_Sound = &root.add<engine::Panel>("SoundPage");
  strings.add_text(*m_Sound, "VolumeLabel", "Settings", "Volume");
  m_VolumeSlider = &m_Sound->add<engine::Slider>("Volume");
  // Each control on this page gets its value before its handler, so filling it in can't count as a
  // change by the player.
  m_VolumeSlider->value = m_VolumeValue;
  m_VolumeSlider->on_changed = [this](float v) { f_Volume(v); };
  m_ImageSound = &m_Sound->add<engine::Image>("VolumeIcon");
  strings.add_button(*m_Sound, "Mute", "Settings", "Mute", [this] { ui_.f_Mute(); });
  strings.add_text(*m_Sound, "MusicLabel", "Settings", "Music");
  m_MusicToggle = &m_Sound->add<engine::Toggle>("Music");
  m_MusicToggle->is_on = m_Music;
  m_MusicToggle->on_changed = [this](bool on) { f_SetMusic(on); };
  strings.add_text(*m_Sound, "EffectsLabel", "Settings", "Effects");
  m_EffectsToggle = &m_Sound->add<engine::Toggle>("Effects");
  m_EffectsToggle->is_on = m_Effects;
  m_EffectsToggle->on_changed = [this](bool on) { f_SetEffects(on); };
  strings.add_text(*m_Sound, "VibrationLabel", "Settings", "Vibration");
  m_Vibration = &m_Sound->add<engine::Toggle>("Vibration");
  m_Vibration->is_on = m_IsVibration;
  // The argument is ignored because f_Vibration reads the toggle itself.
  m_Vibration->on_changed = [this](bool) { f_Vibration(); };
  m_SwitchKnob = &m_Vibration->add<engine::Image>("Knob");
  // f_OnSwitch only flips the sign of this offset, so it must not be zero: on puts the knob at
  // -20, off at 20.
  m_SwitchKnob->local_position = {20, 0};
  f_OnSwitch(m_IsVibration);
}

void Game_Setting::f_BuildLanguagePage(engine::Panel& root) {
  const auto& strings = engine_.strings();
  m_Language = &root.add<engine::Panel>("LanguagePage");
  strings.add_text(*m_Language, "Label", "Settings", "Language");
  m_LanguageDrop = &m_Language->add<engine::Dropdown>("Languages");
  // Options follow the order of the locales, so the chosen position is the language index that
  // player_.m_Language holds.
  for (const auto& l : strings.locales()) m_LanguageDrop->options.push_back(l.name);
  m_LanguageDrop->value = player_.m_Language;
  m_LanguageDrop->on_changed = [this](int index) { ui_.f_SetLanguage(index); };
  ui_.m_LanguagePointer = &m_Language->add<engine::Widget>("Pointer");
}

void Game_Setting::f_BuildCloudPage(engine::Panel& root) {
  const auto& strings = engine_.strings();
  m_CloudSave = &root.add<engine::Panel>("CloudSavePage");
  strings.add_text(*m_CloudSave, "Text", "Settings", "CloudSaveText");
  strings.add_button(*m_CloudSave, "Save", "Settings", "CloudSave", [this] { saves_.f_SaveOnline(1); });
}

void Game_Setting::f_BuildLinks(engine::Panel& root) {
  const auto& strings = engine_.strings();
  auto& links = root.add<engine::Panel>("Links");
  const std::pair<const char*, const std::string*> kLinks[] = {
      {"Fb", &settings_.facebook_url},   {"Ig", &settings_.instagram_url}, {"Twitter", &settings_.twitter_url},
      {"Contact", &settings_.contact_url}, {"Term", &settings_.terms_url},   {"Priv", &settings_.privacy_url}};
  // Copies the pointer and not the loop's reference: kLinks ends with this function, while the
  // strings it points to belong to settings_, which must outlive the buttons.
  for (const auto& [key, url] : kLinks)
    strings.add_button(links, key, "Settings", std::string("Link") + key, [this, link = url] { f_GoTo(*link); });
}

// Exactly one page shows for an id of 0 to 2. With id 1 the language page is active and its button
// gets picture 0, "tab_selected", while the other two get "tab_plain".
void Game_Setting::f_ShowPage(int p_Id) {
  m_SetId = p_Id;
  if (m_Sound) m_Sound->set_active(p_Id == 0);
  if (m_Language) m_Language->set_active(p_Id == 1);
  if (m_CloudSave) m_CloudSave->set_active(p_Id == 2);
  for (size_t i = 0; i < m_SetImage.size(); ++i)
    m_SetImage[i]->sprite = m_SpriteImage[static_cast<int>(i) == p_Id ? 0 : 1];
  engine_.audio().play("click4");
}

void Game_Setting::f_Init() { f_ShowPage(0); }

void Game_Setting::f_SetLanguage() {
  f_ShowPage(1);
  // The language may have changed since the list was built, so the selection is refreshed whenever
  // the page opens.
  if (m_LanguageDrop) m_LanguageDrop->value = player_.m_Language;
}

void Game_Setting::f_CloudSave() { f_ShowPage(2); }

void Game_Setting::f_Vibration() {
  // Without a built panel there is no toggle to read, and the current setting is written again.
  const bool on = m_Vibration ? m_Vibration->is_on : m_IsVibration;
  saves_.m_Values.m_IsVibration.write(on);
  saves_.f_SaveExtra();
}

void Game_Setting::f_OnSwitch(bool p_On) {
  if (!m_SwitchKnob) return;
  // Taking the absolute value first makes repeated calls with the same state harmless: the knob
  // stays on its side.
  const float x = std::abs(m_SwitchKnob->local_position.x);
  m_SwitchKnob->local_position.x = p_On ? -x : x;
  m_SwitchKnob->color = p_On ? engine::Color{0.2f, 0.8f, 0.3f, 1} : engine::Color{};
}

void Game_Setting::f_Save() {
  saves_.f_SaveByJSON();
  saves_.f_SaveExtra();
}

void Game_Setting::f_GoTo(const std::string& p_Url) {
  engine_.device().open_url(p_Url);
  saves_.f_SaveExtra();
}

void Game_Setting::f_Volume(float p_Value) {
  // While muted, a new volume is stored but not heard, because f_ApplySound keeps the master at 0.
  m_VolumeValue = std::clamp(p_Value, 0.0f, 1.0f);
  engine_.prefs().set_float(kVolumeKey, m_VolumeValue);
  f_ApplySound();
}

void Game_Setting::f_SetMusic(bool p_On) {
  m_Music = p_On;
  engine_.prefs().set_int(kMusicKey, p_On ? 1 : 0);
  f_ApplySound();
}

void Game_Setting::f_SetEffects(bool p_On) {
  m_Effects = p_On;
  engine_.prefs().set_int(kEffectsKey, p_On ? 1 : 0);
  f_ApplySound();
}

// Muting silences everything; unmuting brings back the volume that was set.
void Game_Setting::f_ApplySound() {
  auto& audio = engine_.audio();
  // m_VolumeValue is left untouched by muting: at 0.7, mute gives a master of 0 and unmuting gives
  // 0.7 again. The icon follows the master, so a volume of 0 shows the silent picture even when
  // not muted.
  audio.master_volume = player_.m_IsMute ? 0.0f : m_VolumeValue;
  audio.set_music_on(m_Music);
  audio.set_effects_on(m_Effects);
  if (m_ImageSound) m_ImageSound->sprite = m_SoundSprite[audio.master_volume > 0 ? 0 : 1];
}

// The pairs keep the order of kNames. Volume is rounded to a whole percentage, so 0.706 prints as
// "71", and a language index outside the locales prints as "?".
std::vector<std::pair<std::string, std::string>> Game_Setting::f_Values() const {
  const auto& locales = engine_.strings().locales();
  const int lang = player_.m_Language;
  return {{"volume", std::to_string(static_cast<int>(std::lround(m_VolumeValue * 100)))},
          {"music", on_off(m_Music)},
          {"sound", on_off(m_Effects)},
          {"mute", on_off(player_.m_IsMute)},
          {"vibration", on_off(m_IsVibration)},
          {"language", lang >= 0 && lang < static_cast<int>(locales.size()) ? locales[lang].code : "?"}};
}

}  // namespace game
