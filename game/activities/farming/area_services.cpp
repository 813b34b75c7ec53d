/*
 * Helpers for areas that sell their next lot or pen at a listed price. master_price yields a price
 * or an error, and NextPurchase::show puts that result into the widgets build_confirmation made.
 * The other two run a callback after a resume and credit the running event.
 */
#include "game/activities/farming/area_services.h"

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/activities/event_scores.h"
#include "game/items/inventory.h"

namespace game::area {

engine::Connection on_resume(engine::Engine& engine, std::weak_ptr<bool> alive, std::function<void()> resumed) {
  return engine.loop().on_pause([&engine, alive = std::move(alive), resumed = std::move(resumed)](bool paused) {
    if (paused) return;
    // The alive check sits inside the posted task, so an owner destroyed between the resume and
    // the next queue pass is not called. Holding a weak_ptr does not prolong the owner's life.
    engine.loop().main_queue().post([alive, resumed] {
      if (!alive.expired()) resumed();
    });
  });
}

engine::Result<int> master_price(const Inventory& inventory, const MasterDataDictionarry& server_prices,
                                 const std::string& key) {
  if (const c_MasterDataPrice* p = find_price(inventory.f_Prices(), key)) return p->m_Price;
  if (const c_MasterDataPrice* p = find_price(server_prices, key)) return p->m_Price;
  const std::string missing = "master data has no price \"" + key + "\"";
  engine::log::error(missing);
  return engine::Error{missing};
}

void event_score(Event_Scores& events, const std::string& event_id, int amount) {
  if (events.m_EventDatas.data.id != event_id) return;
  events.f_PutEventData(amount);
  events.f_UpdateUserScore(amount);
}

Confirmation build_confirmation(const engine::Strings& strings, engine::Widget& root, const std::string& title_key,
                                std::function<void()> accept, std::function<void()> decline) {
  auto& panel = root.add<engine::Panel>("Confirmation");
  panel.set_active(false);
  strings.add_text(panel, "Title", "Labels", title_key);
  // The accept pointer starts null because its button is added after the price and currency
  // widgets; the next line fills it.
  Confirmation c{&panel, &panel.add<engine::Text>("Price"), &panel.add<engine::Image>("Currency"), nullptr};
  c.accept = &strings.add_button(panel, "Accept", "Labels", "Buy", std::move(accept));
  strings.add_button(panel, "Decline", "Labels", "Cancel", std::move(decline));
  return c;
}

void NextPurchase::show(int owned, const engine::Result<int>& p, engine::Text& price_text, engine::Button& accept,
                        engine::Image& currency) const {
  price_text.text = p ? std::to_string(*p) : "-";
  accept.usable = true;
  // The currency depends on the number already owned: with rupy_from at 7, owning 6 shows Receh
  // for the seventh and owning 7 shows Rupy for the eighth.
  currency.sprite = in_rupy(owned) ? "Rupy" : "Receh";
}

}  // namespace game::area
