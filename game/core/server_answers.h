#pragma once
// The last answer of every read of the game server, kept by the game's server client where
// the parts of the game that show or use them read them. The server client fills them as
// its answers come.
#include <cstddef>

#include "engine/device/clock.h"
#include "game/server/records.h"

namespace game {

class Server_Answers {
 public:
  Server_Answers() = default;
  virtual ~Server_Answers() = default;
  Server_Answers(const Server_Answers&) = delete;
  Server_Answers& operator=(const Server_Answers&) = delete;

  MasterData_Base m_MasterData;
  EventData_Base m_EventDatas;
  LeaderboardData_Base m_LeaderboardData;
  UserResponse_Base m_UserData;
  DailyLoginResponse_Base m_DailyLoginData;
  UserLeaderboard_Base m_UserLeaderboardData;
  CampaignResponse_Base m_CampaignData;
  LeaderboardClaim_Base m_ClaimData;
  RupyClaim m_RupyClaim;
  GameVersion_Base m_Version;
  ErrorInputName m_ErrorName;
  engine::DateTime m_EventFinishTime;
  UserSave_Base m_SaveCloud;
  UserSave_Base m_SaveDataFarm, m_SaveDataBreeding, m_SaveDataProgress, m_SaveDataMarket, m_SaveDataExtra;
  DataPlayer m_IdExternal;

  // Exchanges with the server not answered yet: while there are any, the answers above may
  // still change.
  virtual size_t f_RequestsInFlight() const = 0;
};

}  // namespace game
