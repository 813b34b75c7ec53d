/*
 * Runs the quests: takes goal reports, raises levels, pays out claims and rebuilds the planner
 * list. A report enters at f_CheckQuestIsDone, f_QuestIsDone applies it to the chosen list, and a
 * reached level passes through f_LevelReached and f_Notification, which lists the quests anew.
 * Rewards gather in a quest's m_Reward until f_Claim, and are deducted only once the currency
 * manager confirms. m_QuestActive holds raw pointers into m_Quest, so code that replaces or grows
 * m_Quest must refill it, as f_LoadQuests does.
 */
#include "game/progression/quest_manager.h"

#include <algorithm>

#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/items/inventory.h"
#include "game/persistence/save_manager.h"
#include "game/progression/quest_catalogue.h"

namespace game {

Quest_Manager* Quest_Manager::m_Instance = nullptr;

namespace {

constexpr int kQuestTools = 4;  // tool levels 0 pickaxe .. 3 sickle have their upgrade quests

// The offerwall stages and what each waits for (home levels; stage 2 counts tools).
constexpr int kToolsCounted = 5;       // tool levels 0 mining .. 4 breeding
constexpr int kToolLevelCounted = 3;   // a tool above this level counts at stage 2
constexpr int kSingleRewardHome = 12;  // builds count once the home is above this level
// House levels whose build counts for the house quests.
constexpr int kHouseQuestLevels[] = {4, 9, 13, 14};
// BetterLife quests to finish before the villa's post claim opens.
constexpr int kVillaQuests = 3;
// Quests whose saved copies of older versions carry out-of-date fields (see f_UpdateQuest).
constexpr int32_t kSavingsQuest = 20, kHouseQuest = 12, kRestaurantCropsQuest = 11;

}  // namespace

Quest_Manager::Quest_Manager(QuestCatalogue catalogue, Game_Manager& game, Player_Data& player, Inventory& inventory,
                             SaveManager& saves, Currency_Manager& currency)
    : game_(game), player_(player), inventory_(inventory), saves_(saves), currency_(currency),
      m_Authored(catalogue.m_Quest), m_AuthoredMultiReward(catalogue.m_MultiReward) {
  m_Instance = this;
  // The initialiser list has already copied both lists into the authored members, which
  // f_LoadQuests starts from, so the catalogue can be emptied here.
  m_Quest = std::move(catalogue.m_Quest);
  m_MultiReward = std::move(catalogue.m_MultiReward);
  m_SecretMissions = std::move(catalogue.m_SecretMissions);
  auto& values = saves_.m_Values;
  // The villa flag lives in this object, and the save reads and writes it through these two
  // accessors.
  values.m_IsPostClaimVilla.get = [this] { return m_IsPostClaimVilla; };
  values.m_IsPostClaimVilla.set = [this](const bool& v) { m_IsPostClaimVilla = v; };
  m_OnGoal = game_.goal_progressed.connect(
      [this](e_Goaltype type, float amount, const std::string& name) { f_CheckQuestIsDone(type, amount, name, 1); });
  // The game starts: outside the first-login tutorial the planner quests are listed.
  if (!player_.m_FirstLogin) f_ActivatePlanner();
}

Quest_Manager::~Quest_Manager() {
  auto& values = saves_.m_Values;
  // The accessors capture this object, so they must go before it does.
  values.m_IsPostClaimVilla.get = nullptr;
  values.m_IsPostClaimVilla.set = nullptr;
  if (m_Instance == this) m_Instance = nullptr;
}

// ------------------------------------------------------------------------------ reports

void Quest_Manager::f_CheckQuestIsDone(e_Goaltype p_Type, float m_Amount, const std::string& p_Name, int p_QuestNomber) {
  // Sees each report before any quest changes, whatever the list number.
  if (m_OnReport) m_OnReport(p_Type, m_Amount, p_Name, p_QuestNomber);
  if (p_QuestNomber == kPlannerList) {
    f_QuestIsDone(m_QuestActive, p_Type, m_Amount, p_Name, e_TypeQuest::Planner);
  } else if (p_QuestNomber == kOfferWallList) {
    std::vector<c_Quest*> list;
    for (auto& q : m_MultiReward) list.push_back(&q);
    f_QuestIsDone(list, p_Type, m_Amount, p_Name, e_TypeQuest::OfferWall);
  }
  // Runs after the walk, because finishing a quest hides the tutorial panel; this shows it again
  // if another quest is still active.
  f_UpdateTutorial();
  report_applied.emit();
}

bool Quest_Manager::f_QuestIsDone(std::vector<c_Quest*>& p_Quest, e_Goaltype p_Type, float m_Amount,
                                  const std::string& p_Name, e_TypeQuest p_Qtype) {
  // By position: reaching a level rebuilds the planner list, and the walk stops there.
  for (size_t i = 0; i < p_Quest.size(); ++i) {
    c_Quest& q = *p_Quest[i];
    // Skips quests that are done and waiting for their claim.
    if (!q.m_IsActive) continue;
    q.m_Goal.f_QuestProgress(p_Type, m_Amount, p_Name, inventory_.m_Items);
    goal_reported.emit(q);
    // Only a report of the goal's own kind finishes it.
    if (q.m_Goal.m_GoalType != p_Type || !q.m_Goal.f_IsReached()) continue;
    // Ends the quest for now; if levels remain, the list rebuild inside f_LevelReached switches a
    // planner quest back on.
    q.f_Complete();
    tutorial_quest_changed.emit(false, std::string{});
    if (player_.m_FirstLogin) game_.f_ContinueTutorialAfter(1);
    // A tutorial quest sits in the planner list under another type: it is finished here without a
    // level, a reward or a save, and the walk goes on.
    if (q.m_QuestType != p_Qtype) continue;
    if (!q.m_Goal.f_AtMaxLevel()) f_LevelReached(q, p_Type);
    saves_.f_SaveProgress();
    saves_.f_SaveExtra();
    // For a planner report p_Quest is m_QuestActive itself, which f_LevelReached has just
    // refilled, so position i may now mean another quest.
    return true;
  }
  return false;
}

void Quest_Manager::f_LevelReached(c_Quest& p_Quest, e_Goaltype p_Type) {
  c_QuestGoal& goal = p_Quest.m_Goal;
  // The level goes up before f_Notification rebuilds the list, so the rebuild picks the new
  // target. With targets 10, 20, 30, a planner quest reaching 10 at level 0 moves to level 1 and
  // reads 10 of 20, or 0 of 20 when m_IsReset is set.
  goal.m_Level += 1;
  goal.m_IsTakeReward = true;
  if (goal.m_IsReset) goal.t_CurrentAmount = 0;
  f_Notification(p_Quest);
  if (p_Type != e_Goaltype::SingleReward) f_Counter(goal.m_GroupRewardType) += goal.m_AmountReward;
  // Needs the raised level, since it counts quests that have reached their maximum.
  f_CheckPostClaimVilla();
}

void Quest_Manager::f_ReportToolUpgrade(int p_Stall) {
  static constexpr e_Goaltype kTools[] = {e_Goaltype::UpgradePickaxe, e_Goaltype::UpgradeAxe, e_Goaltype::UpgradeRode,
                                          e_Goaltype::UpgradeSickle};
  // An index outside the four tools reports nothing, not even to the offerwall.
  if (p_Stall < 0 || p_Stall > 3) return;
  f_CheckQuestIsDone(kTools[p_Stall], 1, "", kPlannerList);
  f_MultyReward();
}

// The first four tools go through f_ReportToolUpgrade, which also checks the offerwall stage;
// other entries have no upgrade quest and get the offerwall check alone.
void Quest_Manager::f_ToolUpgraded(int p_Entry) {
  if (p_Entry >= 0 && p_Entry < kQuestTools) f_ReportToolUpgrade(p_Entry);
  else f_MultyReward();
}

void Quest_Manager::f_ReportHouseLevel(int p_NewLevel) {
  // Reads the player's stored home level and not p_NewLevel, so that field must already be raised
  // when this is called.
  f_SingleReward();
  if (std::find(std::begin(kHouseQuestLevels), std::end(kHouseQuestLevels), p_NewLevel) != std::end(kHouseQuestLevels))
    f_CheckQuestIsDone(e_Goaltype::UpgradeRumah, 1, "", kPlannerList);
}

// ------------------------------------------------------------------------------ lists

bool Quest_Manager::f_RestaurantPhase() const { return saves_.m_Values.m_IsUntoucableActive.read(); }

// Decides anew which quests of one type are listed and which of them count reports, setting
// m_IsActive and the current target on the way.
void Quest_Manager::f_ActivePlanner(e_TypeQuest p_Type, std::vector<c_Quest*>& p_Quest) {
  p_Quest.clear();
  const bool restaurant = f_RestaurantPhase();
  for (auto& q : m_Quest) {
    if (q.m_QuestType != p_Type) continue;
    const bool below = !q.m_Goal.f_AtMaxLevel();
    // A restaurant quest is listed only during the restaurant phase and while levels remain. A
    // quest of another group also stays listed at its maximum level until its reward is claimed.
    const bool listed = q.m_QuestGroup == e_QuestGroup::TheWorldRestaurant ? restaurant && below : below || q.m_IsClaim;
    if (!listed) {
      q.m_IsActive = false;  // out of the list, out of the reports (and of a save's active set)
      continue;
    }
    // A finished quest waiting for its claim is listed, not counting.
    q.m_IsActive = below;
    // The level may have changed since the last rebuild, and both the progress cap and f_IsReached
    // use this stored target.
    q.m_Goal.m_RequiredAmount = q.m_Goal.f_RequiredAmount();
    p_Quest.push_back(&q);
  }
  // Opening the planner during the first-login tutorial must not drop the tutorial quest the
  // player is working on: it keeps receiving reports.
  if (player_.m_FirstLogin)
    for (auto& q : m_Quest)
      if (q.m_QuestType == e_TypeQuest::Tutorial && q.m_IsActive) p_Quest.push_back(&q);
  planner_list_rebuilt.emit();
}

void Quest_Manager::f_ActivatePlanner() { f_ActivePlanner(e_TypeQuest::Planner, m_QuestActive); }

// Takes the flags as they are, for quests of every type, whereas f_ActivePlanner works the flags
// out itself.
void Quest_Manager::f_RebuildFromActiveFlags() {
  m_QuestActive.clear();
  for (auto& q : m_Quest)
    if (q.m_IsActive) m_QuestActive.push_back(&q);
}

void Quest_Manager::f_ActiveQuest(const std::string& p_Name) {
  for (auto& q : m_Quest) {
    if (q.m_Title != p_Name) continue;
    q.m_IsActive = true;
    q.m_Goal.m_RequiredAmount = q.m_Goal.f_RequiredAmount();
    break;
  }
  f_RebuildFromActiveFlags();
  f_UpdateTutorial();
}

void Quest_Manager::f_UpdateTutorial() {
  if (!player_.m_FirstLogin) return;
  const c_Quest* shown = nullptr;
  // There is no early exit, so with several active quests the last one in list order is shown.
  for (const auto& q : m_Quest)
    if (q.m_IsActive) shown = &q;
  if (!shown) return;
  // Progress 2.5 towards a target of 5 reads "( 2.5 / 5 )".
  tutorial_quest_changed.emit(true, "( " + amount_text(shown->m_Goal.m_CurrentAmount()) + " / " +
                                 std::to_string(shown->m_Goal.m_RequiredAmount) + " )");
}

void Quest_Manager::f_Notification(c_Quest& p_item) {
  p_item.m_Reward += 1;
  // Set before the rebuild below: a quest that has just reached its maximum level stays listed
  // only because of this flag.
  p_item.m_IsClaim = true;
  level_reached.emit(p_item);
  f_ActivatePlanner();
}

void Quest_Manager::f_ReportOfferWall(e_Goaltype p_Type) { f_CheckQuestIsDone(p_Type, 1, "", kOfferWallList); }

// Each offerwall stage has its own condition, checked against the player's current state; a stage
// past the last case reports nothing.
void Quest_Manager::f_MultyReward() {
  const int home = player_.m_Homelevel;
  switch (player_.m_IndexOfferWallMultiReward) {
    case 0: f_ReportOfferWall(e_Goaltype::MultiReward); break;
    case 1:
      if (home >= 5) f_ReportOfferWall(e_Goaltype::MultiReward);
      break;
    case 2:
      // Sends one report per tool above the level, so tool levels 4, 5, 2, 4, 1 make three. The
      // size check covers a player record with fewer tools.
      for (int t = 0; t < kToolsCounted && t < static_cast<int>(player_.m_LevelTool.size()); ++t)
        if (player_.m_LevelTool[t] > kToolLevelCounted) f_ReportOfferWall(e_Goaltype::MultiReward);
      break;
    case 3:
      if (home >= 11) {
        f_ReportOfferWall(e_Goaltype::MultiReward);
        f_ReportOfferWall(e_Goaltype::SingleReward);
      }
      break;
    case 4:
      if (home >= 14) f_ReportOfferWall(e_Goaltype::MultiReward);
      break;
    default: break;
  }
}

void Quest_Manager::f_SingleReward() {
  if (player_.m_Homelevel > kSingleRewardHome) f_ReportOfferWall(e_Goaltype::SingleReward);
}

void Quest_Manager::f_CheckMultiReward(std::vector<c_Quest>& p_Quest) {
  for (auto& q : p_Quest) {
    if (!q.m_IsActive || q.m_Goal.m_GoalType != e_Goaltype::MultiReward) continue;
    if (q.m_Goal.m_Level < 10) break;
    q.m_IsActive = false;
  }
  const int stage = player_.m_IndexOfferWallMultiReward;
  // With the stages used up nothing more is granted, and the index stays where it is.
  if (stage < 0 || stage >= static_cast<int>(p_Quest.size())) return;
  c_Quest& q = p_Quest[static_cast<size_t>(stage)];
  q.m_IsActive = false;
  q.m_Reward += 1;
  q.m_IsClaim = true;
  // Moves on last, since the index still had to pick the quest rewarded above.
  player_.m_IndexOfferWallMultiReward += 1;
}

void Quest_Manager::f_UpdateQuest() {
  // Copies kept in saves of older versions carry these quests' old targets, inserts and title:
  // they take the authored ones.
  auto authored = [this](int32_t id) {
    // Looks the quest up by id; a saved quest that is no longer authored yields null and is left
    // alone.
    auto it = std::find_if(m_Authored.begin(), m_Authored.end(), [id](const c_Quest& a) { return a.m_IdLocal == id; });
    return it == m_Authored.end() ? nullptr : &*it;
  };
  for (auto& q : m_Quest) {
    const c_Quest* a = authored(q.m_IdLocal);
    if (!a) continue;
    if (q.m_IdLocal == kSavingsQuest) q.m_Goal.m_RequiredGol = a->m_Goal.m_RequiredGol;
    if (q.m_IdLocal == kHouseQuest) q.m_Goal.m_AddText = a->m_Goal.m_AddText;
    if (q.m_IdLocal == kRestaurantCropsQuest) q.m_Title = a->m_Title;
  }
}

// Joins both lists into one; f_LoadQuests sorts them apart again by id.
std::vector<c_Quest> Quest_Manager::f_SavedQuests() const {
  std::vector<c_Quest> all = m_Quest;
  all.insert(all.end(), m_MultiReward.begin(), m_MultiReward.end());
  return all;
}

void Quest_Manager::f_LoadQuests(std::vector<c_Quest> p_Saved) {
  // The authored lists in their order, each quest replaced by its saved copy; saved quests
  // neither list has any longer are kept at the end of the quest list. A save without
  // quests (written before they existed) starts every quest afresh.
  std::vector<c_Quest> quests = m_Authored;
  std::vector<c_Quest> offerwall = m_AuthoredMultiReward;
  auto place = [](std::vector<c_Quest>& list, c_Quest& saved) {
    auto it = std::find_if(list.begin(), list.end(), [&saved](const c_Quest& q) { return q.m_IdLocal == saved.m_IdLocal; });
    // Nothing has been moved out of the saved quest on a miss, so the caller can still try the
    // other list or append it.
    if (it == list.end()) return false;
    *it = std::move(saved);
    return true;
  };
  std::set<int32_t> seen;
  for (auto& s : p_Saved) {
    // When a save holds an id twice, the first copy wins.
    if (!seen.insert(s.m_IdLocal).second) continue;
    if (!place(quests, s) && !place(offerwall, s)) quests.push_back(std::move(s));
  }
  // These pointers lead into the vector about to be replaced, so they are dropped first and
  // collected again once the new lists stand.
  m_QuestActive.clear();
  m_Quest = std::move(quests);
  m_MultiReward = std::move(offerwall);
  f_RebuildFromActiveFlags();
  // Edits fields in place without adding or removing quests, so the pointers just collected stay
  // valid.
  f_UpdateQuest();
}

c_Quest* Quest_Manager::f_Find(int32_t p_IdLocal) {
  for (auto* list : {&m_Quest, &m_MultiReward})
    for (auto& q : *list)
      if (q.m_IdLocal == p_IdLocal) return &q;
  return nullptr;
}

// The results index m_QuestActive and hold only until its next rebuild.
std::vector<int> Quest_Manager::f_GroupPositions(e_QuestGroup p_Group) const {
  std::vector<int> out;
  for (size_t i = 0; i < m_QuestActive.size(); ++i)
    if (m_QuestActive[i]->m_QuestGroup == p_Group) out.push_back(static_cast<int>(i));
  return out;
}

// ------------------------------------------------------------------------------ claims

int32_t& Quest_Manager::f_Counter(int32_t p_GroupRewardType) {
  return p_GroupRewardType == 1 ? player_.m_RewardMultiRewardCount : player_.m_RewardPlannerCount;
}

// Asks the currency manager to pay what is waiting. True means the request was made, not that it
// was paid; false means nothing is waiting or an earlier claim on this quest is still unanswered.
bool Quest_Manager::f_Claim(c_Quest& p_Quest, const std::string& p_Source) {
  const int32_t id = p_Quest.m_IdLocal;
  const int32_t amount = p_Quest.m_Reward;
  if (amount <= 0 || f_ClaimPending(id)) return false;
  // Marked before the request, so the mark is already there to be removed even if an answer
  // arrives during the call. The callbacks carry the id and not the quest, because a load may
  // replace the lists meanwhile.
  m_ClaimsPending.insert(id);
  currency_.f_AddAnanas(
      amount, "ananas", p_Source, [this, id, amount] { f_OnClaimConfirmed(id, amount); },
      [this, id] {
        // Only the mark is lifted; m_Reward was never reduced, so the same reward can be claimed
        // again.
        m_ClaimsPending.erase(id);
        claims_changed.emit();
      });
  return true;
}

void Quest_Manager::f_OnClaimConfirmed(int32_t p_IdLocal, int32_t p_Amount) {
  m_ClaimsPending.erase(p_IdLocal);
  c_Quest* q = f_Find(p_IdLocal);
  if (!q) return;
  // Levels reached while the answer was on its way stay waiting.
  q->m_Reward = std::max(0, q->m_Reward - p_Amount);
  int32_t& counter = f_Counter(q->m_Goal.m_GroupRewardType);
  // Held at 0 because f_UpdateTabQuest resets the planner counter on its own, so it may already be
  // below the claimed amount.
  counter = std::max(0, counter - p_Amount);
  currency_.f_AddBtl10(p_Amount, "minute10", "Quest", nullptr);
  // If 2 were claimed and another level was reached before the answer, m_Reward went to 3 and is
  // now 1, so the quest stays claimable.
  if (q->m_Reward == 0) {
    q->m_IsClaim = false;
    // A planner quest at its maximum level was listed only for its claim, so the rebuild now
    // removes it.
    if (q->m_QuestType == e_TypeQuest::Planner && q->m_Goal.f_AtMaxLevel()) f_ActivatePlanner();
  }
  saves_.f_SaveProgress();
  saves_.f_SaveExtra();
  claims_changed.emit();
}

void Quest_Manager::f_CheckPostClaimVilla() {
  // Once opened, the claim stays open; the count is not taken again.
  if (m_IsPostClaimVilla) return;
  int finished = 0;
  for (const auto& q : m_Quest) finished += q.m_QuestGroup == e_QuestGroup::BetterLife && q.m_Goal.f_AtMaxLevel();
  m_IsPostClaimVilla = finished >= kVillaQuests;
}

// Gives one tick per mission: set when at least one planner quest of that goal kind has reached
// its maximum level.
std::vector<bool> Quest_Manager::f_SecretMissionTicks() const {
  std::vector<bool> ticks;
  for (e_Goaltype g : m_SecretMissions)
    ticks.push_back(std::any_of(m_Quest.begin(), m_Quest.end(), [g](const c_Quest& q) {
      return q.m_QuestType == e_TypeQuest::Planner && q.m_Goal.m_GoalType == g && q.m_Goal.f_AtMaxLevel();
    }));
  return ticks;
}

// Shown while at least one BetterLife quest has levels left, so it is hidden once they are all
// finished or when there are none.
bool Quest_Manager::f_SecretMissionPanelShown() const {
  return std::any_of(m_Quest.begin(), m_Quest.end(), [](const c_Quest& q) {
    return q.m_QuestGroup == e_QuestGroup::BetterLife && !q.m_Goal.f_AtMaxLevel();
  });
}

}  // namespace game
