#pragma once
// The campaign screen: one `CampaignEvent_Base` panel per campaign, each with its milestones
// (`c_Milestones`): the shared counter on a bar, every milestone achieved or not, and its
// claim button while the server holds it claimable. A claim is granted once the server has
// recorded it.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Content;
class Engine;
class Text;
class Widget;
}  // namespace engine

namespace game {

class Server_Progress;
class Currency_Manager;
class SaveManager;
class Screen;
class Player_Data;
struct Campaign_Base;

struct c_MilestoneReward {
  int m_Requirement = 0;
  std::string m_Reward;  // "minute10", "minute30", "bait" or "rupy"
  int m_Amount = 0;
};

struct c_Milestones {
  int m_Id = 0;  // the status array: 0 dl, 1 fb, 2 ig, 3 twt
  int m_CurCount = 0;
  std::vector<c_MilestoneReward> m_RequireMilestones;
  std::vector<int> m_Claim;  // 1 claimable, from the server
  std::vector<engine::Widget*> m_ClaimBtn, m_Claimed;
};

class CampaignUI_Manager;

class CampaignEvent_Base {
 public:
  CampaignEvent_Base(CampaignUI_Manager& p_Manager, std::string p_Name, c_Milestones p_Milestone)
      : m_CampaignName(std::move(p_Name)), m_Milestone(std::move(p_Milestone)), manager_(p_Manager) {}
  void f_Build(engine::Engine& p_Engine, engine::Widget& p_Parent);
  void f_Update(const Campaign_Base& p_Data, float p_Max, const std::vector<int>& p_Claim);
  void f_Claim(int p_Index);
  std::string m_CampaignName;
  c_Milestones m_Milestone;
  engine::Text* m_Bar = nullptr;  // counter / scale, as a percentage
  engine::Text* m_CurrentCounter = nullptr;

 private:
  CampaignUI_Manager& manager_;
};

// A social page's button: its claim flag m_ClaimRupy[m_id]; hidden once claimed.
struct CampaignButton_Gameobject {
  int m_id = 0;                // 0 Facebook, 1 Twitter, 2 Instagram
  std::string m_CampaignName;  // the preference set to "Done"
  std::string m_Url;
  engine::Widget* m_Button = nullptr;
};

class CampaignUI_Manager {
 public:
  static CampaignUI_Manager* m_Instance;
  CampaignUI_Manager(engine::Engine& p_Engine, Server_Progress& p_Api, Currency_Manager& p_Currency, SaveManager& p_Saves,
                     Screen& p_Ui, const Player_Data& p_Player);
  ~CampaignUI_Manager();
  CampaignUI_Manager(const CampaignUI_Manager&) = delete;
  CampaignUI_Manager& operator=(const CampaignUI_Manager&) = delete;

  // The campaign button: the panel opens (or closes) and the campaign data is asked for.
  void f_CallApi();
  // Shows or hides the campaign panel; once shown, the campaigns are read again. True when shown.
  bool f_Toggle();
  void f_UpdateCampaignData();
  // The bar's scale of the campaign at `p_Position` of the server's list with `p_Counter`;
  // 0 when the panel is not refreshed.
  static float f_Scale(size_t p_Position, int p_Counter);
  // The milestone's reward, once the server recorded the claim.
  void f_Reward(const c_MilestoneReward& p_Reward);
  // The social button: hidden at the tap, the page opened, the claim sent.
  void f_GoTo(CampaignButton_Gameobject& p_Button);
  std::vector<CampaignButton_Gameobject> m_Social;

  engine::Widget* m_Panel = nullptr;
  std::vector<std::unique_ptr<CampaignEvent_Base>> m_Campaigns;
  bool m_Reading = false;
  Server_Progress& f_Api() { return api_; }
  SaveManager& f_Saves() { return saves_; }
  engine::Engine& f_Engine() { return engine_; }

 private:
  void f_Build(engine::Widget& p_UI);
  engine::Engine& engine_;
  Server_Progress& api_;
  Currency_Manager& currency_;
  SaveManager& saves_;
  const Player_Data& player_;
};

}  // namespace game
