/*
 * Shows item drops as icons that are thrown out, then pulled to the player's counter and put back
 * in a pool. f_Spawn reuses an inactive icon or builds one, and f_Init gives it a random velocity
 * and a one-second timer. Once that runs out, f_FixedStep moves it towards the target, while
 * f_Frame sets the speed and starts a delayed return in case it doesn't arrive. An icon's widget
 * being active is what marks it as in use.
 */
#include "game/items/item_drops.h"

#include <cmath>

#include "engine/engine.h"
#include "game/world.h"

namespace game {

Item_Drops::Item_Drops(World& world, const e_Activities& p_Area)
    : world_(world), area_(p_Area), m_Routines(world.engine().loop()) {
  auto& loop = world.engine().loop();
  m_FixedConn = loop.on_fixed_update([this](float step) { f_FixedStep(step); });
  m_FrameConn = loop.on_update([this](float dt) { f_Frame(dt); });
}

Item_Drops::~Item_Drops() {
  // Pending returns hold icon pointers, so they are stopped before the icons go.
  m_Routines.stop_all();
  auto& stage = world_.engine().stage();
  if (auto* root = stage.child(kRoot)) stage.detach(root);
}

engine::Widget* Item_Drops::f_Root() {
  auto& stage = world_.engine().stage();
  if (auto* root = stage.child(kRoot)) return root;
  return &stage.add<engine::Panel>(kRoot);
}

engine::Widget* Item_Drops::f_Target() const {
  std::vector<engine::Widget*> found;
  world_.engine().stage().find_by_tag("Player", found);
  for (auto* w : found)
    if (w->active_in_hierarchy()) return w;
  // An inactive match still gives the icons a place to fly to.
  return found.empty() ? nullptr : found.front();
}

void Item_Drops::f_Init(Icon& icon) {
  auto& rnd = world_.engine().random();
  icon.m_Widget->set_velocity({rnd.range(-icon.m_SideForce, icon.m_SideForce), rnd.range(icon.m_UpForce.first, icon.m_UpForce.second)});
  icon.m_Timer = 1;
  icon.t_Trigger = 1;
  icon.m_Returning = false;
}

engine::Panel* Item_Drops::f_Spawn(engine::Vec2 p_Pos, const std::string& p_Image, const std::string& p_Label) {
  Icon* icon = nullptr;
  for (auto& i : m_Icons)
    if (!i->m_Widget->active()) {
      icon = i.get();
      break;
    }
  if (!icon) {
    auto& w = f_Root()->add<engine::Panel>("obj");
    w.tag = "idrop";
    w.add<engine::Image>("Icon");
    w.add<engine::Text>("Amount");
    // Held by unique_ptr so that a pending return's Icon pointer stays valid when the vector
    // grows.
    m_Icons.push_back(std::make_unique<Icon>());
    icon = m_Icons.back().get();
    icon->m_Widget = &w;
  }
  auto* w = icon->m_Widget;
  w->set_active(true);
  w->local_position = p_Pos;
  w->find_as<engine::Image>("Icon")->sprite = p_Image;
  w->find_as<engine::Text>("Amount")->text = p_Label;
  f_Init(*icon);
  return w;
}

void Item_Drops::f_Return(Icon& icon) {
  icon.m_Widget->set_velocity({});
  icon.m_Widget->set_active(false);
  icon.m_Returning = false;
}

void Item_Drops::f_ReturnAll() {
  for (auto& i : m_Icons)
    if (i->m_Widget->active()) f_Return(*i);
}

bool Item_Drops::f_Owns(const engine::Widget* w) const {
  for (const auto& i : m_Icons)
    if (i->m_Widget == w) return true;
  return false;
}

size_t Item_Drops::f_Active() const {
  size_t n = 0;
  for (const auto& i : m_Icons) n += i->m_Widget->active() ? 1 : 0;
  return n;
}

void Item_Drops::f_FixedStep(float step) {
  // The player's counter is looked for only once an icon flies to it, not on every step.
  engine::Widget* target = nullptr;
  bool looked = false;
  for (auto& i : m_Icons) {
    auto* w = i->m_Widget;
    if (!w->active()) continue;
    i->m_Timer -= step;
    if (i->m_Timer > 0) continue;
    if (!looked) {
      target = f_Target();
      looked = true;
    }
    if (!target) continue;
    engine::Vec2 to = target->world_position(), at = w->world_position();
    float dx = to.x - at.x, dy = to.y - at.y, d = std::sqrt(dx * dx + dy * dy);
    // Returning here also keeps d from being zero in the divisions below.
    if (d < 0.1f) {
      f_Return(*i);  // touched the player's counter
      continue;
    }
    w->set_velocity({});
    // Capped at the distance left so the icon can't overshoot: speed 50 and a 0.02 step give 1
    // unit, but with 0.5 left it moves 0.5.
    float move = std::min(i->m_SideMove * step, d);
    w->local_position.x += dx / d * move;
    w->local_position.y += dy / d * move;
    // Falls from 1 to 0 on the first pull step, which lets f_Frame start the delayed return.
    --i->t_Trigger;
  }
}

void Item_Drops::f_Frame(float) {
  if (m_Icons.empty()) return;
  const float speed = (area_ == e_Activities::Farming || area_ == e_Activities::Breeding) ? 500.0f : 50.0f;
  for (auto& i : m_Icons) {
    if (!i->m_Widget->active()) continue;
    i->m_SideMove = speed;
    if (i->t_Trigger <= 0 && !i->m_Returning) {
      i->t_Trigger = 10;
      // Keeps a second return from starting while one is pending.
      i->m_Returning = true;
      m_Routines.start(f_ReturnLater(i.get()));
    }
  }
}

engine::Routine Item_Drops::f_ReturnLater(Icon* icon) {
  co_await engine::wait(1.0f);
  if (!icon->m_Returning) co_return;  // already back in the pool
  f_Init(*icon);
  f_Return(*icon);
}

}  // namespace game
