/*
 * Brings the rating prompt up through play time pumped into the engine or through a direct call,
 * then closes it with its buttons or the trip to the store page. Counts of prompts shown, the
 * player's m_RateUs and the stored "Reviewed" preference tell what each step left behind. The
 * manager is reached through m_Instance, so a CoreWorld has to be built first and kept alive while
 * that reference is in use.
 */
#include <gtest/gtest.h>

#include "game/monetisation/review_manager.h"
#include "game/verbs.h"
#include "tests/game/core/core_world.h"

using namespace game;

namespace {

TEST(Review, PromptComesBackEveryFiveMinutesOfPlayUntilRated) {
  coretest::CoreWorld w;
  auto& r = *Review_Manager::m_Instance;
  // 299 s stops just short of the five minutes (300 s) and the next 2 s cross them, so the
  // threshold is bracketed without depending on one exact frame.
  w.engine.run_for(299);
  EXPECT_EQ(r.f_PromptsShown(), 0);
  EXPECT_FALSE(r.m_FeedbackContainer->active_in_hierarchy());
  w.engine.run_for(2);
  EXPECT_EQ(r.f_PromptsShown(), 1);
  EXPECT_TRUE(r.m_FeedbackContainer->active_in_hierarchy());
  ASSERT_TRUE(verbs::tap(w.engine, r.m_BtnLater).ok);
  EXPECT_FALSE(r.m_FeedbackContainer->active_in_hierarchy());
  w.engine.run_for(301);
  EXPECT_EQ(r.f_PromptsShown(), 2);
  EXPECT_TRUE(r.m_FeedbackContainer->active_in_hierarchy());
  w.player().m_RateUs = 1;  // rated: the countdown stops
  w.engine.run_for(900);
  EXPECT_EQ(r.f_PromptsShown(), 2);
}

TEST(Review, MarkingDoneIsStoredAndAForcedPromptStillShowsThisRun) {
  coretest::CoreWorld first;
  Review_Manager::m_Instance->f_OpenFeedbackView(5, true, true);
  ASSERT_TRUE(verbs::tap(first.engine, Review_Manager::m_Instance->m_BtnDone).ok);
  EXPECT_FALSE(Review_Manager::m_Instance->f_PromptOpen());
  EXPECT_TRUE(first.engine.prefs().has_key("Reviewed"));
  Review_Manager::m_Instance->f_OpenFeedbackView(5, true, true);
  EXPECT_EQ(Review_Manager::m_Instance->f_PromptsShown(), 2);  // this run still shows a forced one
}

// Without the server's confirmation of the claim (no server here) the store page opens but
// nothing is granted or marked.
TEST(Review, TheRewardWaitsForTheConfirmedClaim) {
  coretest::CoreWorld w;
  auto& r = *Review_Manager::m_Instance;
  r.f_OpenFeedbackView(5, true, true);
  const int rupy = w.player().m_RupyCurrency;
  r.f_GoToWeb();
  r.f_GoToWeb();
  w.engine.run_for(3);
  EXPECT_FALSE(r.f_PromptOpen());
  EXPECT_EQ(w.player().m_RateUs, 0);
  EXPECT_EQ(w.player().m_RupyCurrency, rupy);
}

}  // namespace
