#pragma once
// Every manager of the gathering activities, in start-up order, with the mining,
// carpentry and fishing area scenes, their console verbs and their `state` fields.
#include <memory>
#include <string>
#include <vector>

namespace game {

class World;
class Game_Manager;
class Player_Data;
class Inventory;
class Screen;
class Side_Inventory;
class MusicPlayer;
class PlayerAttribute;
class Buff_Manager;
class Skill_Manager;
class Activity_Session;
class Mining_Manager;
class Carpentry_Manager;
class Farming_Manager;
class Fishing_Manager;
class Breeding_Manager;
class Spawn_Node;
class Activity_Manager;

class Activity_Systems {
 public:
  // The managers built before the activities that they use.
  struct Collaborators {
    Game_Manager& game;
    Player_Data& player;
    Inventory& inventory;
    Screen& ui;
    MusicPlayer& sound;
    Side_Inventory& side;
  };

  // Registers the five activity managers in the game session's activity list.
  Activity_Systems(World& world, Collaborators with);
  ~Activity_Systems();
  Activity_Systems(const Activity_Systems&) = delete;
  Activity_Systems& operator=(const Activity_Systems&) = delete;

  std::unique_ptr<PlayerAttribute> m_Attributes;
  std::unique_ptr<Buff_Manager> m_Buffs;
  std::unique_ptr<Activity_Session> m_Session;
  std::unique_ptr<Skill_Manager> m_Skills;
  // The session's activity list order: mining, carpentry, farming, fishing, breeding.
  std::unique_ptr<Mining_Manager> m_Mining;
  std::unique_ptr<Carpentry_Manager> m_Carpentry;
  std::unique_ptr<Farming_Manager> m_Farming;
  std::unique_ptr<Fishing_Manager> m_FishingManager;
  std::unique_ptr<Breeding_Manager> m_Breeding;

  // The run ends: what the activities drew and have not handed out yet is handed out.
  void f_HandOutNow();
  // The tutorial's tap hint of the area on screen: "nodes" over its rock or tree, "fishing" on
  // the fishing button.
  void f_ShowTapHint(const std::string& p_Where);
  // The mining or carpentry area on screen (null elsewhere).
  Spawn_Node* node_area() const;

 private:
  void register_scenes(World& world);
  void register_console(World& world);
  // The five managers in the session's activity list order.
  std::vector<Activity_Manager*> managers() const;
  Collaborators with_;
};

}  // namespace game
