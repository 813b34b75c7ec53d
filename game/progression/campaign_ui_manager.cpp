/*
 * Shows the campaigns and pays out their milestone rewards. The constructor reads names,
 * milestones and social links from the campaign file, and f_Build creates the widgets when the
 * screen calls back. From then on the server's figures drive the panels: f_CallApi asks for them,
 * f_UpdateCampaignData finds the panel by name and f_Update sets its texts and buttons. A tap runs
 * f_Claim, which posts the claim; its success callback grants the reward and saves, and both
 * callbacks read the campaigns again.
 */
#include "game/progression/campaign_ui_manager.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/core/currency.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/server/records.h"
#include "game/persistence/save_manager.h"
#include "game/progression/server_progress.h"

namespace game {

CampaignUI_Manager* CampaignUI_Manager::m_Instance = nullptr;

namespace {

constexpr const char* kFile = "campaigns/campaigns.json";
// The order is shared with the arrays in status_of, and the strings are also the first part of the
// claim key that f_Claim posts. Reordering one list without the other would pair a panel with
// another campaign's claim flags.
constexpr const char* kStatus[] = {"dl", "fb", "ig", "twt"};

// The result becomes c_Milestones::m_Id. An unknown status throws while the file is being loaded,
// so later lookups by m_Id stay within the four entries.
int status_index(const std::string& s, const std::string& entry) {
  for (int i = 0; i < 4; ++i)
    if (s == kStatus[i]) return i;
  throw engine::ContentError(kFile, entry, "\"status\" has an unknown value \"" + s + "\"");
}

c_Milestones read_milestones(const nlohmann::json& j, const std::string& entry) {
  c_Milestones m;
  m.m_Id = status_index(engine::require<std::string>(j, "status", kFile, entry), entry);
  const auto& list = engine::require_list(j, "milestones", kFile, entry);
  for (const auto& r : list) {
    c_MilestoneReward m_r{engine::require<int>(r, "requirement", kFile, entry),
                          engine::require<std::string>(r, "reward", kFile, entry),
                          engine::require<int>(r, "amount", kFile, entry)};
    // f_Reward compares against the same four names and has no fallback branch, so a new reward
    // kind must be added in both places or its claim would grant nothing.
    if (m_r.m_Reward != "minute10" && m_r.m_Reward != "minute30" && m_r.m_Reward != "bait" && m_r.m_Reward != "rupy")
      throw engine::ContentError(kFile, entry, "\"reward\" has an unknown value \"" + m_r.m_Reward + "\"");
    m.m_RequireMilestones.push_back(std::move(m_r));
  }
  return m;
}

// No range check is made here: id must be 0 to 3, which status_index ensures for ids read from the
// file.
const std::vector<int>& status_of(const Campaign_Status& s, int id) {
  const std::vector<int>* arrays[] = {&s.dl, &s.fb, &s.ig, &s.twt};
  return *arrays[id];
}

}  // namespace

// ------------------------------------------------------------------------------ a panel

void CampaignEvent_Base::f_Build(engine::Engine& p_Engine, engine::Widget& p_Parent) {
  const engine::Strings& s = p_Engine.strings();
  auto& panel = p_Parent.add<engine::Panel>(m_CampaignName);
  s.add_text(panel, "Name", "Campaign", m_CampaignName);
  m_CurrentCounter = &panel.add<engine::Text>("Counter");
  m_Bar = &panel.add<engine::Text>("Bar");
  for (size_t i = 0; i < m_Milestone.m_RequireMilestones.size(); ++i) {
    const c_MilestoneReward& r = m_Milestone.m_RequireMilestones[i];
    auto& row = panel.add<engine::Panel>("Milestone" + std::to_string(i + 1));
    s.add_text(row, "Reward", "Campaign", s.counted("Campaign", "Reward_" + r.m_Reward, r.m_Amount),
               {{"p", std::to_string(r.m_Amount)}, {"p1", std::to_string(r.m_Requirement)}});
    // The lambda keeps a pointer to this panel. The manager holds its panels by unique_ptr, so
    // their addresses stay the same when the list grows.
    auto& claim = s.add_button(row, "Claim", "Campaign", "Claim", [this, i] { f_Claim(static_cast<int>(i)); });
    // Nothing can be claimed until f_Update has seen the server's figures. The button and the
    // label below are pushed in the same pass, so index i means the same milestone in m_ClaimBtn,
    // m_Claimed and m_RequireMilestones.
    claim.usable = false;
    m_Milestone.m_ClaimBtn.push_back(&claim);
    m_Milestone.m_Claimed.push_back(&s.add_text(row, "Claimed", "Campaign", "Claimed"));
    m_Milestone.m_Claimed.back()->set_active(false);
  }
}

// The percentage is capped at 100 and cut down to a whole number: a counter of 5000 on a scale of
// 20000 shows 25%. Before f_Build the text pointers are null and the button list is empty, so only
// the counter and the claim flags are stored.
void CampaignEvent_Base::f_Update(const Campaign_Base& p_Data, float p_Max, const std::vector<int>& p_Claim) {
  m_Milestone.m_CurCount = p_Data.counter;
  m_Milestone.m_Claim = p_Claim;
  // A scale of 0 (or below) shows an empty bar instead of dividing by it.
  const int percent = p_Max > 0 ? static_cast<int>(std::min(1.0f, p_Data.counter / p_Max) * 100.0f) : 0;
  if (m_Bar) m_Bar->text = std::to_string(percent) + "%";
  if (m_CurrentCounter) m_CurrentCounter->text = std::to_string(p_Data.counter);
  for (size_t i = 0; i < m_Milestone.m_ClaimBtn.size(); ++i) {
    const bool reached = p_Data.counter >= m_Milestone.m_RequireMilestones[i].m_Requirement;
    // A status array shorter than the milestones counts as not claimable.
    const bool claimable = i < p_Claim.size() && p_Claim[i] == 1;
    auto* button = static_cast<engine::Button*>(m_Milestone.m_ClaimBtn[i]);
    // Three states come out of the two flags. Not reached: the button shows but cannot be used.
    // Reached with flag 1: the button can be used. Reached with any other flag: the button gives
    // way to the claimed label.
    button->set_active(!reached || claimable);
    button->usable = reached && claimable;
    m_Milestone.m_Claimed[i]->set_active(reached && !claimable);
  }
}

void CampaignEvent_Base::f_Claim(int p_Index) {
  const size_t i = static_cast<size_t>(p_Index);
  auto* button = static_cast<engine::Button*>(m_Milestone.m_ClaimBtn.at(i));
  if (!button->usable) return;
  button->usable = false;  // at the tap: a second tap claims nothing
  if (i < m_Milestone.m_Claim.size()) m_Milestone.m_Claim[i] = 0;
  // Copied, because the callback runs after this method may have returned and needs its own
  // reward.
  const c_MilestoneReward reward = m_Milestone.m_RequireMilestones[i];
  manager_.f_Engine().audio().play("click4");
  // The key counts milestones from 1: the second milestone of the "fb" campaign is posted as
  // "fb2".
  manager_.f_Api().f_PostClaimCampaign(
      kStatus[m_Milestone.m_Id] + std::to_string(p_Index + 1),
      [this, reward] {
        // The reward is added before the save so that the saved progress can include it. The new
        // read then replaces the button's state with what the server now holds; after a failure
        // that read makes the button usable again if the flag is still 1.
        manager_.f_Reward(reward);
        manager_.f_Saves().f_SaveProgress();
        manager_.f_CallApi();
      },
      [this] { manager_.f_CallApi(); });
}

// ------------------------------------------------------------------------------ the screen

CampaignUI_Manager::CampaignUI_Manager(engine::Engine& p_Engine, Server_Progress& p_Api, Currency_Manager& p_Currency,
                                       SaveManager& p_Saves, Screen& p_Ui, const Player_Data& p_Player)
    : engine_(p_Engine), api_(p_Api), currency_(p_Currency), saves_(p_Saves), player_(p_Player) {
  m_Instance = this;
  const nlohmann::json root = p_Engine.content().load(kFile);
  const auto& list = engine::require_list(root, "campaigns", kFile, "root");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string entry = engine::entry_label(list[i], "name", i);
    m_Campaigns.push_back(std::make_unique<CampaignEvent_Base>(
        *this, engine::require<std::string>(list[i], "name", kFile, entry), read_milestones(list[i], entry)));
  }
  const auto& social = engine::require_list(root, "social", kFile, "root");
  // The position in the file becomes m_id, which selects the claim flag in m_ClaimRupy, so the
  // order of the entries matters. Entries after the third are ignored.
  for (size_t i = 0; i < social.size() && i < 3; ++i) {
    const std::string entry = engine::entry_label(social[i], "pref", i);
    m_Social.push_back({static_cast<int>(i), engine::require<std::string>(social[i], "pref", kFile, entry),
                        engine::require<std::string>(social[i], "url", kFile, entry), nullptr});
  }
  p_Ui.f_OnBuilt([this](engine::Widget& p_UI) { f_Build(p_UI); });
}

void CampaignUI_Manager::f_GoTo(CampaignButton_Gameobject& p_Button) {
  if (p_Button.m_Button) p_Button.m_Button->set_active(false);
  engine_.prefs().set_string(p_Button.m_CampaignName, "Done");
  engine_.device().open_url(p_Button.m_Url);
  // Claim numbers start at 1 while m_id starts at 0, so the first button sends 1.
  currency_.f_ClaimRupy(p_Button.m_id + 1);  // the Rupy follow the server's record of the claim
}

CampaignUI_Manager::~CampaignUI_Manager() {
  // Cleared only while it still points here, so destroying an older manager does not drop a newer
  // one.
  if (m_Instance == this) m_Instance = nullptr;
}

void CampaignUI_Manager::f_Build(engine::Widget& p_UI) {
  const engine::Strings& s = engine_.strings();
  m_Panel = &p_UI.add<engine::Panel>("Campaign");
  m_Panel->set_active(false);
  s.add_text(*m_Panel, "Title", "Campaign", "Title");
  for (auto& c : m_Campaigns) c->f_Build(engine_, *m_Panel);
  for (auto& b : m_Social) {
    // The lambda refers to the element inside m_Social, so the vector must not grow or be
    // reordered once the buttons exist. The constructor fills it before it registers f_Build.
    b.m_Button = &s.add_button(*m_Panel, b.m_CampaignName, "Campaign", b.m_CampaignName, [this, &b] { f_GoTo(b); });
    b.m_Button->set_active(player_.m_ClaimRupy[static_cast<size_t>(b.m_id)] != 1);
  }
  s.add_button(*m_Panel, "Close", "Labels", "Close", [this] { m_Panel->set_active(false); });
}

// Before the interface is built this returns false and asks for nothing. Closing the panel sends
// no request either.
bool CampaignUI_Manager::f_Toggle() {
  if (!m_Panel) return false;
  m_Panel->set_active(!m_Panel->active());
  if (m_Panel->active()) f_CallApi();
  return m_Panel->active();
}

void CampaignUI_Manager::f_CallApi() {
  // Stays true until the answer callback runs; the console's campaign command waits on it.
  m_Reading = true;
  api_.f_GetCampaignData([this] {
    m_Reading = false;
    f_UpdateCampaignData();
  });
}

// The first position uses steps: a counter of 10000 gets scale 20000 and shows 50%, while 10001
// gets 33000 and drops to 30%. Above 50000 the result is 0 and f_UpdateCampaignData leaves that
// panel as it was.
float CampaignUI_Manager::f_Scale(size_t p_Position, int p_Counter) {
  switch (p_Position) {
    case 0:
      if (p_Counter <= 10000) return 20000;
      if (p_Counter <= 25000) return 33000;
      if (p_Counter <= 50000) return 50000;
      return 0;
    case 1: return 4100;
    default: return 10000;
  }
}

void CampaignUI_Manager::f_UpdateCampaignData() {
  const auto& data = api_.m_CampaignData;
  for (size_t pos = 0; pos < data.campaigns.size(); ++pos) {
    const Campaign_Base& c = data.campaigns[pos];
    // A campaign the screen has no panel for is skipped.
    CampaignEvent_Base* panel = nullptr;
    // Panels are matched by name because the file and the server's list may differ in order. The
    // scale, however, follows the position in the server's list.
    for (auto& p : m_Campaigns)
      if (p->m_CampaignName == c.name) panel = p.get();
    const float scale = f_Scale(pos, c.counter);
    if (!panel || (pos == 0 && scale == 0)) continue;
    panel->f_Update(c, scale, status_of(data.user_campaign_status, panel->m_Milestone.m_Id));
  }
}

void CampaignUI_Manager::f_Reward(const c_MilestoneReward& p_Reward) {
  if (p_Reward.m_Reward == "minute10") currency_.f_AddBtl10(p_Reward.m_Amount, "minute10", "Campaign", nullptr);
  else if (p_Reward.m_Reward == "minute30") currency_.f_AddBtl30(p_Reward.m_Amount, "minute30", "Campaign", nullptr);
  else if (p_Reward.m_Reward == "rupy") currency_.f_AddRupy(p_Reward.m_Amount, "campaign");
  else if (p_Reward.m_Reward == "bait") {
    // Bait is the one reward that saves the market section here; f_Claim saves the progress
    // section after any reward.
    currency_.f_AddBait(p_Reward.m_Amount);
    saves_.f_SaveMarket();
  }
}

}  // namespace game
