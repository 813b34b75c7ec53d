#pragma once
// The authored quests (content file "quests/quests.json"): the quest list of the quest
// manager, the offerwall list and the goals of the three secret missions.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/progression/quest_goal.h"

namespace engine {
class Content;
}

namespace game {

struct QuestCatalogue {
  static constexpr const char* kFile = "quests/quests.json";

  std::vector<c_Quest> m_Quest;
  std::vector<c_Quest> m_MultiReward;
  // The goal whose quest at its maximum level ticks each secret mission, in order.
  std::vector<e_Goaltype> m_SecretMissions;

  // Reads and checks the file; throws engine::ContentError naming the file and entry.
  static QuestCatalogue load(const engine::Content& content);
};

std::string_view goal_type_name(e_Goaltype t);
std::optional<e_Goaltype> goal_type_from_name(std::string_view name);

}  // namespace game
