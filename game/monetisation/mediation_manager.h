#pragma once
// The advertising mediation: started after login with its key (a setting) and the id the game
// server issued for outside services, once that id has arrived; the revenue it reports for a
// shown rewarded advertisement is written to the log.
#include <string>

#include "engine/services/ads.h"
#include "engine/services/device_services.h"

namespace game {

class API_Manager;

class MediationManager {
 public:
  static MediationManager* m_Instance;
  MediationManager(engine::services::DeviceServices& device, engine::services::AdService& ads, API_Manager& api,
                   std::string sdk_key);
  ~MediationManager();
  MediationManager(const MediationManager&) = delete;
  MediationManager& operator=(const MediationManager&) = delete;

  // Starts the mediation for the player's id (called when the server's id read answered).
  void f_Initialize();
  int f_RevenueReports() const { return revenue_reports_; }
  // The id the mediation was started for; empty before.
  const std::string& f_UserId() const { return device_.mediation_user(); }

 private:
  engine::services::DeviceServices& device_;
  engine::services::AdService& ads_;
  API_Manager& api_;
  std::string sdk_key_;
  int revenue_reports_ = 0;
};

}  // namespace game
