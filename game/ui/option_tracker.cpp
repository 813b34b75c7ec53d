/*
 * Hides a quest group's option when enough of its quests are at their last level. The count is
 * taken in f_OnShown, while the per-frame update just compares it.
 */
#include "game/ui/option_tracker.h"

#include "engine/loop/loop.h"
#include "engine/ui/widget.h"
#include "game/progression/quest_manager.h"

namespace game {

OptionTrackerGameobject::OptionTrackerGameobject(engine::Loop& loop, const Quest_Manager& quests,
                                                 engine::Widget& option, Enumerator::e_QuestGroup p_Type,
                                                 int32_t p_Id)
    : m_Type(p_Type), m_IdOptions(p_Id), quests_(quests), option_(option) {
  m_UpdateConn = loop.on_update([this](float) { f_Update(); });
}

void OptionTrackerGameobject::f_OnShown() {
  // Restarting from zero keeps repeated shows from adding up.
  m_IsDone = 0;
  for (const c_Quest& q : quests_.m_Quest)
    if (q.m_QuestGroup == m_Type && q.m_Goal.f_AtMaxLevel()) ++m_IsDone;
}

void OptionTrackerGameobject::f_Update() {
  // Three finished quests are the first count that hides it.
  if (m_IsDone > 2 && option_.active()) option_.set_active(false);
}

}  // namespace game
