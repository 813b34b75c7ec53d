/*
 * Gives the console a `next` verb for the tutorial's dialogue box and adds the tutorial's progress
 * to the `state` output. The verb presses the real "Next" button, so it takes the same path as a
 * player's tap, and the reply is chosen from the flags around that tap.
 */
#include "game/progression/tutorial_console.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/progression/dialogue_manager.h"
#include "game/progression/tutorial_manager.h"
#include "game/verbs.h"
#include "game/world.h"

namespace game {

namespace {

// Typing is read before the tap because the tap can change it. The step number and m_Tutorial are
// read afterwards: if m_Tutorial is now false, the new step is holding for the player's task.
verbs::Result next(engine::Engine& e, Tutorial_Manager& tutorial, const Game_Manager& game) {
  const bool typing = tutorial.f_Dialogue().m_Typing;
  if (auto r = verbs::tap(e, tutorial.m_TutorialGameObject->find("Next"), "the dialogue box"); !r) return r;
  if (typing) return verbs::said(e, "LineShown");
  if (!tutorial.m_Tutorial) return verbs::said(e, "YourTurn", {{"p", std::to_string(game.m_IndexTutorial)}});
  return verbs::said(e, "StepShown", {{"p", std::to_string(game.m_IndexTutorial)}});
}

// `pointer` is -1 while no map area is pointed at.
void write_state(nlohmann::ordered_json& s, Tutorial_Manager& tutorial, const Game_Manager& game) {
  Dialogue_Manager& d = tutorial.f_Dialogue();
  s["tutorial"] = {{"step", game.m_IndexTutorial}, {"showing", tutorial.m_Tutorial}, {"typing", d.m_Typing},
                   {"pointer", tutorial.f_PointedArea()}, {"m_SlotFarm", tutorial.m_SlotFarm},
                   {"m_PopupIndex", tutorial.m_PopupIndex}};
}

}  // namespace

void register_tutorial_console(World& world, Tutorial_Manager& tutorial, const Game_Manager& game) {
  engine::Engine& e = world.engine();
  // Another dialogue window registered before this one keeps its own taps.
  const verbs::Verb* earlier = world.verbs().find("next");
  // The function is copied, so the new verb does not depend on the earlier entry staying in place.
  std::function<verbs::Result(const verbs::Args&)> other = earlier ? earlier->run : nullptr;
  world.add_verb({"next", {}, "tap the dialogue on screen: finish the line, or go on to the next one",
                  [&e, &tutorial, &game, other](const verbs::Args& a) {
                    // The box is null until the interface is built.
                    if (tutorial.m_TutorialGameObject && tutorial.m_TutorialGameObject->active_in_hierarchy())
                      return next(e, tutorial, game);
                    if (other) return other(a);
                    return verbs::refuse(e, "NoDialogue");
                  }});
  world.add_state([&tutorial, &game](nlohmann::ordered_json& s) { write_state(s, tutorial, game); });
}

}  // namespace game
