#pragma once
// The house build: fourteen steps from the tumbledown hut (level 0) to the grand house
// (level 14). A step costs Receh (its master-data price "H" + the level it builds), Ananas
// tokens and gathered items. The server deducts the tokens first; only on its confirmation
// is the level raised and the coins and items taken, exactly once per step: a build waiting
// for the server blocks a second one. The build page lives on the carpentry stall's build
// tab while the market is loaded.
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/loop/signal.h"
#include "engine/ui/widget.h"
#include "game/economy/upgrade_steps.h"
#include "game/ui/holders.h"

namespace engine {
class Engine;
}

namespace game {

class Game_Manager;
class Player_Data;
class Inventory;
class Currency_Manager;
class SaveManager;
class Server_Currencies;
class Screen;

class UpgradeHome {
 public:
  static UpgradeHome* m_Instance;
  static constexpr int kMaxLevel = 14;
  static constexpr int kSecretMissionLevel = 10;
  static constexpr int kPanelTab = 10;  // the house upgrade panel of the interface

  // What the build button does for the step shown (f_CheckItemUpGrade's paths).
  enum class Path { Build, RupyPrompt, NeedAnanas, Finished };

  UpgradeHome(engine::Engine& engine, Game_Manager& game, Player_Data& player, Inventory& inventory, Currency_Manager& currency,
              SaveManager& saves, Server_Currencies& api, Screen& ui, ToolUpgrade p_Home,
              std::vector<std::string> p_NameHouse);
  ~UpgradeHome();
  UpgradeHome(const UpgradeHome&) = delete;
  UpgradeHome& operator=(const UpgradeHome&) = delete;

  ToolUpgrade m_Home;
  std::vector<std::string> m_NameHouse;
  int t_Level = 0;
  int t_Price = 0;
  std::vector<int> m_CurItemAmount;
  std::vector<int> m_RequiredtItemSize;
  bool popUPAnanas = false;
  bool m_IsPopupRupy = false;
  Path m_Path = Path::Finished;
  // A build waits for the server (the tokens or the Rupy of its completion).
  bool f_Pending() const { return payment_.f_Pending(); }

  // The Rupy completion prompt is the market's: it opens with the step's figures.
  engine::Signal<const std::vector<int>& /*required*/, const std::vector<int>& /*held*/, int /*price*/,
                 int /*rupy*/>
      rupy_prompt_asked;
  // A build was paid and the home raised to the new level; what counts the build for
  // progress listens here (house_built follows once the screens show it).
  engine::Signal<int> house_level_raised;
  // A build finished: the new home level.
  engine::Signal<int> house_built;
  // A build reached a house that has a name: the name (the server logs the purchase).
  engine::Signal<const std::string& /*house*/> house_bought;
  // A build reached the secret mission's level (the server records the mission).
  engine::Signal<> secret_mission_reached;

  // Builds a build page under `p_Parent` (the market's build tab, the house upgrade panel
  // "UI/HouseUpgrade"); drop it before the parent goes. Every page shows the same step.
  void f_BuildPage(engine::Widget& p_Parent);
  void f_DropPage(const engine::Widget& p_Parent);
  engine::Button* f_BuildButton(const engine::Widget& p_Parent) const;

  void f_UpdateDisplayHome(int p_Level);
  Path f_CheckItemUpGrade(int p_Level, int p_Price);
  void f_BtnUpgradeOnclik();
  // Starts the build of the step shown: the token deduction, then f_Action.
  void f_UpgradeHome();
  // The Rupy completion: everything is checked and the build reserved before the Rupy is
  // taken; a later refusal gives the Rupy back through the server.
  void f_UpgradeWithRupy(int p_Rupy);
  // Finishes the build of step `p_Step` at price `p_Price` (the figures of the request).
  void f_Action(int p_Step, int p_Price);
  // The coin price of step L.
  int f_Price(int p_Step) const;
  // A build paid in an earlier run whose goods never came is asked again (the server spends
  // once); one whose goods are in the save is forgotten. Outside the tutorial only.
  void f_ResumePaid();
  // How a build of step L is named among the kept payments ("house:L").
  static constexpr const char* kPurchase = "house:";
  static std::string f_Purchase(int p_Step);

 private:
  struct Page {
    engine::Widget* root = nullptr;
    engine::Text *price = nullptr, *level = nullptr, *ananas = nullptr, *regen = nullptr, *rupy = nullptr,
                 *name = nullptr, *finished = nullptr;
    engine::Button* build = nullptr;
    std::vector<ControlTabUpdateGameObject> rows;
  };
  void f_BuildPanel(engine::Widget& p_UI);
  void f_ShowPage(Page& p_Page, const Upgrade& p_Step, int p_Level);
  void f_ShowFinished();
  void f_TellShortage();
  void f_Charge(int p_Rupy);
  float f_Regen(int p_Level) const;

  engine::Engine& engine_;
  Player_Data& player_;
  Inventory& inventory_;
  SaveManager& saves_;
  Screen& ui_;
  Upgrade_Payment payment_;
  std::vector<Page> pages_;
  engine::Connection tab_toggled_;
};

}  // namespace game
