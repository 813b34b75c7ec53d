#pragma once
// The console verb book (opens the collection book: the home's Book button at home, the
// panel otherwise) and the book's fields of `state`.

namespace game {

class World;
class Cookalog;
class Game_Manager;

void register_cookalog_console(World& world, Cookalog& book, Game_Manager& game);

}  // namespace game
