/*
 * Turns the tutorial's JSON into a table keyed by step number and answers lookups in it. Loading
 * reads the dialogues and name lists before the steps, because the indices a step holds are
 * checked against those lists. Content that breaks a rule throws ContentError with the file and
 * the entry's label, so a caller gets a complete table or none. After loading, lookups only read.
 */
#include "game/progression/tutorial_steps.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"

namespace game {

namespace {

constexpr const char* kFile = TutorialContent::kFile;

// Keeps "not named" apart from a real value: without the key the result is empty, while
// "portrait": 0 gives 0, which selects the first portrait.
template <class T>
std::optional<T> maybe(const nlohmann::json& e, const char* key, const std::string& label) {
  if (!engine::has_field(e, key)) return std::nullopt;
  return engine::require<T>(e, key, kFile, label);
}

// A grant is optional as a whole, but once present it must be an object with an amount and a
// source; only its type may be left out and is then an empty string. Amounts of 0 or below are
// refused, so code that finds a grant can count on at least 1.
std::optional<TutorialGrant> grant(const nlohmann::json& e, const char* key, const std::string& label) {
  if (!engine::has_field(e, key)) return std::nullopt;
  const nlohmann::json& g = e.at(key);
  if (!g.is_object()) throw engine::ContentError(kFile, label, std::string("\"") + key + "\" is not an object");
  TutorialGrant r;
  r.amount = engine::require<int>(g, "amount", kFile, label);
  r.type = engine::optional_field<std::string>(g, "type", "", kFile, label);
  r.source = engine::require<std::string>(g, "source", kFile, label);
  if (r.amount < 1) throw engine::ContentError(kFile, label, std::string("\"") + key + "\" grants nothing");
  return r;
}

TutorialStep read_step(const nlohmann::json& e, const std::string& label) {
  TutorialStep s;
  s.step = engine::require<int>(e, "step", kFile, label);
  s.guide = maybe<int>(e, "guide", label);
  s.mayor = maybe<int>(e, "mayor", label);
  s.portrait = maybe<int>(e, "portrait", label);
  s.speaker = maybe<int>(e, "speaker", label);
  s.hold = engine::optional_field<bool>(e, "hold", false, kFile, label);
  s.map_pointer = maybe<int>(e, "map_pointer", label);
  s.quest = maybe<std::string>(e, "quest", label);
  s.hint = engine::optional_field<int>(e, "hint", 0, kFile, label);
  s.tap_hint = maybe<std::string>(e, "tap_hint", label);
  s.stop_sound = engine::optional_field<bool>(e, "stop_sound", false, kFile, label);
  s.hide_store = engine::optional_field<bool>(e, "hide_store", false, kFile, label);
  s.planner_button = engine::optional_field<bool>(e, "planner_button", false, kFile, label);
  s.wake = engine::optional_field<bool>(e, "wake", false, kFile, label);
  s.pointer_flag = maybe<bool>(e, "pointer_flag", label);
  s.ads_button = maybe<bool>(e, "ads_button", label);
  s.stall = maybe<int>(e, "stall", label);
  s.market_hand = maybe<int>(e, "market_hand", label);
  s.hand = maybe<int>(e, "hand", label);
  s.slot_farm = maybe<int>(e, "slot_farm", label);
  s.popup_index = maybe<int>(e, "popup_index", label);
  if (engine::has_field(e, "popup")) {
    // The two numbers become a pair in their written order, so [3, 4] gives first 3 and second 4.
    // A list of one or three pages is refused here, before pages[1] is read.
    auto pages = engine::require_values<int>(e, "popup", kFile, label);
    if (pages.size() != 2) throw engine::ContentError(kFile, label, "\"popup\" needs two page numbers");
    s.popup = std::make_pair(pages[0], pages[1]);
  }
  s.receh = engine::optional_field<int>(e, "receh", 0, kFile, label);
  s.rupy = grant(e, "rupy", label);
  s.ananas = grant(e, "ananas", label);
  s.bottle60 = grant(e, "bottle60", label);
  s.energy = maybe<float>(e, "energy", label);
  s.farm_mode = engine::optional_field<bool>(e, "farm_mode", false, kFile, label);
  s.breeding_mode = engine::optional_field<bool>(e, "breeding_mode", false, kFile, label);
  s.end = engine::optional_field<bool>(e, "end", false, kFile, label);
  s.refresh_bottles = engine::optional_field<bool>(e, "refresh_bottles", false, kFile, label);
  // A missing hint was read as 0 above, so this one test catches both a forgotten hint and one
  // below 1. A hint without a quest passes.
  if (s.quest && s.hint < 1) throw engine::ContentError(kFile, label, "a quest step needs its \"hint\"");
  return s;
}

std::vector<std::string> names(const nlohmann::json& j, const char* key) {
  return engine::require_values<std::string>(j, key, kFile, "tutorial");
}

}  // namespace

TutorialContent TutorialContent::load(const engine::Content& content) {
  const nlohmann::json j = content.load(kFile);
  TutorialContent c;
  const auto& dialogues = engine::require_list(j, "dialogues", kFile, "tutorial");
  for (size_t i = 0; i < dialogues.size(); ++i) {
    const std::string label = engine::entry_label(dialogues[i], "m_Name", i);
    c.m_Dialogues.push_back({engine::require<std::string>(dialogues[i], "m_Name", kFile, label),
                             engine::require_values<std::string>(dialogues[i], "m_Sentence", kFile, label)});
  }
  c.m_Portraits = names(j, "portraits");
  c.m_GuideAnimations = names(j, "guide_animations");
  c.m_MayorAnimations = names(j, "mayor_animations");
  const auto& steps = engine::require_list(j, "steps", kFile, "tutorial");
  for (size_t i = 0; i < steps.size(); ++i) {
    // The label leads with the step's own entry so that an error points to the right place in a
    // long table.
    const std::string label = "step " + engine::entry_label(steps[i], "step", i);
    TutorialStep s = read_step(steps[i], label);
    // A field the step doesn't name passes. A named one must be an index into its list: with three
    // portraits 0 to 2 pass, while -1 and 3 throw. The size is cast to int so that a negative
    // index isn't compared as unsigned.
    auto check = [&](const std::optional<int>& k, const std::vector<std::string>& list, const char* what) {
      if (k && (*k < 0 || *k >= static_cast<int>(list.size())))
        throw engine::ContentError(kFile, label, std::string(what) + " out of range");
    };
    check(s.portrait, c.m_Portraits, "\"portrait\"");
    // The speaker is checked against the portraits too, since names and portraits share one order.
    check(s.speaker, c.m_Portraits, "\"speaker\"");
    check(s.guide, c.m_GuideAnimations, "\"guide\"");
    check(s.mayor, c.m_MayorAnimations, "\"mayor\"");
    // Read before the step is moved into the map below. If several steps carry "end", the one
    // listed last in the file sets the last step, whatever its number.
    if (s.end) c.m_LastStep = s.step;
    // emplace leaves an existing entry alone and reports false, so a repeated number stops the
    // load instead of silently dropping the second step.
    if (!c.m_Steps.emplace(s.step, std::move(s)).second) throw engine::ContentError(kFile, label, "step listed twice");
  }
  // 0 is the field's starting value and stands for "no end found", so the ending step needs a
  // number other than 0.
  if (c.m_LastStep == 0) throw engine::ContentError(kFile, "tutorial", "no step ends the tutorial");
  return c;
}

// Null is a normal answer here and callers must test for it. The pointer leads into the map
// itself, so it's good only while this content object lives and its entry stays.
const TutorialStep* TutorialContent::f_Step(int p_Step) const {
  auto it = m_Steps.find(p_Step);
  return it == m_Steps.end() ? nullptr : &it->second;
}

}  // namespace game
