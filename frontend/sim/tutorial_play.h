#pragma once
// A new player who plays the tutorial through: taps the dialogue box on, goes where the map
// points, closes the tutorial's pop-ups and does what each waiting step asks.
namespace frontend::sim {

class SimPlayer;

// True when the tutorial ended; false when the player got stuck and skipped the rest.
bool play_tutorial(SimPlayer& player);

}  // namespace frontend::sim
