#pragma once
// Console verbs of the account page: account (the page as a player reads it) and tool N
// (one tool's stats and skills).
namespace game {

class World;
class Account;
class UI_Manager;

void register_account_console(World& world, Account& account, UI_Manager& ui);

}  // namespace game
