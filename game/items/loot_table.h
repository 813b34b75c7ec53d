#pragma once
// Loot tables: a weighted tree whose leaves hold weighted item entries with an amount
// range, prepared once into cumulative weight lists, and the chance tests of Formula.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/items/definitions.h"

namespace engine {
class Random;
}

namespace game {

namespace Formulas {

class Formula {
 public:
  // Index drawn from a cumulative list: r uniform in [0, last], both included; the first
  // index with r <= c[i] (ties go to the lower index); 0 when none qualifies. -1 (logged)
  // for an empty list.
  static int f_FormulaDisrtibutionGachaWithCumulative(engine::Random& p_Random, const std::vector<float>& p_Probabilty);
  // The same from plain weights.
  static int f_FormulaDistributionGacha(engine::Random& p_Random, const std::vector<float>& p_Probabiltys);
  // r uniform integer in [0, m], success when r < p (p in m+1).
  static bool f_RandomDistributionGachaUsingInt(engine::Random& p_Random, int p_Probabilty, int p_MaxProbabilty);
  // r = floor of a uniform float in [0, m], success when r < p.
  static bool f_RandomDistributionGacha(engine::Random& p_Random, float p_Probabilty, float p_MaxProbabilty);
};

}  // namespace Formulas

// One drawn entry. Activities may change it in place.
struct Result_Class {
  const LootDatabase_Scriptable* m_LootData = nullptr;
  int32_t m_Amount = 0;
};

// A draw's outcome; owns its own copy of the results.
struct ResultDrop_Class {
  ResultDrop_Class() = default;
  explicit ResultDrop_Class(std::vector<Result_Class> p_Results) : m_Results(std::move(p_Results)) {}
  std::vector<Result_Class> m_Results;
};
using ResultDropPtr = std::shared_ptr<ResultDrop_Class>;

struct LootInfo_Class {
  const LootDatabase_Scriptable* m_LootData = nullptr;
  float m_DropWeight = 0;
  int32_t m_MinAmount = 1;
  int32_t m_MaxAmount = 2;  // exclusive
  Result_Class f_ReturnLootResult(engine::Random& p_Random) const;
};

struct LootData_Class {
  std::vector<LootInfo_Class> m_LootInfoClass;
  bool m_IsBranching = false;
  std::vector<LootData_Class> m_LootDataClass;
  float m_Weight = 0;
  std::vector<Result_Class> t_Results;
  std::vector<float> t_Probabilty;
  int32_t t_Index = 0;

  void f_Start();
  // Null (logged) when a node on the way has nothing to draw from.
  ResultDropPtr f_GetLootResult(engine::Random& p_Random, int p_LootCount);
};

struct LootMaster_Class {
  std::string m_LootCode;
  Enum::e_DamageType m_RequiredDamageType = Enum::e_DamageType::NONE;
  int32_t m_DropAmount = 1;
  int32_t m_MinDropAmount = 1;
  int32_t m_MaxDropAmount = 2;  // exclusive
  std::vector<LootData_Class> m_ResultDrop;
  ResultDropPtr t_ResultDrop;  // the last outcome; null before the first draw
  std::vector<float> t_Probabiltys;
  int32_t t_Index = 0;

  void f_Start();
  // One draw with a random number of entries in [m_MinDropAmount, m_MaxDropAmount).
  ResultDropPtr f_GetLootDrop(engine::Random& p_Random);
  // One draw of exactly p_DropAmount entries.
  ResultDropPtr f_GetLootDrop(engine::Random& p_Random, int p_DropAmount);

  // Reads a table from authored JSON:
  //   {"m_LootCode": "Oak", "m_MinDropAmount": 1, "m_MaxDropAmount": 2,
  //    "m_ResultDrop": [{"m_Weight": 3, "m_LootDataClass": [...]}            (branch)
  //                     {"m_Weight": 1, "m_LootInfoClass": [{"item": "Oak Log",
  //                        "m_DropWeight": 5, "m_MinAmount": 1, "m_MaxAmount": 3}]}]} (leaf)
  // Item names are resolved against the catalogue; an unknown name, a branch without
  // children or a leaf without entries raises engine::ContentError. Not yet prepared.
  static LootMaster_Class from_json(const nlohmann::json& j, const std::vector<LootDatabase_Scriptable>& items,
                                    const std::string& file);

 private:
  ResultDropPtr f_Draw(engine::Random& p_Random, int p_Count);
};

}  // namespace game
