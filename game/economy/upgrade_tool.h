#pragma once
// Tool upgrades: every activity's tool and the mining node go from level 0 to 4, one step
// at a time, on the upgrade page of the activity's market stall (the node on the mining
// stall's node page). A step costs Receh, Ananas tokens and gathered items; the server
// deducts the tokens first, and only on its confirmation is the level raised and the coins
// and items taken. The stall, page and step are those of the request, whatever page is
// open when the answer comes; one upgrade waits for the server at a time.
#include <string>
#include <vector>

#include "engine/loop/signal.h"
#include "engine/ui/widget.h"
#include "game/economy/upgrade_steps.h"

namespace engine {
class Engine;
}

namespace game {

class Player_Data;
class Inventory;
class Currency_Manager;
class SaveManager;
class Screen;
class Server_Currencies;

class UpgradeToolManager {
 public:
  static UpgradeToolManager* m_Instance;
  static constexpr int kMaxLevel = 4;
  static constexpr int kNodeEntry = 5;  // m_LevelTool entry of the mining node
  static constexpr int kPanels = 4;     // one per step, by the level it upgrades from

  enum class Path { Upgrade, RupyPrompt, NeedAnanas, Locked };

  UpgradeToolManager(engine::Engine& engine, Player_Data& player, Inventory& inventory, Currency_Manager& currency,
                     SaveManager& saves, Server_Currencies& api, Screen& ui,
                     std::vector<ToolUpgrade> p_Tools, ToolUpgrade p_Node);
  ~UpgradeToolManager();
  UpgradeToolManager(const UpgradeToolManager&) = delete;
  UpgradeToolManager& operator=(const UpgradeToolManager&) = delete;

  std::vector<ToolUpgrade> c_ToolUpgrade;  // by stall: the tool's steps by level
  ToolUpgrade m_Node;
  int m_IndexTool = 0;  // page: 0 tool, 1 mining node
  int m_Stall = 0;      // the stall shown
  bool f_Pending() const { return payment_.f_Pending(); }

  // The Rupy completion prompt is the market's: required, held, price, Rupy, panel.
  engine::Signal<const std::vector<int>&, const std::vector<int>&, int, int, int> rupy_prompt_asked;
  // An upgrade was paid and the tool raised (its m_LevelTool entry); what counts the upgrade
  // for progress listens here (tool_upgraded follows once the items are taken and shown).
  engine::Signal<int> tool_level_raised;
  // An upgrade finished: the m_LevelTool entry and its new level.
  engine::Signal<int, int> tool_upgraded;

  // The m_LevelTool entry of a stall and page.
  static int f_Entry(int p_Stall, int p_Page) { return p_Page == 1 ? kNodeEntry : p_Stall; }
  int f_Level(int p_Stall, int p_Page) const;
  // The step from the current level, or null at level 4 (or for a page the stall lacks).
  const Upgrade* f_Step(int p_Stall, int p_Page) const;
  int f_Price(const Upgrade& p_Step) const;
  // What the button of the current step does.
  Path f_ComperItem(int p_Stall, int p_Page) const;

  // The stat text of a tool (m_LevelTool entry) at a level, from the display tables.
  std::string f_InfoTool(int p_Entry, int p_Level) const;

  // The page's widgets under `p_Parent` (the market's upgrade tab); drop before it goes.
  void f_BuildPage(engine::Widget& p_Parent);
  void f_DropPage();
  engine::Button* f_PanelButton(int p_Panel) const;
  // The page opened for a stall and page: every panel refreshed.
  void f_PickItemUpdate(int p_Stall, int p_Page);
  void f_UpdateTool();
  // A panel's upgrade button.
  void f_Upgrade(int p_Panel);
  // Starts the upgrade of the current step of stall and page: the Rupy of a completion
  // (when above 0), then the tokens.
  void f_Anana(int p_Stall, int p_Page, int p_Rupy);
  // The prompt's confirmation: checks and reserves, then takes the Rupy, then the tokens.
  void f_UpgradeWithRupy(int p_Rupy);
  // Finishes the upgrade the request named.
  void f_UpgradeTool(int p_Stall, int p_Page, int p_Level, int p_Price);
  // An upgrade paid in an earlier run whose goods never came is asked again (the server spends
  // once); one whose goods are in the save is forgotten. Outside the tutorial only.
  void f_ResumePaid();
  // How the upgrade of a stall and page from a level is named among the kept payments.
  static constexpr const char* kPurchase = "tool:";
  static std::string f_Purchase(int p_Stall, int p_Page, int p_Level);

 private:
  struct Panel {
    engine::Widget* root = nullptr;
    engine::Text *title = nullptr, *info = nullptr, *price = nullptr, *ananas = nullptr, *items = nullptr;
    engine::Image* black = nullptr;
    engine::Button* button = nullptr;
  };
  void f_UpdatePanel(int p_Panel);
  std::string f_ToolName(int p_Entry) const;

  engine::Engine& engine_;
  Player_Data& player_;
  Inventory& inventory_;
  SaveManager& saves_;
  Screen& ui_;
  Upgrade_Payment payment_;
  std::vector<Panel> panels_;
  engine::Text *current_ = nullptr, *current_info_ = nullptr;
};

}  // namespace game
