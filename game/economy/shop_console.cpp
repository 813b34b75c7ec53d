/*
 * Drives the premium shop from the console by tapping the same widgets a player would, and reports
 * the result as text. The buying verbs follow one path: check the number, open the shop, refuse
 * while an earlier purchase is in flight, tap, step frames until the answer or the time limit,
 * then read the outcome. That outcome arrives through fields of IAPShop and RupyShopPanel which
 * change while the frames run, so the order of checking, resetting, tapping and waiting matters.
 * The two register functions also add the "purchase" and "rupy_shop" objects to the state output.
 */
#include "game/economy/shop_console.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/services/store_sandbox.h"
#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/economy/iap_shop.h"
#include "game/economy/rupy_shop.h"
#include "game/verbs.h"
#include "game/world.h"

namespace game {

namespace {

using VerbResult = World::VerbResult;
// Counted in steps of verbs::kFrame by the waiting loops below; when it runs out, the verb answers
// and the purchase itself is left running.
constexpr double kServerWait = 10.0;  // bounded wait for the store and the server

// Does nothing if the panel is already active. Otherwise it switches the tab and runs one frame
// for the change to take effect, then looks again, since the request alone does not prove that the
// shop opened.
bool open_shop(World& w, IAPShop& shop, Game_Manager& game) {
  if (shop.m_Panel && shop.m_Panel->active()) return true;
  game.f_OpenTabGame(IAPShop::kTab);
  w.engine().frame(verbs::kFrame);
  return shop.m_Panel && shop.m_Panel->active();
}

// Numbers are positions in the full button list, so hidden products leave gaps: with the second of
// three hidden, the list shows 1 and 3. buy-pack takes these same numbers.
std::string product_list(engine::Engine& e, IAPShop& shop) {
  std::string out;
  auto& buttons = shop.f_Buttons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    const IAPBtn& b = *buttons[i];
    if (!b.m_Button || !b.m_Button->active_in_hierarchy()) continue;
    // There may be fewer price labels than buttons; a product without one is listed with empty
    // brackets.
    const std::string price = i < shop.m_PriceLabels.size() ? shop.m_PriceLabels[i]->text : "";
    out += (out.empty() ? "" : "; ") + std::to_string(i + 1) + " " + e.strings().get("Shop", b.m_Product.m_ProductId) +
           " (" + price + ")";
  }
  return out;
}

VerbResult verb_shop(World& w, IAPShop& shop, Game_Manager& game, Player_Data& p) {
  engine::Engine& e = w.engine();
  // Opening comes before listing because product_list skips buttons that are not active in the
  // hierarchy, and under a closed shop that would be every one.
  if (!open_shop(w, shop, game)) return verbs::refuse(e, "ShopClosed");
  return verbs::said(e, "ShopOpened", {{"p", product_list(e, shop)}, {"p1", std::to_string(p.m_RupyCurrency)}});
}

// Buys store product `n`, counted from 1, and turns the recorded purchase end into an answer.
VerbResult verb_buy_pack(World& w, IAPShop& shop, Game_Manager& game, Player_Data& p, int n) {
  engine::Engine& e = w.engine();
  auto& buttons = shop.f_Buttons();
  // Checked before the shop is opened, so a wrong number changes nothing on screen.
  if (n < 1 || n > static_cast<int>(buttons.size()))
    return verbs::refuse(e, "NoPack", {{"p", std::to_string(n)}, {"p1", std::to_string(buttons.size())}});
  if (!open_shop(w, shop, game)) return verbs::refuse(e, "ShopClosed");
  // Must precede the reset of m_LastEnd below, which would otherwise wipe the outcome of a
  // purchase still running.
  if (shop.f_Busy()) return verbs::refuse(e, "StillWaiting");
  IAPBtn& btn = *buttons[static_cast<size_t>(n - 1)];
  const std::string name = e.strings().get("Shop", btn.m_Product.m_ProductId);
  // Asked only with the shop open: in a closed shop the button would be inactive too, and the
  // product would pass for sold out.
  if (!btn.m_Button->active_in_hierarchy()) return verbs::refuse(e, "PackSoldOut", {{"p", name}});
  // Clears the previous result so that what is read after the wait belongs to this tap; the Rupy
  // kept here become "p1" in the answer, beside the new balance in "p2".
  shop.m_RupyBefore = p.m_RupyCurrency;
  shop.m_LastEnd = e_PurchaseEnd::None;
  if (auto r = verbs::tap(e, btn.m_Button, name); !r) return r;
  // If the purchase already ended inside the tap, no frame is stepped.
  for (double t = 0; shop.f_Busy() && t < kServerWait; t += verbs::kFrame) e.frame(verbs::kFrame);
  const std::map<std::string, std::string> args = {
      {"p", name}, {"p1", std::to_string(shop.m_RupyBefore)}, {"p2", std::to_string(p.m_RupyCurrency)}};
  // Cancelled and Deferred are reported with said, like Bought: the store answered and the verb
  // did its work. The other named ends are refusals.
  switch (shop.m_LastEnd) {
    case e_PurchaseEnd::Bought: return verbs::said(e, "PackBought", args);
    case e_PurchaseEnd::Cancelled: return verbs::said(e, "PackCancelled", args);
    case e_PurchaseEnd::Failed: return verbs::refuse(e, "PackFailed", args);
    case e_PurchaseEnd::AlreadyOwned: return verbs::refuse(e, "PackOwned", args);
    case e_PurchaseEnd::Deferred: return verbs::said(e, "PackDeferred", args);
    case e_PurchaseEnd::Refused: return verbs::refuse(e, "PackRefused", args);
    case e_PurchaseEnd::NoStore: return verbs::refuse(e, "NoStore", args);
    // No end listed above was recorded: either the wait ran out with the shop still busy, or it
    // finished without naming a result.
    default: return verbs::refuse(e, shop.f_Busy() ? "NoAnswerYet" : "NotConfirmed");
  }
}

// The three bottle counts in index order, such as "2/0/1".
std::string bottles(const Player_Data& p) {
  return std::to_string(p.m_EnergyBottle[0]) + "/" + std::to_string(p.m_EnergyBottle[1]) + "/" +
         std::to_string(p.m_EnergyBottle[2]);
}

// Takes two taps: the offer's button opens the pop-up, and its Order button sends the exchange.
VerbResult verb_offer(World& w, IAPShop& shop, Game_Manager& game, Player_Data& p, int n) {
  engine::Engine& e = w.engine();
  const int count = static_cast<int>(shop.m_OfferButtons.size());
  if (n < 1 || n > count) return verbs::refuse(e, "NoOffer", {{"p", std::to_string(n)}, {"p1", std::to_string(count)}});
  if (!open_shop(w, shop, game)) return verbs::refuse(e, "ShopClosed");
  if (shop.m_OfferInFlight) return verbs::refuse(e, "StillWaiting");
  engine::Widget* button = shop.m_OfferButtons[static_cast<size_t>(n - 1)];
  const auto* label = button->find_as<engine::Text>("Label");
  const std::string name = label ? label->text : std::to_string(n);
  if (auto r = verbs::tap(e, button, name); !r) return r;
  // The same index serves m_OfferButtons and f_Offers, so both lists must keep one order.
  const int price = shop.f_Offers()[static_cast<size_t>(n - 1)].t_Price;
  // A pop-up that is not open after the tap is answered as too few Rupy, with the price and the
  // balance.
  if (!shop.m_Popup->active())
    return verbs::refuse(e, "OfferShort", {{"p", name}, {"p1", std::to_string(price)}, {"p2", std::to_string(p.m_RupyCurrency)}});
  // Reset between the two taps, so an earlier offer's Bought cannot be taken for the result of
  // this order.
  shop.m_OfferEnd = IAPShop::e_OfferEnd::None;
  if (auto r = verbs::tap(e, shop.m_Popup->find("Order"), "Order"); !r) return r;
  for (double t = 0; shop.m_OfferInFlight && t < kServerWait; t += verbs::kFrame) e.frame(verbs::kFrame);
  // Tested before m_OfferEnd, which is still None while the request runs and would read as a
  // refusal.
  if (shop.m_OfferInFlight) return verbs::refuse(e, "NoAnswerYet");
  if (shop.m_OfferEnd != IAPShop::e_OfferEnd::Bought)
    return verbs::refuse(e, "OfferRefused", {{"p", name}, {"p1", std::to_string(p.m_RupyCurrency)}});
  return verbs::said(e, "OfferBought", {{"p", name}, {"p1", std::to_string(p.m_RupyCurrency)},
                                         {"p2", std::to_string(p.m_RecehCurrency())}, {"p3", bottles(p)}});
}

VerbResult verb_rupy_row(World& w, RupyShopPanel& rows, IAPShop& shop, Game_Manager& game, Player_Data& p, int n) {
  engine::Engine& e = w.engine();
  const int count = static_cast<int>(rows.m_Rows.size());
  if (n < 1 || n > count) return verbs::refuse(e, "NoRupyRow", {{"p", std::to_string(n)}, {"p1", std::to_string(count)}});
  if (!open_shop(w, shop, game)) return verbs::refuse(e, "ShopClosed");
  // Comes before the `usable` test: a waiting purchase disables the buttons as well, and would be
  // reported as a shortage of Rupy.
  if (rows.f_Waiting()) return verbs::refuse(e, "StillWaiting");
  RupyShop& row = *rows.m_Rows[static_cast<size_t>(n - 1)];
  const std::string name = row.m_TittleText->text;
  const int before = p.m_RupyCurrency;
  if (!row.m_Btn->usable)
    return verbs::refuse(e, "RupyRowShort", {{"p", name}, {"p1", std::to_string(row.m_Row.m_Price)}, {"p2", std::to_string(before)}});
  if (auto r = verbs::tap(e, row.m_Btn, name); !r) return r;
  // m_LastEnd needs no reset before the tap, because f_Buy sets it to Waiting itself when it
  // accepts the purchase.
  for (double t = 0; rows.f_Waiting() && t < kServerWait; t += verbs::kFrame) e.frame(verbs::kFrame);
  if (rows.f_Waiting()) return verbs::refuse(e, "NoAnswerYet");
  if (rows.m_LastEnd != RupyShopPanel::e_End::Bought)
    return verbs::refuse(e, "RupyRowRefused", {{"p", name}, {"p1", std::to_string(p.m_RupyCurrency)}});
  return verbs::said(e, "RupyRowBought", {{"p", name}, {"p1", std::to_string(before)}, {"p2", std::to_string(p.m_RupyCurrency)}});
}

}  // namespace

// The verb and the state writer keep references to these objects, so they must outlive the last
// use of either.
void register_rupy_shop_console(World& world, RupyShopPanel& rows, IAPShop& shop, Game_Manager& game,
                                Player_Data& player) {
  world.add_verb({"rupy-shop", {{"N", verbs::Type::Int}}, "tap Buy on row N of the shop's Rupy corner",
                  [&world, &rows, &shop, &game, &player](const verbs::Args& a) {
                    return verb_rupy_row(world, rows, shop, game, player, a.integer(0));
                  }});
  world.add_state([&rows, &player](nlohmann::ordered_json& s) {
    // Indexed by the numeric value of e_End: names and enum values must stay in the same order,
    // and a new value needs a name here.
    static constexpr const char* kEnds[] = {"none", "waiting", "bought", "refused"};
    nlohmann::ordered_json j;
    j["last"] = kEnds[static_cast<int>(rows.m_LastEnd)];
    j["luck"] = player.m_LuckIndex;
    j["luck_seconds"] = player.m_TimerLuck;
    s["rupy_shop"] = j;
  });
}

void register_shop_console(World& world, IAPShop& shop, Game_Manager& game, Player_Data& player) {
  world.add_verb({"shop", {}, "open the shop and list its store products",
                  [&world, &shop, &game, &player](const verbs::Args&) { return verb_shop(world, shop, game, player); }});
  world.add_verb({"buy-pack", {{"N", verbs::Type::Int}}, "tap store product N of the shop (the store answers per --store)",
                  [&world, &shop, &game, &player](const verbs::Args& a) {
                    return verb_buy_pack(world, shop, game, player, a.integer(0));
                  }});
  world.add_verb({"offer", {{"N", verbs::Type::Int}}, "tap Rupy offer N of the shop, then Order in its pop-up",
                  [&world, &shop, &game, &player](const verbs::Args& a) {
                    return verb_offer(world, shop, game, player, a.integer(0));
                  }});
  world.add_state([&shop](nlohmann::ordered_json& s) {
    nlohmann::ordered_json j;
    j["starter_packs_bought"] = shop.m_IndexBuy;
    j["busy"] = shop.f_Busy();
    // Without a store the count is reported as 0.
    j["pending_at_store"] = shop.f_Store() ? shop.f_Store()->pending().size() : 0;
    j["last"] = purchase_end_name(shop.m_LastEnd);
    j["offer_pending"] = shop.m_IsRupy || shop.m_OfferInFlight;
    nlohmann::ordered_json ads;
    ads["loaded"] = shop.m_AdLoaded;
    ads["receh"] = shop.m_Receh ? shop.m_Receh->args["p"] : "";
    // A marker that does not exist counts as false, so the array has two booleans in either case.
    ads["new"] = {shop.m_NewAds[0] && shop.m_NewAds[0]->active(), shop.m_NewAds[1] && shop.m_NewAds[1]->active()};
    j["ad_offers"] = ads;
    s["purchase"] = j;
  });
}

}  // namespace game
