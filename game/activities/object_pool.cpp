/*
 * Makes a fixed number of widget copies per tag and lends them out in rotation, while PoolTimer
 * hides a copy after its time. Nothing is handed back: with 2 copies, the third request gets the
 * first one again, even if it is still shown.
 */
#include "game/activities/object_pool.h"

#include "engine/log/log.h"

namespace game {

ObjectPool* ObjectPool::m_Instance = nullptr;

ObjectPool::ObjectPool() { m_Instance = this; }

ObjectPool::~ObjectPool() {
  if (m_Instance == this) m_Instance = nullptr;
}

void set_world_position(engine::Widget& w, engine::Vec2 p) {
  engine::Vec2 origin = w.parent() ? w.parent()->world_position() : engine::Vec2{};
  // Target x 5 under a parent at x 3 gives a local x of 2.
  w.local_position = {p.x - origin.x, p.y - origin.y};
}

void ObjectPool::f_Start() {
  for (const Pool& pool : m_Pools) {
    if (!pool.m_Template || !pool.m_Container) continue;
    // Pools with the same tag share one queue.
    auto& queue = m_PoolDictionary[pool.m_Tag];
    for (int i = 0; i < pool.m_Size; ++i) {
      engine::Widget& copy = pool.m_Container->adopt(pool.m_Template->clone());
      copy.set_active(false);
      if (pool.m_OnCreate) pool.m_OnCreate(copy);
      queue.push_back(&copy);
    }
  }
}

engine::Widget* ObjectPool::f_SpawnFromPool(const std::string& p_Tag, engine::Vec2 p_Position) {
  auto it = m_PoolDictionary.find(p_Tag);
  if (it == m_PoolDictionary.end() || it->second.empty()) {
    engine::log::warn("the pool holds no objects tagged " + p_Tag);
    return nullptr;
  }
  engine::Widget* w = it->second.front();
  it->second.pop_front();
  w->set_active(true);
  set_world_position(*w, p_Position);
  it->second.push_back(w);
  return w;
}

void PoolTimer::f_Update(float dt) {
  const bool active = object_.active_in_hierarchy();
  if (active && !was_active_) f_Init();
  was_active_ = active;
  if (!active) return;
  t_Timer -= dt;
  if (t_Timer <= 0) {
    object_.set_active(false);
    // Cleared at once, so a copy spawned again before the next update still restarts its
    // countdown.
    was_active_ = false;
  }
}

}  // namespace game
