// API_Manager: the cloud-save endpoints.
#include <algorithm>

#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "game/persistence/save_manager.h"
#include "game/server/api_manager.h"

namespace game {

namespace {

using Section = SaveManager::Section;
using Loader = SaveManager::Loader;

// GET of one save read: store the answer, then hand its save_data to the save manager, which
// applies it (or first uploads a newer copy kept on this device: `p_Type` names the section;
// empty for the whole save). The save manager hears of the read and of a failed exchange, so
// it never uploads a section over a stored copy it has not seen.
void get_save(API_Manager& api, SaveManager& saves, const char* path, UserSave_Base Server_Answers::*field,
              Section section, Loader loader, std::string p_Type) {
  saves.f_ReadStarted(section);
  RestAPi_Manager::f_GetReq<UserSave_Base>(
      [&api, &saves, field, loader, p_Type](const UserSave_Base& p) {
        api.*field = p;
        if (p_Type.empty()) (saves.*loader)(p.data.save_data);
        else saves.f_ServerCopyRead(p_Type, p.data.save_data, loader, api);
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
  get_save(*this, saves_, "api/users/save", &Server_Answers::m_SaveCloud, Section::Whole, &SaveManager::f_LoadData, "");
}
void API_Manager::f_GetSaveFarm() {
  get_save(*this, saves_, "api/users/save/farming", &Server_Answers::m_SaveDataFarm, Section::Farm,
           &SaveManager::f_LoadFarm, "save_farming");
}
void API_Manager::f_GetSaveBreeding() {
  get_save(*this, saves_, "api/users/save/breeding", &Server_Answers::m_SaveDataBreeding, Section::Breeding,
           &SaveManager::f_LoadBreeding, "save_breeding");
}
void API_Manager::f_GetSaveProgress() {
  get_save(*this, saves_, "api/users/save/progress", &Server_Answers::m_SaveDataProgress, Section::Progress,
           &SaveManager::f_LoadProgress, "save_progress");
}
void API_Manager::f_GetSaveMarket() {
  get_save(*this, saves_, "api/users/save/market", &Server_Answers::m_SaveDataMarket, Section::Market,
           &SaveManager::f_LoadMarket, "save_market");
}
void API_Manager::f_GetSaveExtra() {
  get_save(*this, saves_, "api/users/save/extra", &Server_Answers::m_SaveDataExtra, Section::Extra,
           &SaveManager::f_LoadExtra, "save_extra");
}

void API_Manager::f_UpdateSaveData(const std::string& p_Data, const std::string& p_type,
                                   std::function<void()> p_Answered) {
  f_QueueSave(p_type, {p_Data, f_ErrorLogCallback(), nullptr, std::move(p_Answered)});
}

void API_Manager::f_UpdateCloud(const std::string& p_Data, const std::string& p_type, int typeLoad) {
  f_QueueSave(p_type, {p_Data, [](const std::string& e) { engine::log::info(e); }, [this, typeLoad](const std::string& t) {
                         if (typeLoad == 1) f_Savesuc(t);
                       }});
}

void API_Manager::f_QueueSave(const std::string& p_type, SaveUpload p_Upload) {
  SaveQueue& q = m_SaveQueues[p_type];
  if (q.in_flight || m_Offline) {
    if (q.waiting && !p_Upload.answered) p_Upload.answered = std::move(q.waiting->answered);
    q.waiting = std::move(p_Upload);
    return;
  }
  f_SendSave(p_type, std::move(p_Upload));
}

void API_Manager::f_SendSave(const std::string& p_type, SaveUpload p_Upload) {
  m_SaveQueues[p_type].in_flight = true;
  auto upload = std::make_shared<SaveUpload>(std::move(p_Upload));
  RestAPi_Manager::f_SendPostReqLimited(
      save_form(upload->data, p_type), f_Url("api/users/save"), m_UserData.token, m_SaveTimeoutMs,
      [this, p_type, upload](const engine::net::Response& r) {
        if (auto answered = std::exchange(upload->answered, nullptr)) answered();
        // No connection, no answer in time or a server fault: the text waits for the server.
        if (!r.transport_ok || r.status >= 500) {
          f_SaveUnreached(p_type, std::move(*upload));
          return;
        }
        f_Reached();
        if (r.succeeded()) {
          saves_.f_UploadStored(p_type, upload->data);
          if (upload->succeeded) upload->succeeded(r.body);
        } else if (upload->failed) {
          // Refused (a lapsed sign-in, say): not tried again now, but still kept on this
          // device, so the next start offers it again.
          upload->failed(r.error);
        }
        f_SaveAnswered(p_type);
      });
}

void API_Manager::f_SaveAnswered(const std::string& p_type) {
  SaveQueue& q = m_SaveQueues[p_type];
  q.in_flight = false;
  if (!q.waiting || m_Offline) return;
  SaveUpload next = std::move(*q.waiting);
  q.waiting.reset();
  f_SendSave(p_type, std::move(next));
}

void API_Manager::f_SaveUnreached(const std::string& p_type, SaveUpload p_Upload) {
  SaveQueue& q = m_SaveQueues[p_type];
  q.in_flight = false;
  if (!q.waiting) q.waiting = std::move(p_Upload);  // a newer text waiting already takes its place
  if (m_Offline) return;
  m_Offline = true;
  engine::log::warn("the game server is out of reach: saves wait on this device and are sent again");
  connection_lost.emit();
  if (!m_Retrying) m_Routines.start(f_RetrySaves());
}

// While the server is out of reach, one waiting upload at a time is tried again, after a
// pause that doubles up to kMaxRetry: never more than a few requests a minute.
engine::Routine API_Manager::f_RetrySaves() {
  m_Retrying = true;
  double pause = kFirstRetry;
  while (m_Offline) {
    co_await engine::wait_realtime(static_cast<float>(pause));
    pause = std::min(pause * 2, kMaxRetry);
    if (f_RetryOneSave()) co_await engine::until([this] { return !m_SaveQueues[m_Retried].in_flight; });
  }
  m_Retrying = false;
}

bool API_Manager::f_RetryOneSave() {
  auto it = std::find_if(m_SaveQueues.begin(), m_SaveQueues.end(),
                         [](const auto& e) { return e.second.waiting && !e.second.in_flight; });
  if (it == m_SaveQueues.end()) return false;
  m_Retried = it->first;
  SaveUpload next = std::move(*it->second.waiting);
  it->second.waiting.reset();
  f_SendSave(m_Retried, std::move(next));
  return true;
}

void API_Manager::f_Reached() {
  if (!m_Offline) return;
  m_Offline = false;
  engine::log::info("the game server answers again: the saves kept are sent");
  connection_restored.emit();
  for (auto& [type, q] : m_SaveQueues) {
    if (q.in_flight || !q.waiting) continue;
    SaveUpload next = std::move(*q.waiting);
    q.waiting.reset();
    f_SendSave(type, std::move(next));
  }
}

void API_Manager::f_MoveToBe() {
  RestAPi_Manager::f_SendPostReq<EmptyJson>(EmptyJson{}, f_ErrorLogCallback(), f_Url("api/users/update"),
                                            m_UserData.token, nullptr);
}

// The save-online button's confirmation: the loading overlay for a second.
void API_Manager::f_Savesuc(const std::string&) { cloud_save_confirmed.emit(); }

}  // namespace game
