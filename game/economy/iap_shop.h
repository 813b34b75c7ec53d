#pragma once
// The real-money store of the shop screen: seven store products (five Rupy packs and two
// one-time starter packs) bought through the platform store and granted only once the game
// server has found the purchase valid; the server credits what a pack holds and the shop then
// re-reads the server-held currencies. `IAPShop` is the shop panel (tab 4), one `IAPBtn` per
// product.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/signal.h"
#include "game/items/definitions.h"
#include "game/economy/ad_receh.h"

namespace engine {
class Button;
class Content;
class Engine;
class Text;
class Widget;
namespace services {
class SandboxStore;
struct SandboxPurchase;
}  // namespace services
}  // namespace engine

namespace game {

class Currency_Manager;
class Game_Manager;
class Inventory;
class Player_Data;
class SaveManager;
class Store_Server;
class Screen;

struct c_StoreProduct {
  std::string m_ProductId;
  bool m_OneTime = false;   // a starter pack, bought once
  int64_t m_PriceMicros = 0;
  std::string m_CurrencyCode;
  int m_Bait = 0;           // bait the game adds once the purchase is valid (starter packs)
  int m_IndexBuy = 0;       // starter packs bought once this one is (starter packs)
  int64_t m_CrossedOutMicros = 0;  // the crossed-out price is the price times this (millionths); 0: none
};

// A Rupy offer of the shop screen: Receh (t_Type 5) or energy bottles of 10, 30 or 60
// minutes (t_Type 0, 1, 2) for Rupy.
struct c_RupyOffer {
  int t_Type = 5;
  int t_Price = 0;
  int t_Receh = 0;
  int t_Energy = 0;
};

struct StoreCatalogue {
  std::string m_PackageName;
  std::vector<c_StoreProduct> m_Products;
  std::vector<c_RupyOffer> m_Offers;  // content/shop/offers.json
  // content/shop/products.json; raises engine::ContentError.
  static StoreCatalogue load(const engine::Content& content);
};

// content/shop/offers.json; raises engine::ContentError.
std::vector<c_RupyOffer> load_rupy_offers(const engine::Content& content);

// A x B, both in millionths, truncated to a whole number (9.99 x 2.4 = 23).
int f_Percentage(int64_t p_AMicros, int64_t p_BMicros);
// The crossed-out "before" price of a product: its price times its factor, to the cent, in
// the price's own form ("USD 1.98" for 0.99 x 2: cut to whole units, a low price would lose its
// discount); empty when that is not above the price (no factor, or one of 1 or less).
std::string f_CrossedOutText(const c_StoreProduct& p_Product);

// How the last purchase of the shop ended, for the player and the console.
enum class e_PurchaseEnd { None, Bought, Cancelled, Failed, AlreadyOwned, Deferred, Refused, NoAnswer, NoStore };
const char* purchase_end_name(e_PurchaseEnd p_End);

class IAPShop;

// One real-money product's buy button.
class IAPBtn {
 public:
  IAPBtn(IAPShop& p_Shop, const c_StoreProduct& p_Product) : m_Product(p_Product), shop_(p_Shop) {}
  void OnBuy();
  const c_StoreProduct& m_Product;
  engine::Widget* m_Button = nullptr;

 private:
  void f_InitializePurchasing();
  IAPShop& shop_;
};

class IAPShop {
 public:
  static IAPShop* m_Instance;
  static constexpr int kTab = 4;

  struct Collaborators {
    engine::Engine& engine;
    Game_Manager& game;
    Player_Data& player;
    SaveManager& saves;
    Store_Server& api;
    Currency_Manager& currency;
    Screen& ui;
    Inventory& inventory;  // its price table prices the Receh advertisement
  };
  // `store` may be null (no store on this device): the buy buttons then only log.
  // `ad_receh`: what the Receh advertisement gives (shown on its offer).
  IAPShop(Collaborators c, StoreCatalogue p_Catalogue, std::shared_ptr<engine::services::SandboxStore> p_Store,
          AdRecehShare p_AdReceh);
  ~IAPShop();
  IAPShop(const IAPShop&) = delete;
  IAPShop& operator=(const IAPShop&) = delete;

  // After the start-up's reads: starter packs bought from the server's claims, price labels,
  // then every purchase the store still holds pending (one of an earlier run, or one completed
  // while the game was closed) goes to the server.
  void f_StartUp();
  void f_IAPtext();
  void m_PackActive();
  // The advertisement offers: the Receh offer's amount, and each offer's "new" badge while the
  // shop's advertisement is loaded and fewer than two were watched today.
  void f_Recehadstext();

  // The purchase steps, used by the buttons.
  bool f_Busy() const { return m_InFlight > 0; }
  void f_Begin() { ++m_InFlight; }
  void f_Finish(e_PurchaseEnd p_End);
  void f_StorePurchase(const c_StoreProduct& p_Product);
  void BackEndValidation(const engine::services::SandboxPurchase& p_Purchase);
  void f_Product(const engine::services::SandboxPurchase& p_Purchase);

  // --- Rupy offers: each offer button calls f_SubRupy with its price, then the offer's own
  // step with its amount; the confirm pop-up's Order sends the offer it shows.
  void f_SubRupy(int p_Price);
  void f_BuyItem(int p_GetItem);
  void f_Energy10(int p_Energy) { f_EnergyOffer(0, p_Energy); }
  void f_Energy30(int p_Energy) { f_EnergyOffer(1, p_Energy); }
  void f_Energy60(int p_Energy) { f_EnergyOffer(2, p_Energy); }
  void f_Order();
  void f_No();
  bool m_IsRupy = false;  // an offer passed the balance check and waits for its pop-up
  c_RupyOffer m_Offer;    // the offer being confirmed (t_Price, t_Receh, t_Energy, t_Type)
  bool m_OfferInFlight = false;  // an ordered offer waits for the server
  enum class e_OfferEnd { None, Bought, Refused } m_OfferEnd = e_OfferEnd::None;
  engine::Widget* m_Popup = nullptr;
  std::vector<engine::Widget*> m_OfferButtons;
  const std::vector<c_RupyOffer>& f_Offers() const { return m_Catalogue.m_Offers; }

  engine::services::SandboxStore* f_Store() const { return store_.get(); }
  Store_Server& f_Api() { return c_.api; }
  const c_StoreProduct* f_Find(const std::string& p_Id) const;
  std::vector<std::unique_ptr<IAPBtn>>& f_Buttons() { return m_Buttons; }

  int m_IndexBuy = 0;                 // starter packs bought (0 .. 2)
  e_PurchaseEnd m_LastEnd = e_PurchaseEnd::None;
  std::string m_LastProduct;          // product of the last purchase that ended
  int m_RupyBefore = 0;               // Rupy as the server told it before the store purchase
  engine::Widget* m_Panel = nullptr;  // the shop screen
  std::vector<engine::Widget*> m_Pack;  // the two starter offers
  std::vector<engine::Text*> m_PriceLabels;  // one per product, in catalogue order
  std::vector<engine::Text*> m_CrossedOut;   // one per product with a crossed-out price, else null
  engine::Text* m_Greeting = nullptr;

  // --- advertisement offers: 0 Receh, 1 Rupy
  static constexpr std::array<int, 2> kAdKinds = {3, 2};  // the reward kind each offer asks for
  engine::Text* m_Receh = nullptr;                         // the Receh the Receh offer gives
  AdRecehShare m_AdReceh;
  std::array<engine::Widget*, 2> m_NewAds{};
  std::array<engine::Button*, 2> m_AdButtons{};
  bool m_AdLoaded = false;  // the shop's advertisement slot holds an advertisement
  // An advertisement offer was tapped (its reward kind); the advertisements show it.
  engine::Signal<int> ad_offer_pressed;
  // The shop opened without a loaded advertisement: the advertisements load one.
  engine::Signal<> ad_wanted;

  // A purchase ended (any outcome); the console waits on it.
  engine::Signal<e_PurchaseEnd> purchase_ended;

 private:
  void f_Build(engine::Widget& p_UI);
  void f_BuildProduct(engine::Widget& p_Parent, size_t p_Index);
  void f_Grant(const c_StoreProduct& p_Product);
  void f_BuildOffers(engine::Widget& p_Panel);
  void f_BuildPopup(engine::Widget& p_Panel);
  void f_EnergyOffer(int p_Type, int p_Energy);
  void f_BuildAdOffers(engine::Widget& p_Panel);
  void f_Opened();
  void Callback(const c_RupyOffer& p_Offer);
  void f_OfferEnded(e_OfferEnd p_End);
  Collaborators c_;
  StoreCatalogue m_Catalogue;
  std::shared_ptr<engine::services::SandboxStore> store_;
  std::vector<std::unique_ptr<IAPBtn>> m_Buttons;
  int m_InFlight = 0;
  std::vector<std::string> m_Sent;  // purchases sent for validation in this run
  engine::Connection on_tab_;
};

}  // namespace game
