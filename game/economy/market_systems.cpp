#include "game/economy/market_systems.h"

#include <memory>

#include "engine/engine.h"
#include "engine/scene/scenes.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/economy/manage_market.h"
#include "game/economy/market.h"
#include "game/economy/market_side.h"
#include "game/economy/upgrade_home.h"
#include "game/economy/upgrade_market.h"
#include "game/economy/upgrade_tool.h"
#include "game/server/api_manager.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"

namespace game {

namespace {

constexpr const char* kScene = "Market";
constexpr int kMarketTab = 8;

// The objects of the market area: the top-level widget "Market", the street and the
// market screen with its buy page. The screen is the interface's tab 8 while it exists.
class Market_Scene : public engine::SceneContents {
 public:
  Market_Scene(World& world, Player_Data& player, Inventory& inventory, UpgradeHome& home,
               UpgradeToolManager& tools, SoundManager& sound, AdScript& ads, std::weak_ptr<bool> systems)
      : stage_(world.engine().stage()), home_(home), tools_(tools), systems_(std::move(systems)) {
    root_ = &stage_.add<engine::Panel>(kScene);
    street_ = std::make_unique<ManageMarket>(world, sound, *root_, ads);
    market_ = std::make_unique<Market>(world, player, *root_, home, tools);
    home_.f_BuildPage(*market_->m_TabBuildHome);
    tools_.f_BuildPage(*market_->m_RecUpgrade);
    side_ = std::make_unique<MarketSide>(world, player, *market_->m_TabBuy, *market_->m_Screen);
    simple_ = std::make_unique<UpgradeMarket>(world.engine(), player, inventory, tools, *root_);
    if (UI_Manager* ui = UI_Manager::m_Instance) ui->m_Tabs[kMarketTab] = market_->m_Screen;
  }
  ~Market_Scene() override {
    if (UI_Manager* ui = UI_Manager::m_Instance; ui && ui->m_Tabs[kMarketTab] == market_->m_Screen)
      ui->m_Tabs[kMarketTab] = nullptr;
    // The back-key list forgets the panels going away.
    if (Game_Manager* g = Game_Manager::m_Instance)
      std::erase_if(g->m_Previously, [this](engine::Widget* w) {
        for (const engine::Widget* p = w; p; p = p->parent())
          if (p == root_) return true;
        return false;
      });
    side_.reset();
    simple_.reset();
    // The upgrade managers keep the pages while they live (a scene still loaded when the
    // session ends goes after them).
    if (systems_.lock()) {
      home_.f_DropPage(*market_->m_TabBuildHome);
      tools_.f_DropPage();
    }
    market_.reset();
    street_.reset();
    stage_.detach(root_);
  }

 private:
  engine::Widget& stage_;
  UpgradeHome& home_;
  UpgradeToolManager& tools_;
  std::weak_ptr<bool> systems_;
  engine::Widget* root_ = nullptr;
  std::unique_ptr<ManageMarket> street_;
  std::unique_ptr<Market> market_;
  std::unique_ptr<MarketSide> side_;
  std::unique_ptr<UpgradeMarket> simple_;  // the simple tool upgrade page
};

}  // namespace

Market_Systems::Market_Systems(World& world, Player_Data& player, Inventory& inventory, UpgradeHome& home,
                               UpgradeToolManager& tools, SoundManager& sound, AdScript& ads) {
  engine::Engine& e = world.engine();
  const int index = e.scenes().index_of(kScene);
  e.scenes().register_scene(kScene, index >= 0 ? index : static_cast<int>(e_Activities::Market),
                            [&world, &player, &inventory, &home, &tools, &sound, &ads, alive = std::weak_ptr<bool>(alive_)]()
                                -> std::unique_ptr<engine::SceneContents> {
                              return std::make_unique<Market_Scene>(world, player, inventory, home, tools, sound, ads,
                                                                    alive);
                            });
  if (Game_Manager* g = Game_Manager::m_Instance)
    tab_toggled_ = g->tab_toggled.connect([](int p_Index) {
      if (p_Index == kMarketTab)
        if (Market* m = Market::m_Instance) m->f_OnOpened();
    });
  register_market_console(world);
}

Market_Systems::~Market_Systems() = default;

}  // namespace game
