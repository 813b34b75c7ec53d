#pragma once
// Attribute kinds by name, for the authored buff and attribute lists.
#include <optional>
#include <string_view>

#include "game/activities/activity_enums.h"

namespace game {

// The attribute kind named exactly as in the enumeration ("ASPD", "CarpentryDrop"), or none.
std::optional<e_AttributeType> attribute_from_name(std::string_view name);
std::string_view attribute_name(e_AttributeType type);

}  // namespace game
