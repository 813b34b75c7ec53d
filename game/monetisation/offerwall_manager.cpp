/*
 * Runs the offerwall from connection to return, mostly through the service's events and timed
 * routines. The constructor wires the events and the button, and f_Connect starts the connection.
 * Once connected, the player's id is sent before content is requested, and the button appears when
 * that content is ready. A tap goes through f_ShowContent to f_ShowAds, which notes the Rupy
 * balance. f_Resumed later starts f_ReturnWait, which compares the balance with that note.
 */
#include "game/monetisation/offerwall_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/core/currency.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/server/api_manager.h"

namespace game {

OfferwallManager* OfferwallManager::m_Instance = nullptr;

OfferwallManager::OfferwallManager(Collaborators c, std::unique_ptr<engine::services::OfferwallService> service)
    : c_(c), service_(std::move(service)), m_Routines(c.engine.loop()) {
  m_Instance = this;
  auto& e = service_->events;
  // A successful connection resets the wait, so the next run of failures starts again from one
  // second.
  e.connected = [this] {
    isConnected = service_->connected();
    connect_wait_ = 0;
    f_SetUserId();
    service_->request_content();
  };
  e.connect_failed = [this] { m_Routines.start(f_ConnectWait(f_NextWait(connect_wait_))); };
  e.content_ready = [this] {
    isContentReady = service_->content_ready();
    f_OfferwallActive();
  };
  e.id_accepted = [this] {
    isIDSuccess = true;
    id_wait_ = 0;
  };
  e.id_refused = [this] {
    isIDSuccess = false;
    m_Routines.start(f_IdRetry(f_NextWait(id_wait_)));
  };
  c_.ui.f_OnBuilt([this](engine::Widget&) { f_Build(); });
}

void OfferwallManager::f_Build() {
  engine::Widget* main = c_.ui.m_InterfaceRoot;
  if (!main) return;
  m_BtnOfferwall = &c_.engine.strings().add_button(*main, "Offerwall", "Labels", "Offerwall", [this] {
    c_.engine.audio().play("click4");
    f_ShowContent();
  });
  m_BtnOfferwall->set_active(false);
  // Content may have become ready before the interface was built, so the button's state is worked
  // out again here.
  f_OfferwallActive();
}

void OfferwallManager::f_OfferwallActive() {
  if (m_BtnOfferwall) m_BtnOfferwall->set_active(!c_.player.m_FirstLogin && isContentReady);
}

// The pointer is cleared only if it still names this object, so an instance created later stays
// registered.
OfferwallManager::~OfferwallManager() {
  if (m_Instance == this) m_Instance = nullptr;
}

// The wait is kept in the caller's variable between failures: 0 gives 1, then 2, 4, 8, 16, 32, and
// 64 is capped to 60.
float OfferwallManager::f_NextWait(float& p_Wait) {
  p_Wait = p_Wait <= 0 ? kFirstRetrySeconds : std::min(kLastRetrySeconds, p_Wait * 2);
  return p_Wait;
}

void OfferwallManager::f_Connect() { m_Routines.start(f_ConnectWait(kFirstRetrySeconds)); }

engine::Routine OfferwallManager::f_ConnectWait(float p_Seconds) {
  co_await engine::wait(p_Seconds);
  service_->connect();
}

// The id is the one the server answered; before that answer there is none to give.
void OfferwallManager::f_SetUserId() {
  const std::string& id = c_.api.m_IdExternal.data.id;
  if (!id.empty()) service_->set_user_id(id);
}

// Before the connection this does nothing, because the connected event sends the id itself.
void OfferwallManager::f_UserIdReceived() {
  if (isConnected) f_SetUserId();
}

engine::Routine OfferwallManager::f_IdRetry(float p_Seconds) {
  co_await engine::wait(p_Seconds);
  f_SetUserId();
}

void OfferwallManager::f_ShowContent() {
  if (!isConnected) {
    f_Connect();
    return;
  }
  if (service_->content_ready()) {
    // With content ready but the id not accepted, the tap only sends the id again.
    if (!isIDSuccess) {
      f_SetUserId();
      return;
    }
    c_.ui.f_Loading();
    f_ShowAds();
    return;
  }
  if (!service_->connected()) {
    f_Connect();
    return;
  }
  service_->request_content();
  c_.ui.f_Loading();
  m_Routines.start(f_ContentWait());
}

// Waits 1.5 seconds, or 3 in all when content is not ready after the first wait.
engine::Routine OfferwallManager::f_ContentWait() {
  co_await engine::wait(1.5f);
  if (!service_->content_ready()) co_await engine::wait(1.5f);
  f_ShowAds();
}

void OfferwallManager::f_ShowAds() {
  isPushbtn = true;
  t_Rupy = c_.player.m_RupyCurrency;
  service_->show();
}

void OfferwallManager::f_Resumed() {
  // The flag ties the balance check to a shown offerwall; other returns to the foreground skip it.
  if (!isPushbtn) return;
  isPushbtn = false;
  m_Routines.start(f_ReturnWait());
}

// A failed balance read shows the bad-connection notice (the API manager's shared handler)
// and leaves the Rupy shown as they were.
engine::Routine OfferwallManager::f_ReturnWait() {
  co_await engine::wait(0.3f);
  return_read_failed_ = false;
  c_.api.f_GetValidateCurrency(nullptr, [this] { return_read_failed_ = true; });
  // The balance read answers through callbacks, so it gets one second before the comparison.
  co_await engine::wait(1.0f);
  if (!return_read_failed_ && c_.player.m_RupyCurrency != t_Rupy) {
    ++m_RupyChangesShown;
    c_.ui.f_Loading();
    c_.currency.f_GetCurrency();
  }
  service_->request_content();
}

}  // namespace game
