#pragma once
// `pantry play` in a desktop window: draws the widget tree every frame on a logical
// screen of the window's shape scaled to the window, and feeds mouse, touch, keys and typed text back
// into the same taps, key presses and field entries the console uses.
#include <string>

namespace engine {
class Engine;
}
namespace game {
class World;
}

namespace frontend::window {

struct WindowOptions {
  int width = 1280, height = 720;  // the window's first size, in points
  bool fullscreen = false;
};

// A display can be opened (a desktop session, not the off-screen or dummy driver).
bool display_available();

// Runs the game in a window until it is closed or the game quits. Returns the exit code.
int run_window(engine::Engine& engine, game::World& world, const WindowOptions& options);

}  // namespace frontend::window
