// An interface element that follows a world object stands at the object's position plus
// its offset, wherever the element's own parent is; the node health bar follows this way.
#include <gtest/gtest.h>

#include "engine/ui/widget.h"
#include "game/activities/health_bar_node.h"
#include "game/ui/rect_position.h"

namespace {

TEST(RectPosition, StandsOverTheObjectPlusItsOffset) {
  engine::Panel stage("Stage");
  auto& world = stage.add<engine::Panel>("World");
  world.local_position = {3, -1};
  auto& object = world.add<engine::Image>("Object");
  auto& ui = stage.add<engine::Panel>("UI");
  ui.local_position = {-4, 2};
  auto& label = ui.add<engine::Text>("Label");
  game::RectPosition follow(label, {0.5f, 1.5f, 9});
  for (engine::Vec2 at : {engine::Vec2{0, 0}, engine::Vec2{2, 3}, engine::Vec2{-7, 0.25f}}) {
    object.local_position = at;
    follow.f_Update(object);
    const engine::Vec2 o = object.world_position(), l = label.world_position();
    EXPECT_FLOAT_EQ(l.x, o.x + 0.5f);
    EXPECT_FLOAT_EQ(l.y, o.y + 1.5f);
  }
  auto& bar = ui.add<engine::Slider>("Bar");
  game::Health_Bar_Node health(bar, {0, 2});
  health.f_Follow(object);
  EXPECT_FLOAT_EQ(bar.world_position().x, object.world_position().x);
  EXPECT_FLOAT_EQ(bar.world_position().y, object.world_position().y + 2);
}

}  // namespace
