/*
 * Sells the catalogue's products, from the shop tab's rows to the grant of what was bought. A tap
 * first reads the account's Rupy back from the server, then buys at the store; the server
 * validates the purchase, the store confirms it, the bait is granted here and the new currencies
 * are fetched. f_Finish ends an attempt by recording and emitting its outcome. Start-up sends
 * purchases still pending at the store down the same path, starting at the validation. Labels,
 * rows and buttons share the catalogue's order, so one index serves them all.
 */
#include "game/economy/iap_shop.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/services/store_sandbox.h"
#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/economy/store_server.h"
#include "game/persistence/save_manager.h"

namespace game {

IAPShop* IAPShop::m_Instance = nullptr;

namespace {

constexpr const char* kFile = "shop/products.json";
constexpr int kClaimFirst = 5, kClaimSecond = 6;  // the starter packs' entries of m_ClaimRupy

c_StoreProduct read_product(const nlohmann::json& j, size_t i) {
  const std::string entry = engine::entry_label(j, "id", i);
  c_StoreProduct p;
  p.m_ProductId = engine::require<std::string>(j, "id", kFile, entry);
  p.m_OneTime = engine::optional_field<bool>(j, "one_time", false, kFile, p.m_ProductId);
  // A cent is 10000 micros, so 499 becomes 4990000. The 64-bit factor widens the product, which
  // would overflow an int above 214748 cents.
  p.m_PriceMicros = engine::require<int>(j, "price_cents", kFile, p.m_ProductId) * int64_t{10000};
  p.m_CurrencyCode = engine::require<std::string>(j, "currency_code", kFile, p.m_ProductId);
  p.m_Bait = engine::optional_field<int>(j, "bait", 0, kFile, p.m_ProductId);
  p.m_IndexBuy = engine::optional_field<int>(j, "index_buy", 0, kFile, p.m_ProductId);
  const float crossed = engine::optional_field<float>(j, "crossed_out_factor", 0.0f, kFile, p.m_ProductId);
  if (crossed < 0 || crossed > 100) throw engine::ContentError(kFile, p.m_ProductId, "\"crossed_out_factor\" must be 0 to 100");
  // Kept as whole millionths. Rounding absorbs the float's error: 2.3 is stored slightly low and
  // would truncate to 2299999 instead of 2300000.
  p.m_CrossedOutMicros = std::llround(static_cast<double>(crossed) * 1e6);
  return p;
}

// Cents are padded to two digits, so 1205 with code USD gives "USD 12.05". An overlong code is cut
// to the buffer, not written past it.
std::string price_text(const std::string& p_Code, int64_t p_Cents) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s %lld.%02lld", p_Code.c_str(), static_cast<long long>(p_Cents / 100),
                static_cast<long long>(p_Cents % 100));
  return buf;
}

std::string price_text(const c_StoreProduct& p) { return price_text(p.m_CurrencyCode, p.m_PriceMicros / 10000); }

}  // namespace

// Integer arithmetic, multiplying before dividing: 499 cents at factor 1.5 gives 748, shown as
// 7.48. A result not above the real price, as with factor 0 or 1, gives an empty text, which
// f_IAPtext turns into a hidden label.
std::string f_CrossedOutText(const c_StoreProduct& p) {
  const int64_t price = p.m_PriceMicros / 10000;
  const int64_t cents = price * p.m_CrossedOutMicros / 1000000;
  return cents > price ? price_text(p.m_CurrencyCode, cents) : std::string();
}

StoreCatalogue StoreCatalogue::load(const engine::Content& content) {
  const nlohmann::json root = content.load(kFile);
  StoreCatalogue c;
  c.m_PackageName = engine::require<std::string>(root, "package_name", kFile, "root");
  const auto& list = engine::require_list(root, "products", kFile, "root");
  // The file's order is kept: it sets the order of the rows and which one-time product counts as
  // the first starter pack.
  for (size_t i = 0; i < list.size(); ++i) c.m_Products.push_back(read_product(list[i], i));
  c.m_Offers = load_rupy_offers(content);
  return c;
}

const char* purchase_end_name(e_PurchaseEnd p_End) {
  // Indexed by the enum's value, so the names must stay in the order of the enumerators.
  static constexpr const char* kNames[] = {"none",    "bought",   "cancelled", "failed",  "owned",
                                           "deferred", "refused", "no-answer", "no-store"};
  return kNames[static_cast<int>(p_End)];
}

// ------------------------------------------------------------------------------ buttons

void IAPBtn::OnBuy() {
  if (shop_.f_Busy()) return;  // a purchase is on its way: a second tap starts nothing
  if (!shop_.f_Store() || !shop_.f_Store()->initialized()) {
    engine::log::warn("OnInitializeFailed InitializationFailureReason: the store is not initialised");
    shop_.f_Finish(e_PurchaseEnd::NoStore);
    return;
  }
  // Begun before the request goes out, so a second tap during the wait finds the shop busy.
  // Without an answer the attempt ends before the store is asked for anything.
  shop_.f_Begin();
  shop_.f_Api().f_GetValidateCurrency([this] { f_InitializePurchasing(); },
                                      [this] { shop_.f_Finish(e_PurchaseEnd::NoAnswer); });
}

void IAPBtn::f_InitializePurchasing() { shop_.f_StorePurchase(m_Product); }

// ------------------------------------------------------------------------------ the shop

IAPShop::IAPShop(Collaborators c, StoreCatalogue p_Catalogue, std::shared_ptr<engine::services::SandboxStore> p_Store,
                 AdRecehShare p_AdReceh)
    : m_AdReceh(p_AdReceh), c_(c), m_Catalogue(std::move(p_Catalogue)), store_(std::move(p_Store)) {
  m_Instance = this;
  // The store knows every product from the start, so the price labels can read them all.
  if (store_) {
    std::vector<engine::services::StoreProduct> products;
    for (const auto& p : m_Catalogue.m_Products)
      products.push_back({p.m_ProductId, p.m_OneTime, p.m_PriceMicros, p.m_CurrencyCode});
    store_->initialize(std::move(products));
  }
  for (const auto& p : m_Catalogue.m_Products) m_Buttons.push_back(std::make_unique<IAPBtn>(*this, p));
  // Comes after the buttons are made: with the interface already built, f_Build runs at once and
  // makes a row from each of them.
  c_.ui.f_OnBuilt([this](engine::Widget& p_UI) { f_Build(p_UI); });
  on_tab_ = c_.game.tab_toggled.connect([this](int p_Tab) {
    // Only a toggle that leaves this panel showing counts as opening the shop.
    if (p_Tab == kTab && m_Panel && m_Panel->active()) f_Opened();
  });
}

IAPShop::~IAPShop() {
  // A shop made later may have taken the pointer over; then it is left alone.
  if (m_Instance == this) m_Instance = nullptr;
}

void IAPShop::f_Build(engine::Widget& p_UI) {
  const engine::Strings& s = c_.engine.strings();
  m_Panel = &p_UI.add<engine::Panel>("Shop");
  m_Panel->set_active(false);
  s.add_text(*m_Panel, "Title", "Shop", "Title");
  m_Greeting = &s.add_text(*m_Panel, "Greeting", "Market", "M45");
  auto& packs = m_Panel->add<engine::Panel>("Products");
  // These hold pointers to rows of a previous build. They must also start empty for indexes to
  // match the catalogue and for the first starter pack to show.
  m_PriceLabels.clear();
  m_CrossedOut.clear();
  m_Pack.clear();
  for (size_t i = 0; i < m_Buttons.size(); ++i) f_BuildProduct(packs, i);
  f_BuildOffers(*m_Panel);
  f_BuildAdOffers(*m_Panel);
  f_BuildPopup(*m_Panel);
  s.add_button(*m_Panel, "Close", "Labels", "Close", [this] { c_.game.f_OpenTabGame(kTab); });
  c_.ui.m_Tabs[kTab] = m_Panel;
  // Brings the new rows up to date with whatever start-up learned before they existed.
  f_IAPtext();
  m_PackActive();
}

void IAPShop::f_BuildProduct(engine::Widget& p_Parent, size_t p_Index) {
  const engine::Strings& s = c_.engine.strings();
  IAPBtn& btn = *m_Buttons[p_Index];
  auto& row = p_Parent.add<engine::Panel>("Pack" + std::to_string(p_Index + 1));
  s.add_text(row, "Name", "Shop", btn.m_Product.m_ProductId);
  m_PriceLabels.push_back(&row.add<engine::Text>("Price"));
  // A product without a crossed-out price still takes a null place, so entry i keeps belonging to
  // product i.
  m_CrossedOut.push_back(btn.m_Product.m_CrossedOutMicros > 0 ? &row.add<engine::Text>("WasPrice") : nullptr);
  btn.m_Button = &s.add_button(row, "Buy", "Shop", "Buy", [&btn] { btn.OnBuy(); });
  if (!btn.m_Product.m_OneTime) return;
  // The second starter pack is offered once the first is bought: the count of packs bought,
  // all a later start knows, then always tells which one is still to come.
  row.set_active(m_Pack.empty());
  m_Pack.push_back(&row);
}

void IAPShop::f_StartUp() {
  const auto& claims = c_.player.m_ClaimRupy;
  // The start-up may run again (a new sign-in): what this run learned is kept.
  m_IndexBuy = std::max(m_IndexBuy, claims[kClaimFirst] + claims[kClaimSecond]);
  f_IAPtext();
  m_PackActive();
  if (!store_) return;
  // A copy, since an answer arriving during the loop confirms a purchase and may change the
  // store's own list.
  const std::vector<engine::services::SandboxPurchase> pending = store_->pending();
  for (const auto& p : pending) {
    // Skips products the catalogue lacks and purchases already sent in this run, so a repeated
    // start-up does not validate one twice.
    if (!f_Find(p.product_id) || std::count(m_Sent.begin(), m_Sent.end(), p.purchase_id)) continue;
    f_Begin();
    BackEndValidation(p);
  }
}

void IAPShop::f_IAPtext() {
  // Before the interface is built there are no labels and the loop does nothing.
  for (size_t i = 0; i < m_PriceLabels.size() && i < m_Catalogue.m_Products.size(); ++i) {
    const c_StoreProduct& p = m_Catalogue.m_Products[i];
    m_PriceLabels[i]->text = price_text(p);
    if (i < m_CrossedOut.size() && m_CrossedOut[i]) {
      m_CrossedOut[i]->text = f_CrossedOutText(p);
      m_CrossedOut[i]->set_active(!m_CrossedOut[i]->text.empty());
    }
  }
}

void IAPShop::m_PackActive() {
  // At 0 the rows stay as built, first pack showing and second hidden. At 1 the second replaces
  // the first; at 2 both are hidden.
  if (m_Pack.size() < 2 || m_IndexBuy == 0) return;
  m_Pack[0]->set_active(false);
  m_Pack[1]->set_active(m_IndexBuy == 1);
}

// The pointer leads into m_Catalogue, and f_Product holds it until the server answers, so the
// product list must not change after construction.
const c_StoreProduct* IAPShop::f_Find(const std::string& p_Id) const {
  for (const auto& p : m_Catalogue.m_Products)
    if (p.m_ProductId == p_Id) return &p;
  return nullptr;
}

// The count and the last outcome are settled before the signal, so listeners see the attempt as
// over.
void IAPShop::f_Finish(e_PurchaseEnd p_End) {
  // OnBuy also comes here without having begun an attempt when there is no store; the check keeps
  // the count from going below 0.
  if (m_InFlight > 0) --m_InFlight;
  m_LastEnd = p_End;
  purchase_ended.emit(p_End);
}

// --------------------------------------------------------------------- purchase steps

void IAPShop::f_StorePurchase(const c_StoreProduct& p_Product) {
  using engine::services::StoreOutcome;
  m_LastProduct = p_Product.m_ProductId;
  m_RupyBefore = c_.player.m_RupyCurrency;  // as the server has just told it
  // Needs a store: OnBuy checks for one before the request that leads here.
  engine::services::StoreAnswer a = store_->buy(m_Catalogue.m_PackageName, p_Product.m_ProductId);
  switch (a.outcome) {
    case StoreOutcome::Bought:
      // The attempt stays open here; the server's answer to the validation decides how it ends.
      BackEndValidation(a.purchase);
      return;
    case StoreOutcome::Deferred:
      engine::log::info("the purchase of " + p_Product.m_ProductId + " completes later");
      return f_Finish(e_PurchaseEnd::Deferred);
    case StoreOutcome::Cancelled:
    case StoreOutcome::Failed:
    case StoreOutcome::AlreadyOwned:
      engine::log::info("Purchase failed - Product: '" + p_Product.m_ProductId + "', PurchaseFailureReason: " +
                        a.reason);
      return f_Finish(a.outcome == StoreOutcome::Cancelled ? e_PurchaseEnd::Cancelled
                      : a.outcome == StoreOutcome::Failed  ? e_PurchaseEnd::Failed
                                                           : e_PurchaseEnd::AlreadyOwned);
  }
}

void IAPShop::BackEndValidation(const engine::services::SandboxPurchase& p_Purchase) {
  engine::log::info("Confirming purchase of " + p_Purchase.product_id);
  // Noted before the request, so a start-up that runs while the answer is awaited leaves this
  // purchase alone. The callback below copies the purchase, because the caller's object may be
  // gone by then.
  m_Sent.push_back(p_Purchase.purchase_id);
  m_LastProduct = p_Purchase.product_id;
  // The purchase stays pending at the store until the server has found it valid.
  c_.api.f_IapValidation(
      m_Catalogue.m_PackageName, p_Purchase.product_id, p_Purchase.purchase_token,
      [this, p_Purchase] { f_Product(p_Purchase); }, [this] { f_Finish(e_PurchaseEnd::Refused); },
      [this] { f_Finish(e_PurchaseEnd::NoAnswer); });
}

void IAPShop::f_Product(const engine::services::SandboxPurchase& p_Purchase) {
  const c_StoreProduct* product = f_Find(p_Purchase.product_id);
  // Only the purchase's first confirmation grants: a repeated answer finds it finished.
  if (!product || !store_->confirm(p_Purchase.purchase_id)) return f_Finish(e_PurchaseEnd::Bought);
  f_Grant(*product);
  c_.ui.f_Loading();
  c_.api.f_GetRewardIap([this, product] {
    // The currencies are taken over first because the bottle buttons and the money bar show what
    // the player holds at that moment.
    c_.currency.f_GetCurrency();
    c_.ui.f_HideBtnEnergy();
    c_.ui.f_UpdateCurrency();
    c_.saves.f_SaveExtra();
    // Only ever raised, so a late answer for the first pack cannot bring back a row that the
    // second has already closed.
    if (product->m_IndexBuy > m_IndexBuy) m_IndexBuy = product->m_IndexBuy;
    m_PackActive();
    f_Finish(e_PurchaseEnd::Bought);
  });
}

void IAPShop::f_Grant(const c_StoreProduct& p_Product) {
  // The server has credited the pack's Rupy and bottles (and a starter pack's claim); the bait
  // lives in the side inventory, which the game keeps.
  if (p_Product.m_Bait > 0) {
    // Added before the save, so the uploaded market section includes it; a product without bait
    // uploads nothing here.
    c_.currency.f_AddBait(p_Product.m_Bait);
    c_.saves.f_SaveMarket();
  }
}

}  // namespace game
