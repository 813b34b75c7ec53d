#pragma once
// Short names for the shared enumerations the activities use.
#include "game/items/enumerator.h"

namespace game {

using e_AttributeType = Enum::e_AttributeType;
using e_MasteryType = Enum::e_MasteryType;
using e_DamageType = Enum::e_DamageType;

}  // namespace game
