/*
 * Maps each save record to its list of keys, with one Fields specialization per record whose visit
 * calls v(key, member) for its fields from top to bottom. V and R are both template parameters, so
 * one list can serve a visitor that fills a record and another that reads a const one. The keys
 * are made from the member names, which makes their spelling and the order of the lines part of
 * the stored format.
 */
#pragma once
// The stored field tables of every save record: the keys, in their stored order. Included
// only by the files that read or write the records.
#include "game/persistence/json_codec.h"
#include "game/persistence/save_records.h"

namespace game::persistence {

// Gives engine::Color its own value kind in place of whatever the primary template says. It stands
// ahead of the tables because a specialization has to be declared before the first use that would
// instantiate it.
template <>
struct ValueTraits<engine::Color> {
  static constexpr ValueKind kind = ValueKind::Color;
};

// #name turns the member's name into the key: PANTRY_FIELD(m_Id) becomes v("m_Id", r.m_Id).
// Renaming a member therefore renames its key, and data saved under the old key no longer matches.
// The macro relies on the parameters of visit being called v and r, and is undefined at the end so
// that it does not reach the including files.
#define PANTRY_FIELD(name) v(#name, r.name)
// The key is made the same way, but the visitor gets the result of image() and not the member
// itself. Listing such a member with PANTRY_FIELD would bypass that step.
#define PANTRY_IMAGE(name) v(#name, image(r.name))

template <>
struct Fields<IDCrops> {
  static constexpr bool kRecord = true;
  template <class V, class R>
  static void visit(V& v, R& r) {
    PANTRY_FIELD(m_ColorCrops);
    PANTRY_FIELD(m_IDCrops);
    PANTRY_FIELD(m_IdParentCropsCrops);
    PANTRY_FIELD(m_IdPlant);
    PANTRY_FIELD(m_RipeCrops);
    // The spelling is the stored key, so correcting it here would cut the field off from existing
    // saves.
    PANTRY_FIELD(m_Empety);
    PANTRY_FIELD(m_SecondTimer);
    PANTRY_FIELD(m_SecondGrow);
  }
};

template <>
struct Fields<FarmField> {
  static constexpr bool kRecord = true;
  template <class V, class R>
  static void visit(V& v, R& r) {
    PANTRY_FIELD(m_Id);
    PANTRY_FIELD(m_Timer);
    PANTRY_FIELD(m_MaxTimer);
    PANTRY_FIELD(m_Amount);
    PANTRY_FIELD(m_CropType);
    PANTRY_FIELD(m_Lock);
    PANTRY_FIELD(m_Planted);
    PANTRY_FIELD(m_Ripe);
    PANTRY_FIELD(m_LastTime);
    // m_HarvesTime and m_TimeHarvest are two separate keys with separate members; neither replaces
    // the other.
    PANTRY_FIELD(m_HarvesTime);
    PANTRY_FIELD(m_TimeHarvest);
    PANTRY_FIELD(m_ListCrops);
    PANTRY_FIELD(m_MultyAmount);
    PANTRY_FIELD(m_IsTree);
    PANTRY_FIELD(m_Offset);
  }
};

template <>
struct Fields<BreedingField> {
  static constexpr bool kRecord = true;
  template <class V, class R>
  static void visit(V& v, R& r) {
    PANTRY_FIELD(m_Id);
    PANTRY_FIELD(m_IDName);
    PANTRY_FIELD(m_Timer);
    PANTRY_FIELD(m_Amount);
    PANTRY_FIELD(m_MobType);
    PANTRY_IMAGE(m_Image);
    PANTRY_FIELD(m_Unlock);
    PANTRY_FIELD(m_LastTime);
    PANTRY_FIELD(m_SpawnTimer);
    PANTRY_FIELD(m_StackMob);
  }
};

template <>
struct Fields<c_ItemInventory> {
  static constexpr bool kRecord = true;
  template <class V, class R>
  static void visit(V& v, R& r) {
    PANTRY_FIELD(m_ItemName);
    PANTRY_FIELD(m_LootDes);
    PANTRY_IMAGE(m_Image);
    PANTRY_IMAGE(m_ImageCookalog);
    PANTRY_FIELD(m_Rarity);
    PANTRY_FIELD(m_Type);
    PANTRY_FIELD(m_MineralType);
    PANTRY_FIELD(m_Price);
    PANTRY_FIELD(m_AllPrice);
    PANTRY_FIELD(m_Amount);
    PANTRY_FIELD(m_Weight);
    PANTRY_FIELD(m_IdLocal);
    PANTRY_FIELD(m_Inventorys);
  }
};

template <>
struct Fields<SideItem> {
  static constexpr bool kRecord = true;
  template <class V, class R>
  static void visit(V& v, R& r) {
    PANTRY_FIELD(m_NameId);
    PANTRY_FIELD(m_ItemId);
    PANTRY_FIELD(m_Amount);
    PANTRY_IMAGE(m_Image);
    PANTRY_FIELD(m_Type);
  }
};

template <>
struct Fields<c_QuestGoal> {
  static constexpr bool kRecord = true;
  template <class V, class R>
  static void visit(V& v, R& r) {
    PANTRY_FIELD(m_GoalType);
    PANTRY_FIELD(m_SequenceMultiReward);
    PANTRY_FIELD(m_IdLocalization);
    PANTRY_FIELD(m_TypeSpesialQuest);
    PANTRY_FIELD(m_SpesialQuest);
    PANTRY_FIELD(m_RequiredAmount);
    // The t_ prefix is part of the key as well, although the other keys of this table start with
    // m_.
    PANTRY_FIELD(t_CurrentAmount);
    PANTRY_FIELD(m_Level);
    PANTRY_FIELD(m_MaxLevel);
    PANTRY_FIELD(m_RequiredGol);
    PANTRY_FIELD(m_TypeRewards);
    PANTRY_FIELD(m_AmountReward);
    PANTRY_FIELD(m_GroupRewardType);
    PANTRY_FIELD(m_IsReset);
    PANTRY_FIELD(m_IsTakeReward);
    PANTRY_FIELD(m_IsAddText);
    PANTRY_FIELD(m_AddText);
  }
};

template <>
struct Fields<c_Quest> {
  static constexpr bool kRecord = true;
  template <class V, class R>
  static void visit(V& v, R& r) {
    PANTRY_FIELD(m_IdLocal);
    PANTRY_FIELD(m_IsActive);
    PANTRY_FIELD(m_Title);
    PANTRY_FIELD(m_Descriptions);
    PANTRY_FIELD(m_QuestType);
    PANTRY_FIELD(m_Goal);
    PANTRY_FIELD(m_QuestGroup);
    PANTRY_FIELD(m_Reward);
    PANTRY_FIELD(m_IsClaim);
  }
};

// This record and the other four Sava records each list an m_SaveTime of their own, while SaveData
// has none.
template <>
struct Fields<SavaFarm> {
  static constexpr bool kRecord = true;
  template <class V, class R>
  static void visit(V& v, R& r) {
    PANTRY_FIELD(m_FarmField);
    PANTRY_FIELD(m_FarmAmount);
    PANTRY_FIELD(m_SaveTime);
  }
};

template <>
struct Fields<SavaBreeding> {
  static constexpr bool kRecord = true;
  template <class V, class R>
  static void visit(V& v, R& r) {
    PANTRY_FIELD(m_BreedingField);
    PANTRY_FIELD(m_BreedingAmount);
    PANTRY_FIELD(m_SaveTime);
  }
};

template <>
struct Fields<SavaProgress> {
  static constexpr bool kRecord = true;
  template <class V, class R>
  static void visit(V& v, R& r) {
    PANTRY_FIELD(m_Inventorys);
    PANTRY_FIELD(m_Quest);
    PANTRY_FIELD(m_IndexOfferWallMultiReward);
    PANTRY_FIELD(m_PlayerLevelMastery);
    PANTRY_FIELD(m_CurrExpPlayer);
    PANTRY_FIELD(m_CookalogCollect);
    PANTRY_FIELD(m_CoolDown);
    PANTRY_FIELD(m_PlannerGameObject);
    PANTRY_FIELD(m_TimeInGame);
    PANTRY_FIELD(m_LastTime);
    PANTRY_FIELD(m_LastTimeLogin);
    PANTRY_FIELD(m_CurrEnergy);
    PANTRY_FIELD(m_UnlimitedTime);
    PANTRY_FIELD(m_TempEnergy);
    PANTRY_FIELD(m_IsPostClaimVilla);
    // The lower-case u belongs to the key, which is distinct from m_UnlimitedTime above.
    PANTRY_FIELD(m_IsunlimitedTime);
    PANTRY_FIELD(m_IsUntoucabDone);
    PANTRY_FIELD(m_IsUntoucableActive);
    PANTRY_FIELD(m_SaveTime);
  }
};

template <>
struct Fields<SavaMarket> {
  static constexpr bool kRecord = true;
  template <class V, class R>
  static void visit(V& v, R& r) {
    PANTRY_FIELD(m_SideItem);
    PANTRY_FIELD(m_Homelevel);
    PANTRY_FIELD(m_LevelTool);
    PANTRY_FIELD(m_RecehCurrency);
    PANTRY_FIELD(m_SaveTime);
  }
};

template <>
struct Fields<SavaExtra> {
  static constexpr bool kRecord = true;
  template <class V, class R>
  static void visit(V& v, R& r) {
    PANTRY_FIELD(m_FirstLogin);
    PANTRY_FIELD(m_IsBannerDontShow);
    PANTRY_FIELD(m_IsVibration);
    PANTRY_FIELD(m_adsIndex);
    PANTRY_FIELD(m_LikeFb);
    PANTRY_FIELD(m_LikeIg);
    PANTRY_FIELD(m_LikeTwitter);
    PANTRY_FIELD(m_RewardPlannerCount);
    PANTRY_FIELD(m_RewardMultiRewardCount);
    PANTRY_FIELD(m_IdTracker);
    PANTRY_FIELD(m_DailyLoginIndex);
    PANTRY_FIELD(m_SaveTime);
    // These two follow m_SaveTime, which is the last key in the other four Sava tables. Moving
    // them above it would change the stored order.
    PANTRY_FIELD(m_IndexTutorial);
    PANTRY_FIELD(m_TutorialArea);
  }
};

// Holds in one flat record the keys that the five Sava tables divide among them, except
// m_SaveTime, m_DailyLoginIndex, m_IndexTutorial and m_TutorialArea. The order is its own:
// m_IsUntoucableActive comes before m_IsUntoucabDone here and after it in SavaProgress, so lines
// cannot be copied across as a block. Nothing links the lists, so a field added to a Sava table
// does not appear here by itself.
template <>
struct Fields<SaveData> {
  static constexpr bool kRecord = true;
  template <class V, class R>
  static void visit(V& v, R& r) {
    PANTRY_FIELD(m_FarmField);
    PANTRY_FIELD(m_BreedingField);
    PANTRY_FIELD(m_Inventorys);
    PANTRY_FIELD(m_Quest);
    PANTRY_FIELD(m_SideItem);
    PANTRY_FIELD(m_TimeInGame);
    PANTRY_FIELD(m_LastTime);
    PANTRY_FIELD(m_LastTimeLogin);
    PANTRY_FIELD(m_CurrEnergy);
    PANTRY_FIELD(m_RecehCurrency);
    PANTRY_FIELD(m_Homelevel);
    PANTRY_FIELD(m_LevelTool);
    PANTRY_FIELD(m_IndexOfferWallMultiReward);
    PANTRY_FIELD(m_FarmAmount);
    PANTRY_FIELD(m_BreedingAmount);
    PANTRY_FIELD(m_FirstLogin);
    PANTRY_FIELD(m_PlayerLevelMastery);
    PANTRY_FIELD(m_CurrExpPlayer);
    PANTRY_FIELD(m_PlannerGameObject);
    PANTRY_FIELD(m_CoolDown);
    PANTRY_FIELD(m_RewardPlannerCount);
    PANTRY_FIELD(m_RewardMultiRewardCount);
    PANTRY_FIELD(m_IsUntoucableActive);
    PANTRY_FIELD(m_IsUntoucabDone);
    PANTRY_FIELD(m_LikeFb);
    PANTRY_FIELD(m_LikeIg);
    PANTRY_FIELD(m_LikeTwitter);
    PANTRY_FIELD(m_IdTracker);
    PANTRY_FIELD(m_UnlimitedTime);
    PANTRY_FIELD(m_TempEnergy);
    PANTRY_FIELD(m_CookalogCollect);
    PANTRY_FIELD(m_adsIndex);
    PANTRY_FIELD(m_IsBannerDontShow);
    PANTRY_FIELD(m_IsVibration);
    PANTRY_FIELD(m_IsPostClaimVilla);
    PANTRY_FIELD(m_IsunlimitedTime);
  }
};

#undef PANTRY_FIELD
#undef PANTRY_IMAGE

}  // namespace game::persistence
