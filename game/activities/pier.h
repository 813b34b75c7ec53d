#pragma once
// The pier: a small location with day or night scenery. A new player arrives here: the
// guide greets them, turns and walks off, the screen fades and the home loads. Later the
// special event's story resumes here. Its widgets live under the top-level widget "Pier".
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/loop/signal.h"
#include "engine/ui/widget.h"

namespace engine {
class Content;
class Engine;
class Skeleton;
}  // namespace engine

namespace game {

class World;
class Game_Manager;
class Player_Data;
class Screen;
class MusicPlayer;

// The pier's authored look: the two skies and the guide's two figures with their animations.
struct Pier_Definition {
  std::array<std::string, 2> m_SkaySprite;  // [0] day sky, [1] night sky
  std::vector<std::string> m_GreetAnimations;  // first figure: [1] greeting
  std::vector<std::string> m_WalkAnimations;   // second figure: [0] turn, [1] walk
  static Pier_Definition load(const engine::Content& content);
};

class Pier {
 public:
  static Pier* m_Instance;
  static constexpr float kWalkSpeed = 1.3f;  // world units a second, to the left
  // The arrival clip's waits, in order; the home loads at the end of the last.
  static constexpr float kGreetWait = 2, kTurnWait = 2, kWalkWait = 2, kStepWait = 0.2f, kFadeWait = 2.5f,
                         kHomeWait = 2;
  static constexpr float kArrivalSeconds = kGreetWait + kTurnWait + kWalkWait + kStepWait + kFadeWait + kHomeWait;

  struct Collaborators {
    Game_Manager& game;
    Player_Data& player;
    Screen& ui;
    MusicPlayer& sound;
  };
  // Builds the scenery under `p_Parent` and starts the pier. `p_Alive` says whether the
  // session's managers still exist when the scene goes.
  // `p_Alive` is the session's slot of the pier on screen: the pier writes itself into it
  // while it lives, and it expires when the session's managers go. `p_Started` is told when
  // the pier starts outside the first-login tutorial.
  Pier(engine::Engine& engine, Collaborators c, Pier_Definition def, std::weak_ptr<Pier*> p_Alive,
       const engine::Signal<>& p_Started, engine::Widget& p_Parent);
  ~Pier();
  Pier(const Pier&) = delete;
  Pier& operator=(const Pier&) = delete;

  engine::Panel* m_Day = nullptr;
  engine::Panel* m_Night = nullptr;
  engine::Image* m_Sky = nullptr;
  engine::Skeleton* m_Guide = nullptr;      // first figure: greets
  engine::Skeleton* m_GuideWalk = nullptr;  // second figure: turns and walks away
  bool m_IsMove = false;

  // True while the first login's arrival clip plays.
  bool f_ArrivalPlaying() const { return m_Arriving; }

 private:
  void f_Build(engine::Widget& p_Parent);
  void f_Start(const engine::Signal<>& p_Started);
  void f_Weather();
  void f_Update(float dt);
  engine::Routine f_Arrival();
  void f_Play(engine::Skeleton* p_Figure, const std::vector<std::string>& p_List, size_t p_Index, bool p_Loop,
              float p_TimeScale);

  engine::Engine& engine_;
  Collaborators c_;
  Pier_Definition def_;
  std::weak_ptr<Pier*> alive_;
  bool m_Arriving = false;
  bool m_FadeShown = false;
  engine::RoutineGroup m_Routines;
  engine::Connection m_UpdateConn;
};

// Registers the "Pier" scene, its console verb and its `state` fields.
class Pier_Systems {
 public:
  Pier_Systems(World& world, Pier::Collaborators c);
  ~Pier_Systems();
  Pier_Systems(const Pier_Systems&) = delete;
  Pier_Systems& operator=(const Pier_Systems&) = delete;

  // The pier started outside the first-login tutorial (each time it loads): the special
  // event's story may resume.
  engine::Signal<> pier_started;

 private:
  Pier_Definition def_;
  // The pier of the loaded scene (null while none is); held weakly by the scene, which may outlive this.
  std::shared_ptr<Pier*> alive_ = std::make_shared<Pier*>(nullptr);
};

}  // namespace game
