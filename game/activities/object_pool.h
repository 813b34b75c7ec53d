#pragma once
// Pools of reusable scene objects by tag. Taking an object activates it, places it and
// puts it back at the tail of its queue, so a pool cycles through its copies.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/widget.h"

namespace game {

struct Pool {
  std::string m_Tag;
  int m_Size = 1;
  std::shared_ptr<const engine::Widget> m_Template;  // copied m_Size times
  engine::Widget* m_Container = nullptr;             // parent of the copies
  // Runs once for every copy made (attaches the copy's behaviour).
  std::function<void(engine::Widget&)> m_OnCreate;
};

class ObjectPool {
 public:
  static ObjectPool* m_Instance;

  ObjectPool();
  ~ObjectPool();
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  std::vector<Pool> m_Pools;
  std::map<std::string, std::deque<engine::Widget*>, std::less<>> m_PoolDictionary;

  // Makes the copies of every pool definition, inactive, queued under their tags.
  void f_Start();
  // The object at the head of the tag's queue, active and placed, now at the tail; null for
  // an unknown tag.
  engine::Widget* f_SpawnFromPool(const std::string& p_Tag, engine::Vec2 p_Position);
};

// Hides its object a fixed time after the object became active.
class PoolTimer {
 public:
  PoolTimer(engine::Widget& object, float seconds) : m_Timer(seconds), object_(object) {}
  float m_Timer;
  float t_Timer = 0;
  void f_Init() { t_Timer = m_Timer; }
  // Per frame: counts down while the object is active (and restarts when it was re-activated).
  void f_Update(float dt);

 private:
  engine::Widget& object_;
  bool was_active_ = false;
};

// Places a widget at a world position (its parent's world position taken into account).
void set_world_position(engine::Widget& w, engine::Vec2 p);

}  // namespace game
