/*
 * Turns the authored JSON files into the definitions and per-activity state that the game runs on,
 * and rejects bad data at load time with a ContentError. Buffs and skills go into
 * Activity_Definitions, which owns them; masteries and tools only point into it, so it must
 * outlive them and must be filled before load_mastery runs. Within load_definitions the buffs come
 * first because skills resolve their buff by id. Cross-checks of level counts are done here, while
 * the file and entry can still be named in the error.
 */
#include "game/activities/activity_content.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "game/activities/attribute_types.h"
#include "game/activities/player_attribute.h"

namespace game {
namespace {

using engine::ContentError;
using nlohmann::json;

// An unknown name stops the load here, so an attribute list never holds a placeholder type.
e_AttributeType attribute_type(const std::string& name, const std::string& file, const std::string& entry) {
  auto t = attribute_from_name(name);
  if (!t) throw ContentError(file, entry, "unknown attribute \"" + name + "\"");
  return *t;
}

// {"ASPD": 1, "DAMAGE": 2} -> attribute list in file order.
std::vector<Attribute_Class> attribute_list(const json& j, const std::string& file, const std::string& entry) {
  // An empty object is valid and gives an empty list; null or an array is an error.
  if (!j.is_object()) throw ContentError(file, entry, "an attribute list must be an object of amounts");
  std::vector<Attribute_Class> out;
  for (const auto& [name, amount] : j.items()) {
    if (!amount.is_number()) throw ContentError(file, entry, "amount of " + name + " is not a number");
    out.push_back({attribute_type(name, file, entry), engine::convert<float>(amount, file, entry, name)});
  }
  return out;
}


std::string text(const json& j, const char* key, const std::string& file, const std::string& entry) {
  return engine::require<std::string>(j, key, file, entry);
}

// The names are matched exactly, case included. The table is built once, on the first call.
e_MasteryType mastery_type(const std::string& name, const std::string& file, const std::string& entry) {
  static const std::map<std::string, e_MasteryType> kTypes = {{"FARMING", e_MasteryType::FARMING},
                                                              {"FISHING", e_MasteryType::FISHING},
                                                              {"MINING", e_MasteryType::MINING},
                                                              {"CARPENTRY", e_MasteryType::CARPENTRY},
                                                              {"BREEDING", e_MasteryType::BREEDING}};
  auto it = kTypes.find(name);
  if (it == kTypes.end()) throw ContentError(file, entry, "unknown mastery type \"" + name + "\"");
  return it->second;
}

// The returned reference is to an object owned by defs, so callers may keep its address for as
// long as defs keeps that buff.
const BuffDebuff_Scriptable& require_buff(const Activity_Definitions& defs, const std::string& id, const std::string& file,
                                          const std::string& entry) {
  const BuffDebuff_Scriptable* b = defs.buff(id);
  if (!b) throw ContentError(file, entry, "unknown buff \"" + id + "\"");
  return *b;
}

}  // namespace

const BuffDebuff_Scriptable* Activity_Definitions::buff(const std::string& id) const {
  auto it = buffs.find(id);
  return it == buffs.end() ? nullptr : it->second.get();
}

void load_attributes(const engine::Content& content, PlayerAttribute& attributes) {
  const json j = content.load(kAttributesFile);
  if (!j.is_object()) throw ContentError(kAttributesFile, "", "must be an object");
  // A missing "base" or "added" counts as an empty object. Both lists are replaced, not extended,
  // so loading again does not double the amounts.
  attributes.m_BaseAttribute = attribute_list(j.value("base", json::object()), kAttributesFile, "base");
  attributes.m_AddedAttribute = attribute_list(j.value("added", json::object()), kAttributesFile, "added");
}

void load_definitions(const engine::Content& content, Activity_Definitions& defs) {
  const json buffs = content.load(kBuffsFile);
  if (!buffs.is_array()) throw ContentError(kBuffsFile, "", "must be a list of buffs");
  for (const auto& b : buffs) {
    auto buff = std::make_unique<BuffDebuff_Scriptable>();
    buff->m_BuffID = text(b, "id", kBuffsFile, "");
    // This refers to the string inside the heap object, not to the unique_ptr, so it stays valid
    // when ownership moves into the map below.
    const std::string& id = buff->m_BuffID;
    // Checked before the emplace, which would otherwise drop the second buff without an error.
    // Because defs.buffs is not cleared, loading twice into the same definitions also ends here.
    if (defs.buffs.count(id)) throw ContentError(kBuffsFile, id, "buff id used twice");
    if (!b.contains("levels") || !b.at("levels").is_array() || b.at("levels").empty())
      throw ContentError(kBuffsFile, id, "missing list \"levels\"");
    // One entry is added per level, in list order, so the list position is the level index,
    // starting at 0.
    for (const auto& level : b.at("levels")) buff->m_AffectedAttributes.push_back({attribute_list(level, kBuffsFile, id)});
    buff->m_Duration = engine::require_values<float>(b, "duration", kBuffsFile, id);
    // Durations are matched to levels by position: three levels need exactly three durations.
    if (buff->m_Duration.size() != buff->m_AffectedAttributes.size())
      throw ContentError(kBuffsFile, id, "\"duration\" and \"levels\" differ in length");
    defs.buffs.emplace(id, std::move(buff));
  }

  const json skills = content.load(kSkillsFile);
  if (!skills.is_array()) throw ContentError(kSkillsFile, "", "must be a list of skills");
  for (const auto& s : skills) {
    const std::string id = text(s, "id", kSkillsFile, "");
    if (defs.skills.count(id)) throw ContentError(kSkillsFile, id, "skill id used twice");
    const std::string type = text(s, "type", kSkillsFile, id);
    // The concrete class decides whether the skill is active or passive; the fields filled below
    // belong to the shared base.
    std::unique_ptr<Skill_Scriptable> skill;
    if (type == "active") skill = std::make_unique<ActiveSkill_Scriptable>();
    else if (type == "passive") skill = std::make_unique<PassiveSkill_Scriptable>();
    else throw ContentError(kSkillsFile, id, "type must be \"active\" or \"passive\"");
    skill->m_SkillID = id;
    skill->m_SkillName = text(s, "name", kSkillsFile, id);
    // The skill borrows the buff from defs.buffs, which is why the buff loop has to be finished by
    // now.
    skill->m_SkillEffect.m_Buff = &require_buff(defs, text(s, "buff", kSkillsFile, id), kSkillsFile, id);
    // Without a "cooldown" the list holds the single value -1. That suits passive skills;
    // load_mastery asks active ones for a cooldown at each level index.
    skill->m_Cooldown = s.contains("cooldown") ? engine::require_values<float>(s, "cooldown", kSkillsFile, id) : std::vector<float>{-1};
    defs.skills.emplace(id, std::move(skill));
  }
}

void load_mastery(const engine::Content& content, const std::string& activity, const Activity_Definitions& defs,
                  Mastery_Class& mastery, std::vector<Tool_Class>& tools) {
  const json all = content.load(kMasteriesFile);
  if (!all.is_object() || !all.contains(activity)) throw ContentError(kMasteriesFile, activity, "activity missing");
  const json& a = all.at(activity);
  // Starting from a fresh object drops the skills and types of an earlier load, since the loops
  // below only append.
  mastery = Mastery_Class{};
  mastery.m_MasteryName = text(a, "name", kMasteriesFile, activity);
  // The order of the types matters: Activity_Session::find compares only the first one.
  for (const auto& t : engine::optional_field<std::vector<std::string>>(a, "types", {}, kMasteriesFile, activity))
    mastery.m_MasteryTypes.push_back(mastery_type(t, kMasteriesFile, activity));
  if (mastery.m_MasteryTypes.empty()) throw ContentError(kMasteriesFile, activity, "no mastery type");
  mastery.m_RequiredExp = engine::require_values<float>(a, "required_exp", kMasteriesFile, activity);
  // The list is indexed by level, including index 0, so a top level of 10 needs at least 11
  // values.
  if (mastery.m_RequiredExp.size() < Mastery_Class::kMaxLevel + 1)
    throw ContentError(kMasteriesFile, activity, "\"required_exp\" must cover levels 0 to 10");
  for (const auto& s : engine::optional_list(a, "skills", kMasteriesFile, activity)) {
    const std::string id = text(s, "skill", kMasteriesFile, activity);
    auto it = defs.skills.find(id);
    if (it == defs.skills.end()) throw ContentError(kMasteriesFile, activity, "unknown skill \"" + id + "\"");
    Skill_Class skill;
    // Borrowed from defs.skills, so several activities can share one definition while each keeps
    // its own Skill_Class state.
    skill.m_SkillData = it->second.get();
    skill.m_RequiredLevel = engine::require_values<int>(s, "required_level", kMasteriesFile, activity + "/" + id);
    // Skill levels follow the mastery level: every level index up to the top must exist.
    const int top = 1 + static_cast<int>(skill.m_RequiredLevel.size());
    // With required levels [3, 6], top is 3: the buff must have level index 2, and an active skill
    // needs at least three cooldowns. Passive skills are exempt from the cooldown count.
    if (!skill.m_SkillData->m_SkillEffect.m_Buff->has_level(top - 1) ||
        (skill.active() && static_cast<int>(skill.m_SkillData->m_Cooldown.size()) < top))
      throw ContentError(kMasteriesFile, activity + "/" + id, "the skill's buff or cooldowns do not cover its levels");
    mastery.m_Skills.push_back(std::move(skill));
  }
  tools.clear();
  for (const auto& t : engine::optional_list(a, "tools", kMasteriesFile, activity)) {
    Tool_Class tool;
    // The id is read first so that later errors in this entry can name the tool instead of only
    // the activity.
    tool.m_ToolsID = text(t, "id", kMasteriesFile, activity);
    tool.m_ToolsBuff = &require_buff(defs, text(t, "buff", kMasteriesFile, tool.m_ToolsID), kMasteriesFile, tool.m_ToolsID);
    // Level indices start at 0, so the highest one a tool can reach is kMaxLevel - 1.
    if (!tool.m_ToolsBuff->has_level(Tool_Class::kMaxLevel - 1))
      throw ContentError(kMasteriesFile, tool.m_ToolsID, "the tool's buff must cover levels 0 to 3");
    if (t.contains("required_gold")) tool.m_RequiredGold = engine::require_values<float>(t, "required_gold", kMasteriesFile, tool.m_ToolsID);
    tools.push_back(std::move(tool));
  }
}

}  // namespace game
