/*
 * Adds a console verb that opens the collection book the way a player would and answers with its
 * collected items, plus a state writer for the same book. Between them the two lambdas keep
 * references to the book, game manager and engine, so these must outlive the world's use of them.
 */
#include "game/items/cookalog_console.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/items/cookalog.h"
#include "game/items/item_names.h"
#include "game/verbs.h"
#include "game/world.h"

namespace game {

namespace {

constexpr const char* kHomeBookButton = "Home/Buttons/Book";

World::VerbResult verb_book(engine::Engine& e, Cookalog& book, Game_Manager& game) {
  if (!book.m_Panel) return verbs::refuse(e, "BookClosed");
  if (!book.m_Panel->active()) {
    // At home the player taps the home's book button; elsewhere the book opens as a tab.
    if (engine::Widget* button = e.stage().find(kHomeBookButton)) verbs::tap(e, button);
    else game.f_OpenTabGame(Cookalog::kTab);
    // The tap or tab change gets one frame to take effect before the panel is tested again.
    e.frame(verbs::kFrame);
  }
  if (!book.m_Panel->active()) return verbs::refuse(e, "BookClosed");
  const std::vector<std::string> names = book.f_Collected();
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + f_ItemName(e.strings(), n);
  return verbs::said(e, "BookOpened", {{"p", std::to_string(names.size())},
                                       {"p1", std::to_string(book.m_FoodexBar.size())}, {"p2", list}});
}

}  // namespace

void register_cookalog_console(World& world, Cookalog& book, Game_Manager& game) {
  engine::Engine& e = world.engine();
  world.add_verb({"book", {}, "open the collection book (the Cookalog)",
                  [&e, &book, &game](const verbs::Args&) { return verb_book(e, book, game); }});
  world.add_state([&book](nlohmann::ordered_json& s) {
    // Tests the parents too, unlike the verb, so a panel under a hidden parent reads as closed.
    s["book"] = {{"open", book.m_Panel && book.m_Panel->active_in_hierarchy()}, {"collected", book.f_Collected()}};
  });
}

}  // namespace game
