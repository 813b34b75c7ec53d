#include "game/activities/farming/area_services.h"

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/activities/activity_manager.h"
#include "game/activities/activity_session.h"
#include "game/activities/player_attribute.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/items/inventory.h"
#include "game/progression/quest_manager.h"
#include "game/server/api_manager.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_manager.h"

namespace game::area {

engine::Connection on_resume(engine::Engine& engine, std::weak_ptr<bool> alive, std::function<void()> resumed) {
  return engine.loop().on_pause([&engine, alive = std::move(alive), resumed = std::move(resumed)](bool paused) {
    if (paused) return;
    engine.loop().main_queue().post([alive, resumed] {
      if (!alive.expired()) resumed();
    });
  });
}

void remove_root(engine::Widget* root) {
  if (!root) return;
  forget_back(root);
  if (engine::Widget* parent = root->parent()) parent->detach(root);
}

void hide_loading() {
  if (UI_Manager* ui = UI_Manager::m_Instance; ui && ui->m_LoadingScreen) ui->m_LoadingScreen->set_active(false);
}

void play_music(SoundManager& sound, const std::string& music) {
  sound.f_PlayBGM(music);
  if (UI_Manager* ui = UI_Manager::m_Instance) ui->m_PreBGM = music;
}

void register_back(engine::Widget* panel) {
  if (Game_Manager* g = Game_Manager::m_Instance) g->f_ESC(panel);
}

void forget_back(const engine::Widget* root) {
  Game_Manager* g = Game_Manager::m_Instance;
  if (!g || !root) return;
  std::erase_if(g->m_Previously, [root](engine::Widget* w) {
    for (const engine::Widget* p = w; p; p = p->parent())
      if (p == root) return true;
    return false;
  });
}

engine::Result<int> master_price(const std::string& key) {
  // The price table the inventory is bound to: the server's master data once it arrived.
  if (const Inventory* inv = Inventory::m_Instance)
    if (const c_MasterDataPrice* p = find_price(inv->f_Prices(), key)) return p->m_Price;
  if (API_Manager* api = API_Manager::m_Instance)
    if (const c_MasterDataPrice* p = find_price(api->m_MasterDataDictionarry, key)) return p->m_Price;
  const std::string missing = "master data has no price \"" + key + "\"";
  engine::log::error(missing);
  return engine::Error{missing};
}

bool spend(int price, bool rupy, std::function<void()> completion) {
  Currency_Manager* c = Currency_Manager::m_Instance;
  if (!c || price < 0) return false;
  return rupy ? c->f_SpendRupy(price, std::move(completion)) : c->f_SpendReceh(price, completion);
}

void refresh_currency() {
  if (UI_Manager* ui = UI_Manager::m_Instance) ui->f_UpdateCurrency();
}

void report_quest(e_Goaltype type, float amount, const std::string& name) {
  if (Quest_Manager* q = Quest_Manager::m_Instance) q->f_CheckQuestIsDone(type, amount, name, 1);
}

void event_score(const std::string& event_id, int amount) {
  API_Manager* api = API_Manager::m_Instance;
  if (!api || api->m_EventDatas.data.id != event_id) return;
  api->f_PutEventData(amount);
  api->f_UpdateUserScore(amount);
}

int attribute(e_AttributeType type) {
  const PlayerAttribute* a = PlayerAttribute::m_Instance;
  return a ? a->whole(type) : 0;
}

Activity_Manager* manager(e_MasteryType type) {
  Activity_Session* s = Activity_Session::m_Instance;
  return s ? s->find(type) : nullptr;
}

std::string first_skill_id(e_MasteryType type) {
  const Activity_Manager* m = manager(type);
  const Skill_Class* first = m ? m->m_Mastery.first_skill() : nullptr;
  return first && first->m_SkillData ? first->m_SkillData->m_SkillID : std::string();
}

Confirmation build_confirmation(const engine::Strings& strings, engine::Widget& root, const std::string& title_key,
                                std::function<void()> accept, std::function<void()> decline) {
  auto& panel = root.add<engine::Panel>("Confirmation");
  panel.set_active(false);
  strings.add_text(panel, "Title", "Labels", title_key);
  Confirmation c{&panel, &panel.add<engine::Text>("Price"), &panel.add<engine::Image>("Currency"), nullptr};
  c.accept = &strings.add_button(panel, "Accept", "Labels", "Buy", std::move(accept));
  strings.add_button(panel, "Decline", "Labels", "Cancel", std::move(decline));
  return c;
}

engine::Result<int> NextPurchase::price(int owned) const { return master_price(prefix + std::to_string(owned + 1)); }

void NextPurchase::show(int owned, const engine::Result<int>& p, engine::Text& price_text, engine::Button& accept,
                        engine::Image& currency) const {
  price_text.text = p ? std::to_string(*p) : "-";
  accept.usable = true;
  currency.sprite = in_rupy(owned) ? "Rupy" : "Receh";
}

}  // namespace game::area
