/*
 * Runs the game in an SDL window. run_window() opens the window and renderer and hands them to a
 * Session, whose loop takes input, advances the engine, lays the tree out and paints it. Input
 * arrives in window points or window shares and is turned into logical screen coordinates through
 * the Letterbox before it reaches the Pointer. fit() keeps the letterbox, the layout size and the
 * pixel density in step whenever the window's size changes.
 */
#include "frontend/window/window.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstring>
#include <iostream>

#include "engine/device/quit_signal.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "frontend/window/input.h"
#include "frontend/window/painter.h"
#include "frontend/window/screen.h"
#include "frontend/window/sound.h"
#include "frontend/window/sprites.h"
#include "game/world.h"

namespace frontend::window {

namespace {

constexpr float kMaxFrame = 0.1f;  // a stalled window does not jump the game ahead
constexpr const char* kIcon = "icon_ananas";  // the window's icon, from the sprite table

// Pairs the start and stop of SDL's video subsystem. SDL counts these calls, so nested instances
// do not shut each other down.
struct SdlVideo {
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  ~SdlVideo() {
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// The logical screen in the window's pixels: of the window's own shape (within the
// shapes the layout takes; beyond them letterboxed), scaled to fill it.
struct Letterbox {
  engine::Vec2 size{Layout::kWidth, Layout::kHeight};
  float scale = 1, ox = 0, oy = 0;
  void fit(int w, int h) {
    size = Layout::logical_size(static_cast<float>(w), static_cast<float>(h));
    // The smaller ratio keeps the whole screen visible, and the rest is split into equal margins.
    // A logical 1000 x 500 in 2200 x 1000 pixels gets scale 2, ox 100 and oy 0; logical() then
    // takes pixel x 1100 back to 500.
    scale = std::min(w / size.x, h / size.y);
    ox = (w - size.x * scale) / 2;
    oy = (h - size.y * scale) / 2;
  }
  engine::Vec2 logical(float x, float y) const { return {(x - ox) / scale, (y - oy) / scale}; }
};

class Session {
 public:
  Session(engine::Engine& engine, SDL_Window* window, SDL_Renderer* renderer)
      : engine_(engine), window_(window), renderer_(renderer), screen_(engine.content()), sound_(engine.content()),
        pointer_(engine) {
    // The engine holds a plain pointer to sound_, so the destructor must clear it before the
    // members go.
    engine_.audio().set_output(sound_.ok() ? &sound_ : nullptr);
    if (SDL_Surface* icon = screen_.sprites().compose(screen_.fonts(), kIcon)) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
    fit();
  }
  ~Session() { engine_.audio().set_output(nullptr); }

  // Runs frames until the window closes or the game asks to quit.
  void run() {
    auto last = std::chrono::steady_clock::now();
    const auto start = last;
    while (!engine_.device().quit_requested && !engine::quit_signalled()) {
      // Events come before the new layout, so a tap is tested against the widgets as last drawn,
      // the ones the player saw.
      if (!events()) break;
      auto now = std::chrono::steady_clock::now();
      // After a two-second stall the game advances by 0.1 seconds only.
      float dt = std::min(kMaxFrame, std::chrono::duration<float>(now - last).count());
      last = now;
      if (!paused_) engine_.frame(dt);
      screen_.lay_out(engine_.stage());
      // The tree may have changed during the frame, so the pointer is checked against the new
      // layout before its state is passed to the painter.
      pointer_.forget_gone(screen_.layout());
      Painter& p = screen_.painter_for(renderer_);
      p.pressed = pointer_.pressed();
      p.hover = screen_.layout().hit(mouse_.x, mouse_.y);
      p.set_view(box_.scale, box_.ox, box_.oy);
      p.focus = pointer_.focus();
      p.focus_text = pointer_.editing();
      p.draw(screen_.layout(), std::chrono::duration<double>(now - start).count());
      SDL_RenderPresent(renderer_);
      // While minimised the game stands still, but events are still polled, about twenty times a
      // second at most, so that restoring is noticed.
      if (paused_) SDL_Delay(50);
    }
  }

 private:
  // Handles pending events; false once the window closes.
  bool events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          return false;
        case SDL_WINDOWEVENT:
          window_event(e.window);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
          // SDL also reports touches as mouse events; skipping those keeps one touch from pressing
          // twice, as finger() handles it. The field "which" sits at the same place in button and
          // motion events.
          if (e.button.which != SDL_TOUCH_MOUSEID) mouse(e);
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
          finger(e.tfinger);
          break;
        case SDL_MOUSEWHEEL:
          // Turning the wheel up by one notch gives preciseY 1 and so a scroll of -40 logical
          // units at the last mouse position.
          pointer_.wheel(screen_.layout(), mouse_.x, mouse_.y, -40.0f * e.wheel.preciseY);
          break;
        case SDL_KEYDOWN:
          pointer_.key(SDL_GetKeyName(e.key.keysym.sym));
          break;
        case SDL_TEXTINPUT:
          pointer_.text(e.text.text);
          break;
        default:
          break;
      }
    }
    // Done after the queue is empty, so several focus changes in one frame switch text input at
    // most once. SDL sends SDL_TEXTINPUT only while it is active.
    if (pointer_.focus() && !SDL_IsTextInputActive()) SDL_StartTextInput();
    if (!pointer_.focus() && SDL_IsTextInputActive()) SDL_StopTextInput();
    return true;
  }

  void window_event(const SDL_WindowEvent& w) {
    if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      fit();
    } else if (w.event == SDL_WINDOWEVENT_MINIMIZED || w.event == SDL_WINDOWEVENT_RESTORED) {
      // A minimised window is the application going to the background.
      bool pause = w.event == SDL_WINDOWEVENT_MINIMIZED;
      // SDL also reports a restore when a maximised window returns to its normal size, so the
      // engine is told only of real changes.
      if (pause != paused_) engine_.loop().notify_pause(pause);
      paused_ = pause;
    }
  }

  // The letterbox of the logical screen in the renderer's pixels, and how many pixels
  // a window point is (more than one on a high-density display).
  void fit() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    box_.fit(pw, ph);
    screen_.set_size(box_.size);
    // A window 1280 points wide with 2560 pixels of output has density 2. A width of zero falls
    // back to 1 to avoid dividing by it.
    density_ = ww > 0 ? static_cast<float>(pw) / ww : 1;
  }

  void mouse(const SDL_Event& e) {
    // Mouse positions are window points: into pixels, then onto the logical screen.
    engine::Vec2 p = box_.logical(density_ * (e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x),
                                  density_ * (e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y));
    float x = p.x, y = p.y;
    // Every motion and button event updates this, whichever button it is, since hover and the
    // wheel rely on it; only the left button goes on to the pointer.
    mouse_ = {x, y};
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) pointer_.down(screen_.layout(), x, y);
    if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) pointer_.up(screen_.layout(), x, y);
    if (e.type == SDL_MOUSEMOTION && (e.motion.state & SDL_BUTTON_LMASK)) pointer_.move(screen_.layout(), x, y);
  }

  void finger(const SDL_TouchFingerEvent& f) {
    // Finger positions are shares of the window.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Multiplying by the output size gives pixels directly, so the density plays no part here.
    engine::Vec2 p = box_.logical(f.x * w, f.y * h);
    if (f.type == SDL_FINGERDOWN) pointer_.down(screen_.layout(), p.x, p.y);
    if (f.type == SDL_FINGERUP) pointer_.up(screen_.layout(), p.x, p.y);
    if (f.type == SDL_FINGERMOTION) pointer_.move(screen_.layout(), p.x, p.y);
  }

  engine::Engine& engine_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  Screen screen_;
  Sound sound_;
  Pointer pointer_;
  Letterbox box_;
  engine::Vec2 mouse_;  // the last mouse position, for the wheel
  float density_ = 1;
  bool paused_ = false;
};

}  // namespace

bool display_available() {
  const char* forced = SDL_getenv("SDL_VIDEODRIVER");
  if (forced && (std::strcmp(forced, "offscreen") == 0 || std::strcmp(forced, "dummy") == 0)) return false;
  // Without either variable the answer is no, before SDL's video is started at all.
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) return false;
  SdlVideo video;
  // The display count is read while video is still alive; its destructor then shuts the subsystem
  // down again.
  return video.ok && SDL_GetNumVideoDisplays() > 0;
}

int run_window(engine::Engine& engine, game::World& world, const WindowOptions& o) {
  SdlVideo video;
  if (!video.ok) {
    std::cerr << "pantry: no window: " << SDL_GetError() << "\n";
    return 1;
  }
  // SDL reads this hint when a texture is created, so it must be set before the session makes any;
  // "1" asks for linear filtering.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_Window* window = SDL_CreateWindow("Pantry", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                            (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!window) {
    std::cerr << "pantry: no window: " << SDL_GetError() << "\n";
    return 1;
  }
  // Waiting for the display's refresh in SDL_RenderPresent is what paces the loop in run(). The
  // software renderer is the fallback.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::cerr << "pantry: no renderer: " << SDL_GetError() << "\n";
    SDL_DestroyWindow(window);
    return 1;
  }
  int code = 0;
  try {
    // The session lives inside the try block so that its textures are gone before the renderer is
    // destroyed below, also when it throws.
    Session s(engine, window, renderer);
    s.run();
  } catch (const std::exception& e) {
    std::cerr << "pantry: " << e.what() << "\n";
    code = 1;
  }
  (void)world;  // the caller ends the session (World::shutdown) once the window is gone
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return code;
}

}  // namespace frontend::window
