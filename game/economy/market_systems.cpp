#include "game/economy/market_systems.h"

#include <memory>

#include "engine/engine.h"
#include "engine/scene/scenes.h"
#include "game/core/game_manager.h"
#include "game/core/screen.h"
#include "game/economy/manage_market.h"
#include "game/economy/market.h"
#include "game/economy/market_side.h"
#include "game/economy/upgrade_home.h"
#include "game/economy/upgrade_market.h"
#include "game/economy/upgrade_tool.h"
#include "game/world.h"

namespace game {

namespace {

constexpr const char* kScene = "Market";
constexpr int kMarketTab = 8;

// The objects of the market area: the top-level widget "Market", the street and the
// market screen with its buy page. The screen is the interface's tab 8 while it exists.
class Market_Scene : public engine::SceneContents {
 public:
  Market_Scene(const MarketCollaborators& c, const Market_Systems& systems,
               std::weak_ptr<Market_Systems::Screens> screens)
      : c_(c), stage_(c.world.engine().stage()), screens_(std::move(screens)) {
    root_ = &stage_.add<engine::Panel>(kScene);
    street_ = std::make_unique<ManageMarket>(c, systems, *root_);
    market_ = std::make_unique<Market>(c, *root_);
    c.home.f_BuildPage(*market_->m_TabBuildHome);
    c.tools.f_BuildPage(*market_->m_RecUpgrade);
    side_ = std::make_unique<MarketSide>(c, systems, *market_, *market_->m_TabBuy, *market_->m_Screen);
    simple_ = std::make_unique<UpgradeMarket>(c.world.engine(), c.player, c.inventory, c.tools, *root_);
    c.ui.m_Tabs[kMarketTab] = market_->m_Screen;
    if (auto s = screens_.lock()) *s = {street_.get(), market_.get(), side_.get()};
  }
  ~Market_Scene() override {
    // A scene still loaded when the session ends goes after the managers: only while the
    // market's systems live (and with them everything built before) is there more to undo.
    const auto screens = screens_.lock();
    if (screens) {
      *screens = {};
      if (c_.ui.m_Tabs[kMarketTab] == market_->m_Screen) c_.ui.m_Tabs[kMarketTab] = nullptr;
      // The back-key list forgets the panels going away.
      std::erase_if(c_.game.m_Previously, [this](engine::Widget* w) {
        for (const engine::Widget* p = w; p; p = p->parent())
          if (p == root_) return true;
        return false;
      });
    }
    side_.reset();
    simple_.reset();
    if (screens) {  // the upgrade managers keep the pages while they live
      c_.home.f_DropPage(*market_->m_TabBuildHome);
      c_.tools.f_DropPage();
    }
    market_.reset();
    street_.reset();
    stage_.detach(root_);
  }

 private:
  MarketCollaborators c_;
  engine::Widget& stage_;
  std::weak_ptr<Market_Systems::Screens> screens_;
  engine::Widget* root_ = nullptr;
  std::unique_ptr<ManageMarket> street_;
  std::unique_ptr<Market> market_;
  std::unique_ptr<MarketSide> side_;
  std::unique_ptr<UpgradeMarket> simple_;  // the simple tool upgrade page
};

}  // namespace

Market_Systems::Market_Systems(MarketCollaborators c) : c_(c) {
  engine::Engine& e = c.world.engine();
  const int index = e.scenes().index_of(kScene);
  e.scenes().register_scene(kScene, index >= 0 ? index : static_cast<int>(e_Activities::Market),
                            [this, screens = std::weak_ptr<Screens>(screens_)]() -> std::unique_ptr<engine::SceneContents> {
                              return std::make_unique<Market_Scene>(c_, *this, screens);
                            });
  tab_toggled_ = c.game.tab_toggled.connect([this](int p_Index) {
    if (p_Index == kMarketTab && screens_->market) screens_->market->f_OnOpened();
  });
  register_market_console(c.world, *this, c_);
}

Market_Systems::~Market_Systems() = default;

}  // namespace game
