#pragma once
// What the progression reads from and reports to the game server: the running event's
// leaderboard and the player's place on it, the campaigns and their milestone claims, and
// the end of the tutorial. The answers land in Server_Answers.
#include <functional>
#include <string>

#include "game/core/server_answers.h"

namespace game {

class Server_Progress : public virtual Server_Answers {
 public:
  // Reads the leaderboard (m_LeaderboardData); `p_Callback` runs on the answer.
  virtual void f_GetLeaderboard(std::function<void()> p_Callback = nullptr) = 0;
  // Reads the player's score and rank (m_UserLeaderboardData).
  virtual void f_GetUserScore() = 0;
  // Reads the campaigns (m_CampaignData); `p_Callback` runs on the answer.
  virtual void f_GetCampaignData(std::function<void()> p_Callback = nullptr) = 0;
  // `p_Claimed` runs when the server recorded the milestone claim, `p_Refused` otherwise.
  virtual void f_PostClaimCampaign(const std::string& p_Data, std::function<void()> p_Claimed = nullptr,
                                   std::function<void()> p_Refused = nullptr) = 0;
  // The tutorial ended (finished or skipped).
  virtual void f_PostTutorial() = 0;
};

}  // namespace game
