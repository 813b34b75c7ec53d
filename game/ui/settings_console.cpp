/*
 * Lets the console read and change settings through the widgets of the settings panel. A change
 * opens the panel, works the matching control, closes the panel and reports the value read back
 * from the settings. The lang verb is a shortcut into the same path as set, while listing and the
 * state output read f_Values without opening anything.
 */
#include "game/ui/settings_console.h"

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/ui/game_setting.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"

namespace game {

namespace {

// A toggle, slider or drop-down changed the way a player can: only while it is shown and
// usable; one frame runs after it.
template <class W, class F>
verbs::Result change_control(engine::Engine& engine, W* w, F&& how) {
  // A null, hidden or unusable control gives the same refusal, so callers can pass a pointer
  // without testing it first.
  if (!w || !w->active_in_hierarchy() || !w->usable) return verbs::refuse(engine, "NoSettings");
  how(*w);
  engine.frame(verbs::kFrame);
  return {};
}

// Accepts on, off, 1 and 0; anything else gives nullopt, which is distinct from false.
std::optional<bool> parse_on_off(const std::string& v) {
  if (verbs::same_word(v, "on") || v == "1") return true;
  if (verbs::same_word(v, "off") || v == "0") return false;
  return std::nullopt;
}

// Returns the locale's position in the list, which is also the index the drop-down selects, or -1
// for an unknown code.
int locale_index(engine::Engine& engine, const std::string& code) {
  const auto& locales = engine.strings().locales();
  for (size_t i = 0; i < locales.size(); ++i)
    if (verbs::same_word(locales[i].code, code)) return static_cast<int>(i);
  return -1;
}

class SettingsConsole {
 public:
  SettingsConsole(World& world, Game_Setting& settings, UI_Manager& ui)
      : engine_(world.engine()), settings_(settings), ui_(ui) {}

  verbs::Result list() const {
    std::string lines;
    for (const auto& [name, value] : settings_.f_Values()) lines += "\n  " + name + " " + value;
    return verbs::said(engine_, "SettingsList", {{"p", lines}});
  }

  verbs::Result set(const std::string& name, const std::string& value) {
    if (!open_panel()) return verbs::refuse(engine_, "NoSettings");
    verbs::Result r = apply(name, value);
    // The panel is closed before the result is tested, so a refused change does not leave it open.
    close_panel();
    if (!r) return r;
    // Reports the value the settings now hold, not the text that was typed.
    return verbs::said(engine_, "SettingSet", {{"p", name}, {"p1", current(name)}});
  }

 private:
  verbs::Result apply(const std::string& name, const std::string& value) {
    // Language and volume take their own kinds of value, so they branch off before the on/off
    // parsing, which would refuse them.
    if (name == "language") return set_language(value);
    if (name == "volume") return set_volume(value);
    auto on = parse_on_off(value);
    if (!on) return verbs::refuse(engine_, "SettingOnOff", {{"p", name}});
    if (name == "mute") {
      // Mute is a button that flips the state, so it is tapped only when the wanted state differs
      // from the current one.
      if (*on == (current(name) == "on")) return {};
      return verbs::tap(engine_, settings_.m_Sound ? settings_.m_Sound->find("Mute") : nullptr);
    }
    // Any name not matched so far ends at the vibration toggle, so the caller must pass a known
    // name; the set verb limits its choices to kNames.
    engine::Toggle* t = name == "music"   ? settings_.m_MusicToggle
                        : name == "sound" ? settings_.m_EffectsToggle
                                          : settings_.m_Vibration;
    return change_control(engine_, t, [v = *on](engine::Toggle& w) { w.set(v); });
  }

  verbs::Result set_volume(const std::string& value) {
    auto v = verbs::number(value);
    // The typed 0 to 100 becomes 0 to 1 for the slider: 50 sets 0.5, and both ends are allowed.
    if (!v || *v < 0 || *v > 100) return verbs::refuse(engine_, "SettingVolume");
    return change_control(engine_, settings_.m_VolumeSlider, [v](engine::Slider& w) { w.set_value(*v / 100.0f); });
  }

  verbs::Result set_language(const std::string& code) {
    const int index = locale_index(engine_, code);
    // The code is checked before any tap, so an unknown one leaves the panel's pages as they were.
    if (index < 0) return verbs::refuse(engine_, "SettingLanguage", {{"p", code}});
    // The second entry of m_SetImage is tapped first, because change_control refuses a drop-down
    // that is not shown.
    if (!verbs::tap(engine_, settings_.m_SetImage.size() > 1 ? settings_.m_SetImage[1] : nullptr))
      return verbs::refuse(engine_, "NoSettings");
    verbs::Result r = change_control(engine_, settings_.m_LanguageDrop, [index](engine::Dropdown& w) { w.select(index); });
    engine_.run_for(0.1);  // the texts change on the next frames
    return r;
  }

  std::string current(const std::string& name) const {
    for (const auto& [n, v] : settings_.f_Values())
      if (n == name) return v;
    return {};
  }

  // The settings button of the main interface, as a player taps it.
  bool open_panel() {
    // Gives the interface up to 60 frames to be built; if the pointers are still null after that,
    // the caller refuses.
    for (int i = 0; i < 60 && !ui_.f_Built(); ++i) engine_.frame(verbs::kFrame);
    if (!settings_.m_Root || !ui_.m_InterfaceRoot) return false;
    if (settings_.m_Root->active_in_hierarchy()) return true;
    // A successful tap is not enough: the panel must really be showing afterwards.
    return verbs::tap(engine_, ui_.m_InterfaceRoot->find("SettingsButton")) &&
           settings_.m_Root->active_in_hierarchy();
  }

  void close_panel() {
    verbs::close(engine_, settings_.m_Root);
  }

  engine::Engine& engine_;
  Game_Setting& settings_;
  UI_Manager& ui_;
};

}  // namespace

void register_settings_console(World& world, Game_Setting& settings, UI_Manager& ui) {
  // The verbs share one console object, and the copies held in their callbacks keep it alive after
  // this function returns. It holds references, so the settings and the interface must outlive the
  // verbs.
  auto console = std::make_shared<SettingsConsole>(world, settings, ui);
  std::vector<std::string> names(std::begin(Game_Setting::kNames), std::end(Game_Setting::kNames));
  world.add_verb({"settings", {}, "list the settings and their values", [console](const verbs::Args&) {
                    return console->list();
                  }});
  world.add_verb({"set",
                  {verbs::Param::choice("NAME", names), {"VALUE"}},
                  "change a setting on the settings panel (on/off, a volume 0-100, a language code)",
                  [console](const verbs::Args& a) { return console->set(a.text(0), a.text(1)); }});
  world.add_verb({"lang",
                  {{"CODE"}},
                  "switch the language (en, es)",
                  [console](const verbs::Args& a) { return console->set("language", a.text(0)); }});
  world.add_state([&settings](nlohmann::ordered_json& s) {
    auto j = nlohmann::ordered_json::object();
    for (const auto& [name, value] : settings.f_Values()) j[name] = value;
    s["settings"] = std::move(j);
  });
}

}  // namespace game
