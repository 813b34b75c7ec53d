#pragma once
// The offerwall: connects after login, identifies the player by the id the game server issued
// for outside services, keeps the "PremiumOnly" placement's content ready and shows it; when
// the player comes back from it, re-reads the Rupy balance from the server and shows a change.
// Connect failures and refused ids retry after a wait that doubles up to a minute.
#include <memory>
#include <string>

#include "engine/loop/routine.h"
#include "engine/services/offerwall.h"
#include "engine/ui/widget.h"

namespace engine {
class Engine;
}

namespace game {

class API_Manager;
class Currency_Manager;
class Player_Data;
class Screen;

class OfferwallManager {
 public:
  static OfferwallManager* m_Instance;
  static constexpr float kFirstRetrySeconds = 1, kLastRetrySeconds = 60;

  struct Collaborators {
    engine::Engine& engine;
    Player_Data& player;
    API_Manager& api;
    Currency_Manager& currency;
    Screen& ui;
  };
  OfferwallManager(Collaborators c, std::unique_ptr<engine::services::OfferwallService> service);
  ~OfferwallManager();
  OfferwallManager(const OfferwallManager&) = delete;
  OfferwallManager& operator=(const OfferwallManager&) = delete;

  void f_Connect();
  // The interface's offerwall button ("UI/Main/Offerwall"): shown once the first login is over
  // and the placement's content is ready; a tap shows the offerwall.
  void f_OfferwallActive();
  engine::Button* m_BtnOfferwall = nullptr;
  void f_ShowContent();
  void f_ShowAds();
  // The player's outside-service id arrived from the server.
  void f_UserIdReceived();
  // The game came back to the foreground.
  void f_Resumed();

  bool isConnected = false;
  bool isContentReady = false;
  bool isIDSuccess = false;
  bool f_Open() const { return isPushbtn; }
  int f_RupyChangesShown() const { return m_RupyChangesShown; }
  engine::services::OfferwallService& f_Service() { return *service_; }

 private:
  void f_SetUserId();
  void f_Build();
  float f_NextWait(float& p_Wait);
  engine::Routine f_ConnectWait(float p_Seconds);
  engine::Routine f_ContentWait();
  engine::Routine f_ReturnWait();
  engine::Routine f_IdRetry(float p_Seconds);
  Collaborators c_;
  std::unique_ptr<engine::services::OfferwallService> service_;
  int t_Rupy = 0;
  bool isPushbtn = false;
  int m_RupyChangesShown = 0;
  float connect_wait_ = 0, id_wait_ = 0;
  bool return_read_failed_ = false;
  engine::RoutineGroup m_Routines;
};

}  // namespace game
