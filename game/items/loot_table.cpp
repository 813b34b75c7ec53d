/*
 * Reads weighted loot trees from JSON and draws item results from them. A table must be loaded
 * with from_json, then prepared with f_Start, which turns weights into running totals at each
 * level, before it can be drawn from. A draw picks a top branch, settles the entry count, walks
 * down the branching nodes to a leaf and picks that many entries there, each with its own amount.
 * All picks share the cumulative draw in Formula, and a failed pick ends the draw with a null
 * outcome.
 */
#include "game/items/loot_table.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/device/random.h"
#include "engine/log/log.h"

namespace game {

namespace Formulas {

int Formula::f_FormulaDisrtibutionGachaWithCumulative(engine::Random& p_Random, const std::vector<float>& p_Probabilty) {
  if (p_Probabilty.empty()) {
    engine::log::error("loot draw from an empty weight list");
    return -1;
  }
  // Weights 5, 3, 2 arrive as 5, 8, 10, so r is between 0 and 10: r = 5 gives index 0, 6.5 gives 1
  // and 9 gives 2. A zero weight after the first repeats the previous total and can't be picked,
  // because the lower index matches first.
  float r = p_Random.range(0.0f, p_Probabilty.back());
  for (size_t i = 0; i < p_Probabilty.size(); ++i)
    if (r <= p_Probabilty[i]) return static_cast<int>(i);
  return 0;
}

int Formula::f_FormulaDistributionGacha(engine::Random& p_Random, const std::vector<float>& p_Probabiltys) {
  std::vector<float> c;
  c.reserve(p_Probabiltys.size());
  float sum = 0;
  for (float w : p_Probabiltys) c.push_back(sum += w);
  return f_FormulaDisrtibutionGachaWithCumulative(p_Random, c);
}

bool Formula::f_RandomDistributionGachaUsingInt(engine::Random& p_Random, int p_Probabilty, int p_MaxProbabilty) {
  // The integer range excludes its upper end, hence the + 1. With p = 25 and m = 100, 25 of the
  // 101 possible values succeed.
  return p_Random.range(0, p_MaxProbabilty + 1) < p_Probabilty;
}

bool Formula::f_RandomDistributionGacha(engine::Random& p_Random, float p_Probabilty, float p_MaxProbabilty) {
  // Flooring makes a fractional chance act like the next whole number: with m = 100, p = 2.5
  // accepts the floors 0, 1 and 2, the same as p = 3.
  return std::floor(p_Random.range(0.0f, p_MaxProbabilty)) < p_Probabilty;
}

}  // namespace Formulas

using Formulas::Formula;

Result_Class LootInfo_Class::f_ReturnLootResult(engine::Random& p_Random) const {
  // The upper amount is excluded, so a range of 1 to 3 gives 1 or 2.
  return Result_Class{m_LootData, p_Random.range(m_MinAmount, m_MaxAmount)};
}

// Prepares this node and, for a branch, its whole subtree first. Totals are appended, so
// t_Probabilty must be empty beforehand.
void LootData_Class::f_Start() {
  float sum = 0;
  if (m_IsBranching) {
    for (auto& child : m_LootDataClass) {
      child.f_Start();
      t_Probabilty.push_back(sum += child.m_Weight);
    }
  } else {
    for (const auto& e : m_LootInfoClass) t_Probabilty.push_back(sum += e.m_DropWeight);
  }
}

ResultDropPtr LootData_Class::f_GetLootResult(engine::Random& p_Random, int p_LootCount) {
  // Walks down by pointer instead of copying nodes, so t_Index and t_Results are stored in the
  // tree itself and describe the latest draw.
  LootData_Class* node = this;
  while (node->m_IsBranching) {
    int i = Formula::f_FormulaDisrtibutionGachaWithCumulative(p_Random, node->t_Probabilty);
    // An unprepared node has an empty list, for which the pick returns -1; that ends here as a
    // null outcome instead of a bad index.
    if (i < 0 || i >= static_cast<int>(node->m_LootDataClass.size())) return nullptr;
    node->t_Index = i;
    node = &node->m_LootDataClass[i];
  }
  node->t_Results.clear();
  // Entries are drawn with replacement, so the same item can come up more than once. A count of 0
  // skips the loop and gives a non-null outcome without results.
  for (int n = 0; n < p_LootCount; ++n) {
    int i = Formula::f_FormulaDisrtibutionGachaWithCumulative(p_Random, node->t_Probabilty);
    if (i < 0 || i >= static_cast<int>(node->m_LootInfoClass.size())) return nullptr;
    node->t_Results.push_back(node->m_LootInfoClass[i].f_ReturnLootResult(p_Random));
  }
  // The outcome receives a copy, so clearing t_Results on the next draw doesn't touch outcomes
  // already handed out.
  return std::make_shared<ResultDrop_Class>(node->t_Results);
}

void LootMaster_Class::f_Start() {
  float sum = 0;
  for (auto& branch : m_ResultDrop) {
    branch.f_Start();
    t_Probabiltys.push_back(sum += branch.m_Weight);
  }
}

ResultDropPtr LootMaster_Class::f_Draw(engine::Random& p_Random, int p_Count) {
  // A table without branches returns the remembered outcome, which is null before the first draw.
  if (m_ResultDrop.empty()) return t_ResultDrop;
  size_t branch = 0;
  // A single branch is taken directly: its weight has no effect, no random number is used and
  // t_Index stays as it was.
  if (m_ResultDrop.size() > 1) {
    int i = Formula::f_FormulaDisrtibutionGachaWithCumulative(p_Random, t_Probabiltys);
    if (i < 0 || i >= static_cast<int>(m_ResultDrop.size())) return nullptr;
    t_Index = i;
    branch = static_cast<size_t>(i);
  }
  // The branch is drawn first, then the count.
  int count = p_Count >= 0 ? p_Count : p_Random.range(m_MinDropAmount, m_MaxDropAmount);
  auto outcome = m_ResultDrop[branch].f_GetLootResult(p_Random, count);
  if (!outcome) return nullptr;
  // Stored only on success, so a failed draw keeps the previous outcome. The caller and
  // t_ResultDrop share one object, and a change made through either is seen by both.
  t_ResultDrop = outcome;
  return outcome;
}

ResultDropPtr LootMaster_Class::f_GetLootDrop(engine::Random& p_Random) { return f_Draw(p_Random, -1); }

ResultDropPtr LootMaster_Class::f_GetLootDrop(engine::Random& p_Random, int p_DropAmount) {
  // Negative counts become 0 because f_Draw takes a negative count as the request for a random
  // one.
  return f_Draw(p_Random, p_DropAmount < 0 ? 0 : p_DropAmount);
}

namespace {

LootData_Class node_from_json(const nlohmann::json& j, const std::vector<LootDatabase_Scriptable>& items,
                              const std::string& file, const std::string& where) {
  LootData_Class n;
  n.m_Weight = engine::optional_field<float>(j, "m_Weight", 1.0f, file, where);
  if (n.m_Weight < 0) throw engine::ContentError(file, where, "negative m_Weight");
  // The presence of m_LootDataClass makes the node a branch, and any m_LootInfoClass beside it is
  // not read.
  if (j.contains("m_LootDataClass")) {
    n.m_IsBranching = true;
    const auto& kids = j.at("m_LootDataClass");
    if (!kids.is_array() || kids.empty()) throw engine::ContentError(file, where, "a branch without children");
    // The path grows by one index per level, so an error can name a node such as Oak/0/2.
    for (size_t i = 0; i < kids.size(); ++i)
      n.m_LootDataClass.push_back(node_from_json(kids[i], items, file, where + "/" + std::to_string(i)));
    return n;
  }
  if (!j.contains("m_LootInfoClass") || !j.at("m_LootInfoClass").is_array() || j.at("m_LootInfoClass").empty())
    throw engine::ContentError(file, where, "a leaf without entries");
  for (const auto& e : j.at("m_LootInfoClass")) {
    LootInfo_Class info;
    auto name = engine::require<std::string>(e, "item", file, where);
    info.m_LootData = find_item(items, name);
    if (!info.m_LootData) throw engine::ContentError(file, where, "\"" + name + "\" is not an item");
    info.m_DropWeight = engine::optional_field<float>(e, "m_DropWeight", 1.0f, file, where + "/" + name);
    info.m_MinAmount = engine::optional_field<int>(e, "m_MinAmount", 1, file, where + "/" + name);
    // The default for m_MaxAmount is computed as m_MinAmount + 1 even when the field is present,
    // and that sum would overflow at the largest int.
    if (info.m_MinAmount == std::numeric_limits<int>::max())
      throw engine::ContentError(file, where + "/" + name, "m_MinAmount is out of range");
    info.m_MaxAmount = engine::optional_field<int>(e, "m_MaxAmount", info.m_MinAmount + 1, file, where + "/" + name);
    if (info.m_DropWeight < 0 || info.m_MinAmount > info.m_MaxAmount)
      throw engine::ContentError(file, where + "/" + name, "bad weight or amount range");
    n.m_LootInfoClass.push_back(info);
  }
  return n;
}

}  // namespace

LootMaster_Class LootMaster_Class::from_json(const nlohmann::json& j, const std::vector<LootDatabase_Scriptable>& items,
                                             const std::string& file) {
  LootMaster_Class t;
  t.m_LootCode = engine::optional_field<std::string>(j, "m_LootCode", "", file, "");
  const std::string where = t.m_LootCode.empty() ? std::string("table") : t.m_LootCode;
  t.m_DropAmount = engine::optional_field<int>(j, "m_DropAmount", 1, file, where);
  t.m_MinDropAmount = engine::optional_field<int>(j, "m_MinDropAmount", 1, file, where);
  t.m_MaxDropAmount = engine::optional_field<int>(j, "m_MaxDropAmount", 2, file, where);
  if (t.m_MinDropAmount > t.m_MaxDropAmount) throw engine::ContentError(file, where, "m_MinDropAmount above m_MaxDropAmount");
  // A missing list gives a table without branches, whereas a present value that isn't a list is an
  // error.
  if (j.contains("m_ResultDrop")) {
    const auto& branches = j.at("m_ResultDrop");
    if (!branches.is_array()) throw engine::ContentError(file, where, "m_ResultDrop is not a list");
    for (size_t i = 0; i < branches.size(); ++i)
      t.m_ResultDrop.push_back(node_from_json(branches[i], items, file, where + "/" + std::to_string(i)));
  }
  return t;
}

}  // namespace game
