#pragma once
// The managers of the session that the market's screens use, all built before the market;
// game/world.cpp wires them in.

namespace game {

class World;
class Game_Manager;
class Player_Data;
class Inventory;
class Side_Inventory;
class SaveManager;
class Currency_Manager;
class Screen;
class MusicPlayer;
class UpgradeHome;
class UpgradeToolManager;
class RewardedAds;
class TutorialGuide;

struct MarketCollaborators {
  World& world;
  Game_Manager& game;
  Player_Data& player;
  Inventory& inventory;
  Side_Inventory& side;
  SaveManager& saves;
  Currency_Manager& currency;
  Screen& ui;
  MusicPlayer& sound;
  UpgradeHome& home;
  UpgradeToolManager& tools;
  RewardedAds& ads;
  TutorialGuide& tutorial;
};

}  // namespace game
