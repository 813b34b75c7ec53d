/*
 * Builds the skill and info widgets under an area's root and returns plain pointers to them, which
 * own nothing.
 */
#include "game/activities/skill_buttons.h"

#include "engine/text/strings.h"
#include "engine/ui/widget.h"
#include "game/activities/activity_manager.h"

namespace game {

SkillButtons build_skill_buttons(const engine::Strings& strings, engine::Widget& root, const Activity_Manager& manager,
                                 std::function<void(const std::string&)> use_skill, std::function<void()> open_info) {
  SkillButtons b;
  // The skill is looked up at the tap, so a change of mastery after building counts, and without a
  // first skill or its data nothing happens. The lambda refers to manager, which must outlive the
  // button.
  b.skill = &strings.add_button(root, "SkillButton", "Labels", "Skill", [&manager, use_skill = std::move(use_skill)] {
    const Skill_Class* s = manager.m_Mastery.first_skill();
    if (s && s->m_SkillData) use_skill(s->m_SkillData->m_SkillID);
  });
  b.fill = &b.skill->add<engine::Image>("Fill");
  b.cooldown = &b.skill->add<engine::Text>("Cooldown");
  b.skill->set_active(false);
  strings.add_button(root, "InfoButton", "Labels", "Info", std::move(open_info));
  b.info_tab = &root.add<engine::Panel>("InfoTab");
  b.info_text = &b.info_tab->add<engine::Text>("Text");
  b.info_tab->set_active(false);
  return b;
}

}  // namespace game
