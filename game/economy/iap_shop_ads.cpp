// The shop screen's advertisement offers (Receh and one Rupy, shown by the advertisements),
// what opening the shop does, and the crossed-out prices of the starter packs.
#include <algorithm>
#include <climits>

#include "engine/engine.h"
#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/core/player_data.h"
#include "game/economy/iap_shop.h"
#include "game/items/inventory.h"
#include "game/persistence/save_manager.h"

namespace game {

namespace {
// The top house: there is no next house to take a share of.
constexpr int kTopLevel = 14;
constexpr const char* kAdOffers[] = {"AdReceh", "AdRupy"};
}  // namespace

int32_t f_AdRecehReward(int p_HomeLevel, const MasterDataDictionarry& p_Prices, const AdRecehShare& p_Share) {
  if (p_HomeLevel >= kTopLevel) return std::max(p_Share.top, p_Share.minimum);
  const c_MasterDataPrice* price = find_price(p_Prices, "H" + std::to_string(std::max(1, p_HomeLevel)));
  const int64_t share = price ? static_cast<int64_t>(price->m_Price) * p_Share.percent / 100 : 0;
  return static_cast<int32_t>(std::clamp<int64_t>(share, p_Share.minimum, INT32_MAX));
}

int f_Percentage(int64_t p_AMicros, int64_t p_BMicros) {
  // Millionths times millionths: the whole part is the product over 10^12.
  return static_cast<int>(p_AMicros * p_BMicros / 1000000000000LL);
}

void IAPShop::f_BuildAdOffers(engine::Widget& p_Panel) {
  const engine::Strings& s = c_.engine.strings();
  auto& ads = p_Panel.add<engine::Panel>("AdOffers");
  for (size_t i = 0; i < m_AdButtons.size(); ++i) {
    const int kind = kAdKinds[i];
    auto& offer = ads.add<engine::Panel>(kAdOffers[i]);
    engine::Text& text = s.add_text(offer, "Text", "Shop", kAdOffers[i]);
    if (i == 0) m_Receh = &text;
    m_AdButtons[i] = &s.add_button(offer, "Watch", "Shop", "Watch", [this, kind] { ad_offer_pressed.emit(kind); });
    m_NewAds[i] = &s.add_text(offer, "New", "Shop", "New");
  }
  f_Recehadstext();
}

void IAPShop::f_Recehadstext() {
  if (!m_Receh) return;
  m_Receh->args = {{"p", std::to_string(f_AdRecehReward(c_.player.m_Homelevel, c_.inventory.f_Prices(), m_AdReceh))}};
  c_.engine.strings().refresh(*m_Receh);
  const std::vector<int32_t> watched = c_.saves.m_Values.m_adsIndex.read();
  for (size_t i = 0; i < m_NewAds.size(); ++i) {
    m_NewAds[i]->set_active(m_AdLoaded && (i >= watched.size() || watched[i] < 2));
    m_AdButtons[i]->usable = m_AdLoaded;
  }
}

void IAPShop::f_Opened() {
  // One visit in three greets with the first line.
  c_.engine.strings().bind(*m_Greeting, "Market", c_.engine.random().range(0, 3) == 0 ? "M44" : "M45");
  c_.engine.strings().refresh(*m_Greeting);
  m_PackActive();
  f_Recehadstext();
  if (!m_AdLoaded) ad_wanted.emit();
}

}  // namespace game
