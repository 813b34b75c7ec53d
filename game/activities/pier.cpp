/*
 * Shows the pier by day or night and, on a first login, plays a timed clip that ends by loading
 * the home. The constructor does the whole start: it records the pier, builds the widgets, then
 * f_Start picks either the clip or the p_Started signal. The clip runs as a routine while f_Update
 * moves the walking figure, the two linked by m_IsMove. Pier_Systems registers the scene and owns
 * the alive_ slot, through which the state output finds the current pier and a pier learns that
 * the managers are gone.
 */
#include "game/activities/pier.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/media/skeleton.h"
#include "engine/scene/scenes.h"
#include "game/activities/area_scene.h"
#include "game/items/enumerator.h"
#include "game/core/game_manager.h"
#include "game/core/music_player.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/world.h"

namespace game {

Pier* Pier::m_Instance = nullptr;

namespace {

constexpr const char* kScene = "Pier";
constexpr const char* kFile = "activities/pier.json";
constexpr const char* kMusic = "pier";
constexpr const char* kSkin = "default";

}  // namespace

Pier_Definition Pier_Definition::load(const engine::Content& content) {
  const nlohmann::json j = content.load(kFile);
  Pier_Definition d;
  auto sky = engine::require_values<std::string>(j, "m_SkaySprite", kFile, "pier");
  if (sky.size() != 2) throw engine::ContentError(kFile, "m_SkaySprite", "needs the day and the night sky");
  d.m_SkaySprite = {sky[0], sky[1]};
  d.m_GreetAnimations = engine::require_values<std::string>(j, "m_GreetAnimations", kFile, "pier");
  d.m_WalkAnimations = engine::require_values<std::string>(j, "m_WalkAnimations", kFile, "pier");
  // f_Arrival plays entries 0 and 1 and f_Play indexes without a check, so a short list has to
  // fail here at load.
  if (d.m_GreetAnimations.size() < 2) throw engine::ContentError(kFile, "m_GreetAnimations", "needs [1] the greeting");
  if (d.m_WalkAnimations.size() < 2) throw engine::ContentError(kFile, "m_WalkAnimations", "needs [0] turn, [1] walk");
  return d;
}

Pier::Pier(engine::Engine& engine, Collaborators c, Pier_Definition def, std::weak_ptr<Pier*> p_Alive,
           const engine::Signal<>& p_Started, engine::Widget& p_Parent)
    : engine_(engine), c_(c), def_(std::move(def)), alive_(std::move(p_Alive)), m_Routines(engine.loop()) {
  m_Instance = this;
  if (auto slot = alive_.lock()) *slot = this;
  f_Build(p_Parent);
  c_.ui.f_HideLoadingScreen();
  c_.sound.f_PlayBGM(kMusic);
  c_.ui.m_PreBGM = kMusic;
  m_IsMove = false;
  m_UpdateConn = engine_.loop().on_update([this](float dt) { f_Update(dt); });
  // Comes last because it uses the widgets built above and may emit p_Started, whose listeners
  // then find a finished pier.
  f_Start(p_Started);
}

Pier::~Pier() {
  // The clip stops first, so it cannot resume on a pier that is being torn down.
  m_Routines.stop_all();
  // Left in the middle of the clip's fade (the tutorial skipped, say): the fade goes too.
  if (m_FadeShown && !alive_.expired()) c_.ui.f_HideFade();
  // Only its own entry is cleared; if another pier has already written itself into the slot, that
  // one stays.
  if (auto slot = alive_.lock(); slot && *slot == this) *slot = nullptr;
  if (m_Instance == this) m_Instance = nullptr;
}

void Pier::f_Build(engine::Widget& p_Parent) {
  m_Sky = &p_Parent.add<engine::Image>("Sky");
  m_Day = &p_Parent.add<engine::Panel>("Day");
  m_Night = &p_Parent.add<engine::Panel>("Night");
  m_Guide = &p_Parent.add<engine::Skeleton>("Guide");
  m_Guide->animations = def_.m_GreetAnimations;
  m_Guide->set_active(false);
  m_GuideWalk = &p_Parent.add<engine::Skeleton>("GuideWalk");
  m_GuideWalk->animations = def_.m_WalkAnimations;
  m_GuideWalk->set_active(false);
}

void Pier::f_Start(const engine::Signal<>& p_Started) {
  f_Weather();
  // The first login returns without emitting p_Started, so its listeners stay quiet during the
  // clip.
  if (c_.player.m_FirstLogin) {
    m_Guide->set_active(true);
    c_.game.m_IsHideUI = true;
    c_.game.f_HideUI1();
    m_Routines.start(f_Arrival());
    return;
  }
  p_Started.emit();
}

void Pier::f_Weather() {
  // Any weather other than day counts as night.
  const bool night = c_.player.m_Weather != Enumerator::e_Weather::day;
  m_Night->set_active(night);
  m_Day->set_active(!night);
  m_Sky->sprite = def_.m_SkaySprite[night ? 1 : 0];
}

void Pier::f_Update(float dt) {
  // Scaled by dt, so the pace does not depend on the frame rate.
  if (m_IsMove) m_GuideWalk->local_position.x -= kWalkSpeed * dt;
}

void Pier::f_Play(engine::Skeleton* p_Figure, const std::vector<std::string>& p_List, size_t p_Index, bool p_Loop,
                  float p_TimeScale) {
  c_.game.f_SetAnimationGrafic(p_List[p_Index], p_Loop, p_TimeScale, p_Figure, kSkin);
}

// Counted from the start, the greeting plays at 2 s, the turn at 4, the walk at 6, movement begins
// at 6.2, the fade at 8.7 and the load at 10.7. The figure thus moves for 4.5 s, about 5.85 units.
engine::Routine Pier::f_Arrival() {
  m_Arriving = true;
  co_await engine::wait(kGreetWait);
  f_Play(m_Guide, def_.m_GreetAnimations, 1, false, 2);
  co_await engine::wait(kTurnWait);
  m_Guide->set_active(false);
  m_GuideWalk->set_active(true);
  f_Play(m_GuideWalk, def_.m_WalkAnimations, 0, false, 1);
  co_await engine::wait(kWalkWait);
  f_Play(m_GuideWalk, def_.m_WalkAnimations, 1, true, 1);
  co_await engine::wait(kStepWait);
  m_IsMove = true;
  co_await engine::wait(kFadeWait);
  c_.ui.f_Fade("in");
  // Remembered so that the destructor can lift the fade if the pier goes before the clip ends.
  m_FadeShown = true;
  co_await engine::wait(kHomeWait);
  m_Arriving = false;
  c_.game.f_Load("Home", static_cast<int>(e_Activities::Home));
  c_.ui.f_HideFade();
  m_FadeShown = false;
}

// ------------------------------------------------------------------------------ the scene

namespace {

void write_state(nlohmann::ordered_json& s, const Player_Data& p, const Pier* pier) {
  s["pier"] = {{"open", pier != nullptr},
               {"night", p.m_Weather != Enumerator::e_Weather::day},
               {"arrival_clip", pier && pier->f_ArrivalPlaying()}};
}

}  // namespace

Pier_Systems::Pier_Systems(World& world, Pier::Collaborators c) : def_(Pier_Definition::load(world.engine().content())) {
  engine::Engine& e = world.engine();
  // An index the scene list already has is kept; a negative result falls back to the enum value.
  const int index = e.scenes().index_of(kScene);
  // The slot is captured weakly, since a strong copy would keep it from ever expiring. The lock
  // also guards `this`: def_ and pier_started are read only after it succeeds.
  e.scenes().register_scene(kScene, index >= 0 ? index : static_cast<int>(e_Activities::Pier),
                            [&e, c, this, alive = std::weak_ptr<Pier*>(alive_)]() -> std::unique_ptr<engine::SceneContents> {
                              // A scene loaded after the session's managers went has nothing to show.
                              if (!alive.lock()) return std::make_unique<engine::SceneContents>();
                              return std::make_unique<Area_Scene<Pier>>(e, kScene, c, def_, alive, pier_started);
                            });
  Player_Data& p = c.player;
  // Reads the slot on each call, so it reports the pier loaded at that moment, or a closed one
  // when null.
  world.add_state([&p, this](nlohmann::ordered_json& s) { write_state(s, p, *alive_); });
}

Pier_Systems::~Pier_Systems() = default;

}  // namespace game
