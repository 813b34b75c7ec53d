#pragma once
// One pooled resource node (a rock or a tree): walks in, charges, takes strikes, breaks.
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/ui/widget.h"
#include "game/activities/health_bar_node.h"
#include "game/items/enumerator.h"

namespace engine {
class Engine;
class Skeleton;
}  // namespace engine

namespace game {

class Spawn_Node;

// The authored values of one kind of node.
struct Node_Definition {
  std::string m_Tag;       // pool tag
  std::string m_NodeName;  // loot code
  e_TypeNode m_TypeNode = e_TypeNode::Mineral;
  int m_MaxHP = 10;
  float m_Speed = 8;
  std::vector<std::string> m_Image;  // damage stages; the last one is the intact node
  int m_PoolSize = 1;
};

class GameObject_Node {
 public:
  static GameObject_Node* m_Instance;  // the node most recently made active

  // `object` is the pooled copy: a Button (the tap on the node) with the children
  // "Sprite" (Image), "Anim" (Animator), "Bone" (Skeleton) and "Vfx".
  GameObject_Node(engine::Engine& engine, Spawn_Node& spawner, engine::Button& object, const Node_Definition& def,
                  Health_Bar_Node& health_bar);
  ~GameObject_Node();
  GameObject_Node(const GameObject_Node&) = delete;
  GameObject_Node& operator=(const GameObject_Node&) = delete;

  std::string m_NodeName;
  e_TypeNode m_TypeNode;
  int m_MaxHP;
  int t_Hp;
  float m_Speed;
  int m_Damage = 0;
  float m_Aspd = 1;
  bool t_Rady = false;  // a strike is being played
  std::vector<std::string> m_Image;
  std::string m_Anime = "idle";

  engine::Button& object() { return object_; }
  bool walking() const;
  bool in_place() const { return !walking(); }

  // One strike; `p_Consum`: energy is spent.
  void f_Damage(int p_Damage, bool p_Consum);
  // Breaks the node when its hit points are gone.
  void f_DestroyNode();
  // The area goes while a strike plays: its energy is spent, so its blow lands at once (and
  // breaking the node gives its loot; no next node comes).
  void f_LandStrike();
  // Per frame while active.
  void f_Update(float dt);
  // Back to a fresh node (hit points, charge, sprite, figure, bar and effect hidden).
  void f_Reset();

 private:
  engine::Routine f_Strike(int p_Damage);
  // What breaking the node gives: the activity's loot, the quest report, the buff it ends.
  void f_GiveLoot();
  void f_SetSprite(const std::string& s);
  const std::string& sprite_for(int hp) const;

  engine::Engine& engine_;
  Spawn_Node& spawner_;
  engine::Button& object_;
  engine::Image* sprite_;
  engine::Animator* anim_;
  engine::Skeleton* bone_;
  engine::Widget* vfx_;
  Health_Bar_Node& health_bar_;
  engine::RoutineGroup routines_;
  int striking_ = 0;  // the damage of the strike being played
};

}  // namespace game
