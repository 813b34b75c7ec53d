#pragma once
// Reading the authored activity data: attributes, buffs, skills, masteries and tools.
// Bad data raises engine::ContentError naming the file and entry.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/activities/buff.h"
#include "game/activities/mastery.h"
#include "game/activities/skill.h"
#include "game/activities/tool.h"

namespace engine {
class Content;
}

namespace game {

class PlayerAttribute;

// Buff and skill definitions shared by every activity of the session.
struct Activity_Definitions {
  std::map<std::string, std::unique_ptr<BuffDebuff_Scriptable>, std::less<>> buffs;
  std::map<std::string, std::unique_ptr<Skill_Scriptable>, std::less<>> skills;
  const BuffDebuff_Scriptable* buff(const std::string& id) const;
};

inline constexpr const char* kAttributesFile = "activities/attributes.json";
inline constexpr const char* kBuffsFile = "activities/buffs.json";
inline constexpr const char* kSkillsFile = "activities/skills.json";
inline constexpr const char* kMasteriesFile = "activities/masteries.json";

void load_attributes(const engine::Content& content, PlayerAttribute& attributes);
void load_definitions(const engine::Content& content, Activity_Definitions& defs);
// The mastery and tools of one activity ("Mining", "Carpentry", "Farming", "Fishing", "Breeding").
void load_mastery(const engine::Content& content, const std::string& activity, const Activity_Definitions& defs,
                  Mastery_Class& mastery, std::vector<Tool_Class>& tools);

}  // namespace game
