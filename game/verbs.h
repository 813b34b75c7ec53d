#pragma once
// Helpers of the console verbs: each verb is a thin alias for what a player taps.
#include <optional>
#include <string>

#include "game/world.h"

namespace engine {
class Widget;
}

namespace game::verbs {

// The whole text as a decimal integer, or nothing.
std::optional<int> number(const std::string& text);
// Taps a button the way a player can: only while it is shown and usable.
bool tap(engine::Widget* w);
inline World::VerbResult fail(std::string message) { return {false, std::move(message)}; }

}  // namespace game::verbs
