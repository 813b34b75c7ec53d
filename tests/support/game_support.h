#pragma once
// Helpers of the tests that run a game session.
#include <string>

#include "game/items/inventory.h"

namespace test_support {

// How many of an item the session's inventory holds, over all its stacks.
inline int held(const std::string& name) {
  int n = 0;
  for (const auto& s : game::Inventory::m_Instance->f_Stacks())
    if (s->m_ItemName == name) n += s->m_Amount;
  return n;
}

}  // namespace test_support
