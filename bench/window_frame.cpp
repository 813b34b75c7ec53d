// One frame of the window renderer at 1280x720 with SDL's software renderer: the layout
// of the whole widget tree and the drawing, in the busiest areas and panels.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "frontend/window/screen.h"
#include "game/core/game_manager.h"
#include "game/world.h"

namespace {

// Builds the state to be drawn in a fixed order: engine, world, area, panel, and the renderer
// last. Destruction runs the other way, so the screen and world go before the engine they were
// built from.
struct Scene {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<game::World> world;
  std::unique_ptr<frontend::window::Screen> screen;
  Scene(const std::string& area, game::e_Activities a, const char* open = nullptr) {
    engine::log::to_nothing();
    engine::EngineOptions o;
    o.content_dir = PANTRY_CONTENT_DIR;
    // A constant seed and start time keep these two inputs the same from run to run.
    o.seed = 3;
    o.fixed_time = engine::parse_iso8601("2026-12-22T10:00:00Z");
    engine = std::make_unique<engine::Engine>(o);
    world = std::make_unique<game::World>(*engine, game::Settings{});
    // as after signing in: the sign-in screen gone, the interface shown
    if (auto* r = engine->stage().child("Register")) r->set_active(false);
    game::Game_Manager::m_Instance->f_Load(area, static_cast<int>(a));
    engine->run_for(2.0);
    if (auto* main = engine->stage().find("UI/Main")) main->set_active(true);
    // Null means no panel is opened. The click comes after UI/Main is made active, and the half
    // second run below advances the engine before anything is drawn.
    if (open)
      if (auto* b = engine->stage().find_as<engine::Button>(open)) b->click();
    engine->run_for(0.5);
    screen = std::make_unique<frontend::window::Screen>(engine->content());
  }
};

// Only drawing is timed: the engine is not advanced inside the loop, so the iterations draw the
// same stage and only the clock t moves on.
void frame(benchmark::State& state, const std::string& area, game::e_Activities a, const char* open = nullptr) {
  Scene s(area, a, open);
  std::string error;
  double t = 0;
  s.screen->render_offscreen(s.engine->stage(), t, &error);  // pictures and backdrop made once
  for (auto _ : state) {
    // Steps the clock by a sixtieth of a second, so 60 iterations span one second of drawing time.
    t += 1.0 / 60;
    if (!s.screen->render_offscreen(s.engine->stage(), t, &error)) state.SkipWithError(error.c_str());
  }
  // Taken after the loop, so it costs no timed work and describes the last frame's layout.
  state.counters["boxes"] = static_cast<double>(s.screen->layout().boxes().size());
}

void BM_WindowFrameFarming(benchmark::State& state) { frame(state, "Farming", game::e_Activities::Farming); }
void BM_WindowFrameBreeding(benchmark::State& state) { frame(state, "Breeding", game::e_Activities::Breeding); }
void BM_WindowFrameMining(benchmark::State& state) { frame(state, "Mining", game::e_Activities::Mining); }
void BM_WindowFrameFishing(benchmark::State& state) { frame(state, "Fishing", game::e_Activities::Fishing); }
void BM_WindowFrameMarketMap(benchmark::State& state) {
  frame(state, "Market", game::e_Activities::Market, "UI/Main/MapButton");
}

BENCHMARK(BM_WindowFrameFarming)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameBreeding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameMining)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameFishing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameMarketMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
