#pragma once
// What a reward of side items (bait, seeds, creature parents) asks of the side inventory.
#include <cstdint>

#include "game/items/enumerator.h"

namespace game {

struct SideItem_Scriptable;

class SideItemStore {
 public:
  // Adds to the first stack of that id and kind or appends one.
  virtual void f_AddSideItem(const SideItem_Scriptable& p_Item, int32_t p_Amount, e_SideTypeItem p_Type) = 0;

 protected:
  ~SideItemStore() = default;
};

}  // namespace game
