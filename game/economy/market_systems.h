#pragma once
// Wires the market into a session: the area scene "Market" (the street, the market screen
// and its buy page under the top-level widget "Market"), the interface's tab 8, the
// console verbs (stall, sell, buy) and the market fields of the `state` line.

#include <memory>

#include "engine/loop/connection.h"
#include "game/economy/market_collaborators.h"

namespace game {

class Market;
class MarketSide;
class ManageMarket;

class Market_Systems {
 public:
  explicit Market_Systems(MarketCollaborators c);
  ~Market_Systems();
  Market_Systems(const Market_Systems&) = delete;
  Market_Systems& operator=(const Market_Systems&) = delete;

  // The screens of the market area while it is loaded (null otherwise).
  struct Screens {
    ManageMarket* street = nullptr;
    Market* market = nullptr;
    MarketSide* side = nullptr;
  };
  const Screens& screens() const { return *screens_; }

 private:
  MarketCollaborators c_;
  engine::Connection tab_toggled_;  // opening the market tab
  // The loaded scene's screens; the scene holds it too, and asks through it whether we live.
  std::shared_ptr<Screens> screens_ = std::make_shared<Screens>();
};

// The console verbs and state fields (market_console.cpp).
void register_market_console(World& world, const Market_Systems& market, const MarketCollaborators& c);

}  // namespace game
