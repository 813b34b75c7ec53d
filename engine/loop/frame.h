#pragma once
// The pace of one frame: scripted runs, taps and the real-time front ends all step by it.

namespace engine {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

}  // namespace engine
