/*
 * Turns the quest JSON into a checked QuestCatalogue. load reads the quest list and the offerwall
 * list through parse_list, which calls parse_quest and parse_goal for each entry, and then reads
 * the secret mission goals. A failed check throws ContentError with the file and the entry's
 * label, so a caller never receives a half-read catalogue. The id and title sets are shared by
 * both lists, because Quest_Manager looks quests up by id across the two.
 */
#include "game/progression/quest_catalogue.h"

#include <array>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/content/content.h"

namespace game {

namespace {

using engine::entry_label;
using engine::optional_field;
using engine::optional_name;

// The spellings the content file uses, serving both goal_type_name and goal_type_from_name. The
// size is written out, so a new goal kind must raise it too: an extra row does not compile, and a
// row too few leaves an empty name paired with value 0, Mineral.
constexpr std::array<std::pair<std::string_view, e_Goaltype>, 34> kGoals{{
    {"Mineral", e_Goaltype::Mineral}, {"Logs", e_Goaltype::Logs}, {"Fish", e_Goaltype::Fish},
    {"Crops", e_Goaltype::Crops}, {"Mob", e_Goaltype::Mob}, {"Sell", e_Goaltype::Sell}, {"Gold", e_Goaltype::Gold},
    {"Energy", e_Goaltype::Energy}, {"UpgradePickaxe", e_Goaltype::UpgradePickaxe},
    {"UpgradeAxe", e_Goaltype::UpgradeAxe}, {"UpgradeRode", e_Goaltype::UpgradeRode},
    {"UpgradeSickle", e_Goaltype::UpgradeSickle}, {"UpgradeRumah", e_Goaltype::UpgradeRumah},
    {"FarmLots", e_Goaltype::FarmLots}, {"BreedingStation", e_Goaltype::BreedingStation},
    {"Cookalog", e_Goaltype::Cookalog}, {"Opentab", e_Goaltype::Opentab}, {"MultiReward", e_Goaltype::MultiReward},
    {"SingleReward", e_Goaltype::SingleReward}, {"Tutorial", e_Goaltype::Tutorial},
    {"ToolsUltimate", e_Goaltype::ToolsUltimate}, {"RumahModern", e_Goaltype::RumahModern},
    {"RumahMansion", e_Goaltype::RumahMansion}, {"RumahBambu", e_Goaltype::RumahBambu}, {"none", e_Goaltype::none},
    {"ads", e_Goaltype::ads}, {"Tree", e_Goaltype::Tree}, {"Stone", e_Goaltype::Stone}, {"seed", e_Goaltype::seed},
    {"bait", e_Goaltype::bait}, {"dna", e_Goaltype::dna}, {"uptool", e_Goaltype::uptool},
    {"uphome", e_Goaltype::uphome}, {"botol", e_Goaltype::botol}}};

constexpr std::array<std::pair<std::string_view, c_QuestGoal::e_TypeSpesialQuest>, 4> kSpecial{{
    {"Basic", c_QuestGoal::e_TypeSpesialQuest::Basic}, {"Legendary", c_QuestGoal::e_TypeSpesialQuest::Legendary},
    {"Ore", c_QuestGoal::e_TypeSpesialQuest::Ore}, {"Gemstones", c_QuestGoal::e_TypeSpesialQuest::Gemstones}}};

std::optional<c_QuestGoal::e_TypeSpesialQuest> special_from_name(std::string_view n) {
  return enum_names::lookup(kSpecial, n);
}

c_QuestGoal parse_goal(const nlohmann::json& e, int32_t p_IdLocal, const std::string& file, const std::string& label) {
  if (!engine::has_field(e, "m_Goal") || !e.at("m_Goal").is_object())
    throw engine::ContentError(file, label, "missing \"m_Goal\"");
  const auto& g = e.at("m_Goal");
  c_QuestGoal goal;
  // Checked before the read below, which would otherwise take e_Goaltype::none as the default for
  // a missing kind.
  if (!engine::has_field(g, "m_GoalType")) throw engine::ContentError(file, label, "missing \"m_GoalType\"");
  goal.m_GoalType = optional_name(g, "m_GoalType", e_Goaltype::none, goal_type_from_name, file, label);
  // An entry that sets this also needs a class: m_TypeSpesialQuest defaults to Basic, and
  // f_QuestProgress counts nothing for a special goal of that class.
  goal.m_SpesialQuest = optional_field<bool>(g, "m_SpesialQuest", false, file, label);
  goal.m_TypeSpesialQuest =
      optional_name(g, "m_TypeSpesialQuest", c_QuestGoal::e_TypeSpesialQuest::Basic, special_from_name, file, label);
  goal.m_RequiredGol = engine::require_values<int32_t>(g, "m_RequiredGol", file, label);
  // The last target is read while a finished quest waits for its claim.
  if (goal.m_RequiredGol.size() < 2) throw engine::ContentError(file, label, "\"m_RequiredGol\" needs two targets or more");
  // A target of 0 would count as reached with no progress at all, since f_IsReached compares with
  // >=.
  for (int32_t t : goal.m_RequiredGol)
    if (t <= 0) throw engine::ContentError(file, label, "a target in \"m_RequiredGol\" is not above 0");
  // The final target is not a level to work through. Targets 10, 20, 30 give a maximum level of 2:
  // reaching 10 and then 20 brings a planner quest to level 2, where 30 only serves as the target
  // shown while the claim waits.
  goal.m_MaxLevel = static_cast<int32_t>(goal.m_RequiredGol.size()) - 1;
  goal.m_RequiredAmount = goal.m_RequiredGol.front();
  // Without its own text id the goal uses the quest's id.
  goal.m_IdLocalization = optional_field<int32_t>(g, "m_IdLocalization", p_IdLocal, file, label);
  goal.m_SequenceMultiReward = optional_field<int32_t>(g, "m_SequenceMultiReward", 0, file, label);
  goal.m_AmountReward = optional_field<int32_t>(g, "m_AmountReward", 1, file, label);
  goal.m_GroupRewardType = optional_field<int32_t>(g, "m_GroupRewardType", 0, file, label);
  // The value picks the reward counter in Quest_Manager::f_Counter, where anything but 1 means the
  // planner's; a mistyped group would silently be counted there.
  if (goal.m_GroupRewardType != 0 && goal.m_GroupRewardType != 1)
    throw engine::ContentError(file, label, "\"m_GroupRewardType\" must be 0 or 1");
  // The file holds a yes or no, and an entry that leaves it out grants the token.
  goal.m_TypeRewards = optional_field<bool>(g, "m_Ananas", true, file, label) ? c_QuestGoal::e_Rewards::AnanasToken
                                                                              : c_QuestGoal::e_Rewards::None;
  goal.m_IsReset = optional_field<bool>(g, "m_IsReset", false, file, label);
  if (engine::has_field(g, "m_AddText")) goal.m_AddText = engine::require_values<std::string>(g, "m_AddText", file, label);
  // Derived from the list instead of read, so the flag and the inserts cannot disagree.
  goal.m_IsAddText = !goal.m_AddText.empty();
  // Inserts beyond the number of targets are accepted; only too few are refused.
  if (goal.m_IsAddText && goal.m_AddText.size() < goal.m_RequiredGol.size())
    throw engine::ContentError(file, label, "\"m_AddText\" needs one insert per target");
  return goal;
}

c_Quest parse_quest(const nlohmann::json& e, const std::string& file, size_t index, e_TypeQuest p_Default) {
  // Built before the object check, so that even an entry of the wrong kind can be named in the
  // error.
  const std::string label = entry_label(e, "m_IdLocal", index);
  if (!e.is_object()) throw engine::ContentError(file, label, "expected an object");
  c_Quest q;
  q.m_IdLocal = engine::require<int32_t>(e, "m_IdLocal", file, label);
  if (q.m_IdLocal <= 0) throw engine::ContentError(file, label, "\"m_IdLocal\" must be above 0");
  q.m_Title = engine::require<std::string>(e, "m_Title", file, label);
  q.m_Descriptions = optional_field<std::string>(e, "m_Descriptions", "", file, label);
  // The list decides the default and the entry may override it. The type matters later:
  // Quest_Manager::f_QuestIsDone raises levels only for quests whose type matches the reported
  // list.
  q.m_QuestType = optional_name(e, "m_QuestType", p_Default, type_quest_from_name, file, label);
  q.m_QuestGroup = optional_name(e, "m_QuestGroup", e_QuestGroup::Regular, quest_group_from_name, file, label);
  q.m_Goal = parse_goal(e, q.m_IdLocal, file, label);
  return q;
}

// Reads one array of quests in file order. The caller passes the same two sets for each list, so
// an id or title already used in the first is also refused in the second.
std::vector<c_Quest> parse_list(const nlohmann::json& j, const char* key, const std::string& file,
                                e_TypeQuest p_Default, std::set<int32_t>& ids, std::set<std::string>& titles) {
  std::vector<c_Quest> out;
  const auto& list = engine::require_list(j, key, file, key);
  for (size_t i = 0; i < list.size(); ++i) {
    c_Quest q = parse_quest(list[i], file, i, p_Default);
    const std::string label = std::to_string(q.m_IdLocal);
    if (!ids.insert(q.m_IdLocal).second) throw engine::ContentError(file, label, "\"m_IdLocal\" used twice");
    // Titles must be unique because Quest_Manager::f_ActiveQuest starts a quest by its title and
    // stops at the first match.
    if (!titles.insert(q.m_Title).second) throw engine::ContentError(file, label, "\"m_Title\" used twice");
    out.push_back(std::move(q));
  }
  return out;
}

}  // namespace

std::string_view goal_type_name(e_Goaltype t) { return enum_names::name_of(kGoals, t); }
std::optional<e_Goaltype> goal_type_from_name(std::string_view name) { return enum_names::lookup(kGoals, name); }

QuestCatalogue QuestCatalogue::load(const engine::Content& content) {
  const std::string file = kFile;
  const nlohmann::json j = content.load(file);
  QuestCatalogue c;
  std::set<int32_t> ids;
  std::set<std::string> titles;
  c.m_Quest = parse_list(j, "quests", file, e_TypeQuest::Planner, ids, titles);
  c.m_MultiReward = parse_list(j, "offerwall", file, e_TypeQuest::OfferWall, ids, titles);
  // The offerwall quests count their stages from the start.
  for (auto& q : c.m_MultiReward) q.m_IsActive = true;
  for (const auto& m : engine::require_list(j, "secret_missions", file, "secret_missions")) {
    auto name = engine::convert<std::string>(m, file, "secret_missions", "a goal name");
    auto goal = goal_type_from_name(name);
    if (!goal) throw engine::ContentError(file, "secret_missions", "unknown goal \"" + name + "\"");
    // The file's order is kept, and f_SecretMissionTicks returns its ticks in that same order.
    c.m_SecretMissions.push_back(*goal);
  }
  if (c.m_SecretMissions.size() != 3) throw engine::ContentError(file, "secret_missions", "expected three goals");
  return c;
}

}  // namespace game
