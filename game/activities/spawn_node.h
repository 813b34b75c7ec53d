#pragma once
// The node spawner of the mining and carpentry areas: brings one node at a time to the
// anchor, takes the player's strikes and skill presses, and collects a break's items.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/ui/widget.h"
#include "game/activities/game_object_node.h"
#include "game/activities/health_bar_node.h"
#include "game/activities/object_pool.h"
#include "game/items/enumerator.h"
#include "game/items/inventory.h"

namespace engine {
class Content;
class Engine;
class Skeleton;
}  // namespace engine

namespace game {

class Activity_Session;
class Buff_Manager;
class Game_Manager;
class Node_Activity_Manager;
class PlayerAttribute;
class Player_Data;
class Skill_Manager;
class Screen;
class MusicPlayer;

struct c_TreeCategory {
  std::string m_Name;
  std::vector<std::string> m_TreeName;  // pool tags
  float m_Weight = 1;
  std::vector<c_TempItemDrop> m_TempItemDrop;  // not used
};

// The authored layout and values of one node area.
struct Node_Area_Definition {
  std::vector<Node_Definition> nodes;
  std::vector<c_TreeCategory> categories;  // carpentry
  std::vector<std::string> animations{"idle", "strike", "skill", "skill_idle"};
  std::vector<std::string> skins;  // player skins by tool level
  engine::Vec2 spawner{8, 0}, anchor{0, 0}, health_bar_offset{0, 1.5f};
  float vfx_seconds = 0.5f;
  static constexpr const char* kFile = "activities/nodes.json";
  // The area's entry of the nodes file ("Mining" or "Carpentry").
  static Node_Area_Definition load(const engine::Content& content, const std::string& area);
};

class Spawn_Node {
 public:
  static Spawn_Node* m_Instance;
  // Seconds after the start at which the first-login tutorial goes on.
  static constexpr float kTutorialContinue = 0.5f;

  // What the area and its nodes use: `manager` is the area's own activity (mining or
  // carpentry), which collects a break's loot here while the area lives.
  struct Collaborators {
    Node_Activity_Manager& manager;
    Game_Manager& game;
    Player_Data& player;
    Screen& ui;
    Activity_Session& session;
    Skill_Manager& skills;
    Buff_Manager& buffs;
    PlayerAttribute& attributes;
    MusicPlayer& sound;
  };

  // Builds the area's widgets under `root` and runs the scene's entry steps.
  Spawn_Node(engine::Engine& engine, Collaborators with, e_Activities activity, Node_Area_Definition def,
             engine::Widget& root);
  ~Spawn_Node();
  Spawn_Node(const Spawn_Node&) = delete;
  Spawn_Node& operator=(const Spawn_Node&) = delete;

  e_Activities m_Activities;
  engine::Skeleton* m_Player = nullptr;
  engine::Skeleton* skill = nullptr;
  std::vector<std::string> m_Animation;
  std::vector<std::string> m_SkinName;
  engine::Image* m_VfxDamage = nullptr;
  engine::Widget* m_Spawner = nullptr;
  engine::Widget* m_Anchor = nullptr;
  std::vector<std::function<void()>> OnNodeDestroyNodeCallBack;
  std::vector<engine::Button*> m_Btnsskill;
  engine::Image* m_SkillDilay = nullptr;
  int m_Intro = 0;  // 0 nothing spawned, 1 spawned, 3 a node broke in this scene
  engine::Image* m_AspdGameObject = nullptr;
  engine::Widget* m_Clik = nullptr;
  std::vector<c_TreeCategory> m_TreeCategory;
  std::vector<float> m_Probabilty;
  c_TempItemDrop m_TempItemDrop;
  engine::Panel* m_Infotab = nullptr;
  engine::Text* m_TextInfotab = nullptr;
  engine::Text* m_TextCoolD = nullptr;
  std::string t_Sfx;

  // The tap on the node: strikes when the charge is full, and spends the charge.
  void f_Atc();
  void f_UseSkill(const std::string& p_SkillID);
  void f_BtnInfoTab();
  void SpawnNode();

  // The node now at the anchor or walking to it (null when none is active).
  GameObject_Node* current() const;
  // The node most recently made active (null before the first).
  GameObject_Node* latest() const { return latest_; }
  const Collaborators& with() const { return with_; }
  // The manager is going before the area: the area no longer reaches it.
  void f_ForgetManager() { manager_gone_ = true; }
  bool mining() const { return m_Activities == e_Activities::Mining; }
  // The effect display of skill use and procs.
  void f_Effect();
  // Plays the player's animation of that slot with the skin of the area's tool level.
  void f_PlayPlayer(int p_Animation, bool p_Loop, float p_TimeScale);
  // The strike effect at a world position, hidden again after a while.
  void f_ShowStrikeVfx(engine::Vec2 p_Position);
  engine::Vec2 anchor_position() const { return m_Anchor->world_position(); }
  ObjectPool& pool() { return pool_; }
  std::vector<std::unique_ptr<GameObject_Node>>& nodes() { return nodes_; }

 private:
  void f_Build(engine::Widget& root);
  void f_Update(float dt);
  void f_ShowSkillButton();
  const std::string& skin() const;

  engine::Engine& engine_;
  Collaborators with_;
  bool manager_gone_ = false;
  Node_Area_Definition def_;
  ObjectPool pool_;
  std::unique_ptr<Health_Bar_Node> health_bar_;
  std::unique_ptr<PoolTimer> vfx_timer_;
  std::vector<std::unique_ptr<GameObject_Node>> nodes_;
  GameObject_Node* latest_ = nullptr;
  engine::RoutineGroup routines_;
  engine::Connection update_;
};

}  // namespace game
