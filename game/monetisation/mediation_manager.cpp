/*
 * Counts and logs the revenue reports of the advertising service, and starts the mediation with
 * the key and the id the API manager holds at that moment, so f_Initialize belongs after that id's
 * arrival.
 */
#include "game/monetisation/mediation_manager.h"

#include "engine/log/log.h"
#include "game/server/api_manager.h"

namespace game {

MediationManager* MediationManager::m_Instance = nullptr;

MediationManager::MediationManager(engine::services::DeviceServices& device, engine::services::AdService& ads,
                                   API_Manager& api, std::string sdk_key)
    : device_(device), ads_(ads), api_(api), sdk_key_(std::move(sdk_key)) {
  m_Instance = this;
  ads_.revenue_paid = [this](const std::string& unit_id) {
    ++revenue_reports_;
    engine::log::info("rewarded advertisement revenue paid: " + unit_id);
  };
}

MediationManager::~MediationManager() {
  // The callback captures this object, so it is removed before the object goes.
  ads_.revenue_paid = nullptr;
  if (m_Instance == this) m_Instance = nullptr;
}

void MediationManager::f_Initialize() { device_.start_mediation(sdk_key_, api_.m_IdExternal.data.id); }

}  // namespace game
