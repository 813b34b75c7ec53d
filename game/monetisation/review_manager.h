#pragma once
// The rate-the-game prompt at intervals of play, its store-page reward (once, after the server
// confirmed the claim), the haptic tick and the mediation's start after login.
#include <string>

#include "engine/loop/connection.h"
#include "engine/services/device_services.h"
#include "engine/ui/widget.h"

namespace engine {
class Engine;
}

namespace game {

class API_Manager;
class Currency_Manager;
class Player_Data;
class SaveManager;
class Screen;

class Review_Manager {
 public:
  static Review_Manager* m_Instance;
  struct Collaborators {
    engine::Engine& engine;
    Player_Data& player;
    Currency_Manager& currency;
    API_Manager& api;
    SaveManager& saves;
    engine::services::DeviceServices& device;
    Screen& ui;
  };
  // `p_ShowCooldown`: minutes between prompts; negative: no timed prompt.
  Review_Manager(Collaborators c, float p_ShowCooldown, std::string p_StoreUrl);
  ~Review_Manager();
  Review_Manager(const Review_Manager&) = delete;
  Review_Manager& operator=(const Review_Manager&) = delete;

  void f_OpenFeedbackView(float p_Cooldown, bool p_ShowDownAfterCooldown, bool p_Force);
  void f_SetReviewToDone();
  void f_GoToWeb();
  void f_ClosePrompt() { f_ShowPrompt(false); }

  // The rate-the-game prompt "UI/Review": Rate (the store page), Later, and Done (no prompt
  // from the next start on).
  engine::Panel* m_FeedbackContainer = nullptr;
  engine::Button *m_BtnRate = nullptr, *m_BtnLater = nullptr, *m_BtnDone = nullptr;
  float m_ShowCooldown;
  bool f_PromptOpen() const { return m_PromptOpen; }
  int f_PromptsShown() const { return m_Prompts; }
  float f_Cooldown() const { return t_Cooldown; }
  bool f_Reviewed() const { return m_Reviewed; }

 private:
  void f_Update(float dt);
  void f_Build(engine::Widget& p_UI);
  void f_ShowPrompt(bool p_Show);
  Collaborators c_;
  std::string store_url_;
  bool m_ShowAfterCooldown = false, m_Reviewed = false, m_PromptOpen = false, m_ClaimPending = false;
  float t_Cooldown = 0;
  int m_Prompts = 0;
  engine::Connection on_update_;
};

class HapticManager {
 public:
  static HapticManager* m_Istnace;
  explicit HapticManager(engine::services::DeviceServices& device);
  ~HapticManager();
  bool HapticFeedback() { return device_.haptic_tick(); }

 private:
  engine::services::DeviceServices& device_;
};

}  // namespace game
