// The Rupy offers of the shop screen: Receh and energy bottles paid with Rupy, each one
// exchange the server confirms before anything is given.
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/economy/iap_shop.h"
#include "game/economy/store_server.h"
#include "game/persistence/save_manager.h"

namespace game {

namespace {

constexpr const char* kOffersFile = "shop/offers.json";
// This type lies outside the 0 to 2 range that indexes kKinds and kSources, so code has to test
// for it before it indexes either table.
constexpr int kReceh = 5;
// By t_Type: the content's kind, the server's offer source and the label key.
constexpr const char* kKinds[] = {"minute10", "minute30", "minute60"};
constexpr const char* kSources[] = {"IAP10", "IAP30", "IAP60"};

// Maps a content kind to its t_Type, so "minute30" gives 1. An unknown kind gives no value, which
// load_rupy_offers turns into a ContentError.
std::optional<int> offer_type(std::string_view kind) {
  if (kind == "receh") return kReceh;
  for (int t = 0; t < 3; ++t)
    if (kind == kKinds[t]) return t;
  return std::nullopt;
}

std::string offer_key(const engine::Strings& s, const c_RupyOffer& o) {
  if (o.t_Type == kReceh) return s.counted("Shop", "OfferReceh", o.t_Receh);
  return s.counted("Shop", std::string("Offer_") + kKinds[o.t_Type], o.t_Energy);
}

}  // namespace

// Reads the offers in file order, which later decides the button names. The first bad entry
// throws, so a caller gets either the whole list or none of it.
std::vector<c_RupyOffer> load_rupy_offers(const engine::Content& content) {
  const nlohmann::json root = content.load(kOffersFile);
  const auto& list = engine::require_list(root, "offers", kOffersFile, "root");
  std::vector<c_RupyOffer> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string entry = engine::entry_label(list[i], "kind", i);
    const std::string kind = engine::require<std::string>(list[i], "kind", kOffersFile, entry);
    const auto type = offer_type(kind);
    if (!type) throw engine::ContentError(kOffersFile, entry, "\"kind\" has an unknown value \"" + kind + "\"");
    c_RupyOffer o;
    o.t_Type = *type;
    o.t_Price = engine::require<int>(list[i], "price", kOffersFile, entry);
    // Only the amount that fits the type is read; the other one stays 0.
    if (o.t_Type == kReceh) o.t_Receh = engine::require<int>(list[i], "receh", kOffersFile, entry);
    else o.t_Energy = engine::require<int>(list[i], "count", kOffersFile, entry);
    out.push_back(o);
  }
  return out;
}

void IAPShop::f_BuildOffers(engine::Widget& p_Panel) {
  const engine::Strings& s = c_.engine.strings();
  auto& offers = p_Panel.add<engine::Panel>("Offers");
  m_OfferButtons.clear();
  for (size_t i = 0; i < m_Catalogue.m_Offers.size(); ++i) {
    // Copied so that the click handler keeps its own offer after the loop has moved on.
    const c_RupyOffer o = m_Catalogue.m_Offers[i];
    // The two bindings of an offer button: the balance check, then the offer itself.
    auto click = [this, o] {
      // The balance check has to come first: it resets m_Offer and sets m_IsRupy, without which
      // the second step returns and no pop-up opens.
      f_SubRupy(o.t_Price);
      if (o.t_Type == kReceh) f_BuyItem(o.t_Receh);
      else f_EnergyOffer(o.t_Type, o.t_Energy);
    };
    m_OfferButtons.push_back(&s.add_button(offers, "Offer" + std::to_string(i + 1), "Shop", offer_key(s, o), click,
                                           {{"p", std::to_string(o.t_Type == kReceh ? o.t_Receh : o.t_Energy)},
                                            {"p1", std::to_string(o.t_Price)}}));
  }
}

// The pop-up starts hidden. Until it has been built, f_BuyItem and f_EnergyOffer return without
// showing anything.
void IAPShop::f_BuildPopup(engine::Widget& p_Panel) {
  const engine::Strings& s = c_.engine.strings();
  m_Popup = &p_Panel.add<engine::Panel>("Confirm");
  m_Popup->set_active(false);
  s.add_text(*m_Popup, "Text", "Shop", "ConfirmOffer");
  s.add_button(*m_Popup, "Order", "Shop", "Order", [this] { f_Order(); });
  s.add_button(*m_Popup, "No", "Shop", "No", [this] { f_No(); });
}

// Checks the balance without taking anything. The flag is cleared first, so a refused check also
// withdraws an offer chosen earlier: with 50 Rupy, a price of 50 passes, while 60 leaves nothing
// for f_Order to send.
void IAPShop::f_SubRupy(int p_Price) {
  m_IsRupy = false;
  if (m_OfferInFlight || c_.player.m_RupyCurrency < p_Price) return;
  // Starts from an empty offer so that no amount of an earlier choice is carried into this one.
  m_Offer = c_RupyOffer{};
  m_Offer.t_Price = p_Price;
  m_IsRupy = true;
}

void IAPShop::f_BuyItem(int p_GetItem) {
  if (!m_IsRupy || !m_Popup) return;
  m_Offer.t_Receh = p_GetItem;
  m_Offer.t_Type = kReceh;
  m_Popup->set_active(true);
  c_.game.f_ESC(m_Popup);
}

void IAPShop::f_EnergyOffer(int p_Type, int p_Energy) {
  if (!m_IsRupy || !m_Popup) return;
  m_Offer.t_Type = p_Type;
  m_Offer.t_Energy = p_Energy;
  m_Popup->set_active(true);
  c_.game.f_ESC(m_Popup);
}

// Withdraws only an offer that has not been ordered; one already sent still ends through
// f_OfferEnded.
void IAPShop::f_No() {
  m_IsRupy = false;
  if (m_Popup) m_Popup->set_active(false);
}

void IAPShop::f_Order() {
  if (!m_IsRupy || m_OfferInFlight) return;
  // The request carries the offer as the pop-up showed it; the next offer starts afresh.
  const c_RupyOffer offer = m_Offer;
  // Both flags change before the request goes out. A second tap on Order then does nothing, and
  // f_SubRupy turns down new offers until f_OfferEnded runs.
  m_IsRupy = false;
  m_OfferInFlight = true;
  if (m_Popup) m_Popup->set_active(false);
  c_.engine.audio().play("duit");
  auto refused = [this] { f_OfferEnded(e_OfferEnd::Refused); };
  // Receh is paid for through f_SubsRupy and added in Callback, while energy goes out as one
  // exchange with its source: type 1 sends "IAP30" and the energy count.
  if (offer.t_Type == kReceh) {
    c_.currency.f_SubsRupy(offer.t_Price, [this, offer] { Callback(offer); }, refused);
    return;
  }
  c_.api.f_BuyOffer(kSources[offer.t_Type], offer.t_Energy, [this, offer] { Callback(offer); }, refused);
}

// Runs once the exchange has succeeded. The currencies are updated first, then the display and the
// saves, and only then is the shop released for the next order.
void IAPShop::Callback(const c_RupyOffer& p_Offer) {
  if (p_Offer.t_Type == kReceh) c_.currency.f_AddReceh(p_Offer.t_Receh);
  else c_.currency.f_GetCurrency();  // the user record holds the exchange's figures
  c_.ui.f_UpdateCurrency();
  c_.ui.f_HideBtnEnergy();
  c_.saves.f_SaveProgress();
  c_.saves.f_SaveMarket();
  f_OfferEnded(e_OfferEnd::Bought);
}

// Success and refusal both end here. Without clearing the flag on a refusal too, the shop would
// accept no further offer.
void IAPShop::f_OfferEnded(e_OfferEnd p_End) {
  m_OfferInFlight = false;
  m_OfferEnd = p_End;
}

}  // namespace game
