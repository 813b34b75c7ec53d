// API_Manager: the cloud-save endpoints.
#include "engine/log/log.h"
#include "game/persistence/save_manager.h"
#include "game/server/api_manager.h"

namespace game {

namespace {

using Section = SaveManager::Section;
using Loader = void (SaveManager::*)(const std::string&);

// GET of one save read: store the answer, then hand its save_data to the save manager's
// loader. The save manager hears of the read and of a failed exchange, so it never
// uploads a section over a stored copy it has not seen.
void get_save(API_Manager& api, SaveManager& saves, const char* path, UserSave_Base API_Manager::*field,
              Section section, Loader loader) {
  saves.f_ReadStarted(section);
  RestAPi_Manager::f_GetReq<UserSave_Base>(
      [&api, &saves, field, loader](const UserSave_Base& p) {
        api.*field = p;
        (saves.*loader)(p.data.save_data);
      },
      [&api, &saves, section](const std::string& e) {
        saves.f_ReadFailed(section);
        api.f_ErrorLog(e);
      },
      api.f_Url(path), api.m_UserData.token);
}

Form save_form(const std::string& p_Data, const std::string& p_type) {
  Form f;
  f.AddField("save_type", p_type);
  f.AddField("save_data", p_Data);
  return f;
}

}  // namespace

void API_Manager::f_GetCloud() {
  get_save(*this, saves_, "api/users/save", &API_Manager::m_SaveCloud, Section::Whole, &SaveManager::f_LoadData);
}
void API_Manager::f_GetSaveFarm() {
  get_save(*this, saves_, "api/users/save/farming", &API_Manager::m_SaveDataFarm, Section::Farm, &SaveManager::f_LoadFarm);
}
void API_Manager::f_GetSaveBreeding() {
  get_save(*this, saves_, "api/users/save/breeding", &API_Manager::m_SaveDataBreeding, Section::Breeding,
           &SaveManager::f_LoadBreeding);
}
void API_Manager::f_GetSaveProgress() {
  get_save(*this, saves_, "api/users/save/progress", &API_Manager::m_SaveDataProgress, Section::Progress,
           &SaveManager::f_LoadProgress);
}
void API_Manager::f_GetSaveMarket() {
  get_save(*this, saves_, "api/users/save/market", &API_Manager::m_SaveDataMarket, Section::Market,
           &SaveManager::f_LoadMarket);
}
void API_Manager::f_GetSaveExtra() {
  get_save(*this, saves_, "api/users/save/extra", &API_Manager::m_SaveDataExtra, Section::Extra, &SaveManager::f_LoadExtra);
}

void API_Manager::f_UpdateSaveData(const std::string& p_Data, const std::string& p_type) {
  f_QueueSave(p_type, {p_Data, f_ErrorLogCallback(), nullptr});
}

void API_Manager::f_UpdateCloud(const std::string& p_Data, const std::string& p_type, int typeLoad) {
  f_QueueSave(p_type, {p_Data, [](const std::string& e) { engine::log::info(e); }, [this, typeLoad](const std::string& t) {
                         if (typeLoad == 1) f_Savesuc(t);
                       }});
}

void API_Manager::f_QueueSave(const std::string& p_type, SaveUpload p_Upload) {
  SaveQueue& q = m_SaveQueues[p_type];
  if (q.in_flight) {
    q.waiting = std::move(p_Upload);
    return;
  }
  f_SendSave(p_type, std::move(p_Upload));
}

void API_Manager::f_SendSave(const std::string& p_type, SaveUpload p_Upload) {
  m_SaveQueues[p_type].in_flight = true;
  RestAPi_Manager::f_SendPostReqWithForm(
      save_form(p_Upload.data, p_type),
      [this, p_type, failed = std::move(p_Upload.failed)](const std::string& e) {
        if (failed) failed(e);
        f_SaveAnswered(p_type);
      },
      f_Url("api/users/save"), m_UserData.token,
      [this, p_type, succeeded = std::move(p_Upload.succeeded)](const std::string& t) {
        if (succeeded) succeeded(t);
        f_SaveAnswered(p_type);
      });
}

void API_Manager::f_SaveAnswered(const std::string& p_type) {
  SaveQueue& q = m_SaveQueues[p_type];
  q.in_flight = false;
  if (!q.waiting) return;
  SaveUpload next = std::move(*q.waiting);
  q.waiting.reset();
  f_SendSave(p_type, std::move(next));
}

void API_Manager::f_MoveToBe() {
  RestAPi_Manager::f_SendPostReq<EmptyJson>(EmptyJson{}, f_ErrorLogCallback(), f_Url("api/users/update"),
                                            m_UserData.token, nullptr);
}

// The save-online button's confirmation: the loading overlay for a second.
void API_Manager::f_Savesuc(const std::string&) { cloud_save_confirmed.emit(); }

}  // namespace game
