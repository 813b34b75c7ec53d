#include "game/persistence/save_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/device/atomic_file.h"
#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/items/inventory.h"
#include "game/items/side_inventory.h"
#include "game/progression/quest_manager.h"
#include "game/world.h"
#include "tests/game/persistence/json_compare.h"
#include "tests/support/test_support.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

using pantry_test::fixture;

engine::DateTime at(const char* iso) { return *engine::parse_iso8601(iso); }

// A session without a server: uploads are seen through the observer.
struct SaveWorld {
  explicit SaveWorld(fs::path dir = {}, const char* time = "2026-12-22T10:00:00Z")
      : engine(options(std::move(dir), time)), world(engine, Settings{}) {
    saves().m_OnUpload = [this](const std::string& type, const std::string& text) {
      uploads.emplace_back(type, text);
    };
    player().m_FirstLogin = false;  // a player past the first-login tutorial
  }
  static engine::EngineOptions options(fs::path dir, const char* time) {
    return test_support::engine_options(3, std::move(dir), time);
  }
  SaveManager& saves() { return *SaveManager::m_Instance; }
  Player_Data& player() { return *Player_Data::m_Instance; }
  Game_Manager& gm() { return *Game_Manager::m_Instance; }
  void set_time(const char* iso) { static_cast<engine::ManualClock&>(engine.clock()).set(at(iso)); }
  std::vector<std::string> types() const {
    std::vector<std::string> t;
    for (const auto& u : uploads) t.push_back(u.first);
    return t;
  }
  engine::Engine engine;
  World world;
  std::vector<std::pair<std::string, std::string>> uploads;
};

TEST(SaveManager, RecehChangeSendsTheMarketSectionAtOnce) {
  SaveWorld w;
  ASSERT_TRUE(w.world.ok()) << w.world.error();
  w.uploads.clear();
  w.player().m_RecehCurrency(w.player().m_RecehCurrency() + 1);
  ASSERT_EQ(w.types(), std::vector<std::string>{"save_market"});
  auto j = nlohmann::json::parse(w.uploads[0].second);
  EXPECT_EQ(j["m_RecehCurrency"], w.player().m_RecehCurrency());
}

TEST(SaveManager, NothingIsUploadedDuringTheTutorialAndAllFiveWhenItEnds) {
  SaveWorld w;
  w.player().m_FirstLogin = true;
  w.uploads.clear();
  w.player().m_RecehCurrency(50);
  auto& s = w.saves();
  s.f_SaveFarm();
  s.f_SaveBreeding();
  s.f_SaveProgress();
  s.f_SaveMarket();
  s.f_SaveExtra();
  s.f_SaveOnline(1);
  s.f_SaveAllSections();
  EXPECT_TRUE(w.uploads.empty());

  w.player().m_FirstLogin = false;
  s.f_SaveAllSections();
  EXPECT_EQ(w.types(),
            (std::vector<std::string>{"save_farming", "save_breeding", "save_progress", "save_market", "save_extra"}));
  EXPECT_EQ(nlohmann::json::parse(w.uploads[4].second)["m_FirstLogin"], false);
}

TEST(SaveManager, LoadedSectionsBuildBackTheSameRecords) {
  SaveWorld w;
  auto& s = w.saves();
  s.f_LoadFarm(fixture("save_farming.json"));
  s.f_LoadBreeding(fixture("save_breeding.json"));
  s.f_LoadProgress(fixture("save_progress.json"));
  s.f_LoadMarket(fixture("save_market.json"));
  s.f_LoadExtra(fixture("save_extra.json"));

  EXPECT_EQ(w.player().m_RecehCurrency(), 123456);
  EXPECT_EQ(w.player().m_CurrTime, 98765.4296875f);
  EXPECT_EQ(w.gm().m_LastTime, 36000.0f);
  ASSERT_EQ(Inventory::m_Instance->m_ItemInventory.m_Inventorys.size(), 2u);
  EXPECT_EQ(Inventory::m_Instance->m_ItemInventory.m_Inventorys[1]->m_Weight, 4);
  // The saved quest takes the place of the authored one with its number; the others stay.
  const auto& quests = Quest_Manager::m_Instance->m_Quest;
  auto saved = std::find_if(quests.begin(), quests.end(), [](const c_Quest& q) { return q.m_IdLocal == 7; });
  ASSERT_NE(saved, quests.end());
  EXPECT_GT(quests.size(), 1u);
  EXPECT_EQ(saved->m_Title, "Mine 10 ores");  // the saved quest, not the authored
  EXPECT_EQ(Side_Inventory::m_Insatnce->m_SideItem.size(), 2u);
  EXPECT_TRUE(w.player().m_IsRecharge);
  EXPECT_TRUE(w.player().m_DoubleProgressPopUp);
  EXPECT_EQ(w.player().m_DailyLoginIndex, 5);
  // The saved day (22) is today: no daily reward becomes pending.
  EXPECT_FALSE(w.player().m_IsDailyReward);

  // A section's save time is stamped when it is uploaded, not when it is built.
  auto as_saved = [](auto r) {
    r.m_SaveTime = 1766570400000;
    return f_ToJson(r);
  };
  pantry_test::expect_same_json(fixture("save_farming.json"), as_saved(s.f_Farm()));
  pantry_test::expect_same_json(fixture("save_breeding.json"), as_saved(s.SaveBreeding()));
  pantry_test::expect_same_json(fixture("save_market.json"), as_saved(s.f_Market()));
  pantry_test::expect_same_json(fixture("save_extra.json"), as_saved(s.f_Extra()));
  // The progress section is stamped when built: the time of day of this save (10:00).
  auto want = nlohmann::ordered_json::parse(fixture("save_progress.json"));
  want["m_LastTime"] = 36000.0;
  want["m_LastTimeLogin"] = 22;
  want["m_SaveTime"] = 0;
  auto got = nlohmann::ordered_json::parse(f_ToJson(s.SaveProgress()));
  // The stacks carry the catalogue's collection flags grown to its length.
  want["m_CookalogCollect"] = got["m_CookalogCollect"];
  // The quest list holds the saved quest as it was saved, among the authored ones.
  auto saved_json = std::find_if(got["m_Quest"].begin(), got["m_Quest"].end(),
                                 [](const auto& q) { return q["m_IdLocal"] == 7; });
  ASSERT_NE(saved_json, got["m_Quest"].end());
  pantry_test::expect_same_json(want["m_Quest"][0], *saved_json);
  want["m_Quest"] = got["m_Quest"];
  pantry_test::expect_same_json(want, got);
  EXPECT_EQ(got["m_CookalogCollect"][0], 1);
  EXPECT_EQ(w.player().m_LastLogin, at("2026-12-22T10:00:00Z"));
}

TEST(SaveManager, TheWholeSaveReadsBackAsItWasWritten) {
  SaveWorld w;
  const auto authored_quests = nlohmann::ordered_json::parse(f_ToJson(w.saves().f_SaveGame()))["m_Quest"];
  w.saves().f_LoadData(fixture("save_data.json"));
  auto want = nlohmann::ordered_json::parse(fixture("save_data.json"));
  auto got = nlohmann::ordered_json::parse(f_ToJson(w.saves().f_SaveGame()));
  // Stamped when the save is built: the day of this save (the 22nd).
  want["m_LastTimeLogin"] = 22;
  // The collection flags are grown to the catalogue's length with zeros.
  const auto& flags = got["m_CookalogCollect"];
  ASSERT_GE(flags.size(), want["m_CookalogCollect"].size());
  for (size_t i = 0; i < flags.size(); ++i)
    EXPECT_EQ(flags[i], i < want["m_CookalogCollect"].size() ? want["m_CookalogCollect"][i] : nlohmann::ordered_json(0)) << i;
  want["m_CookalogCollect"] = flags;
  // A save without quests keeps the authored ones.
  EXPECT_EQ(got["m_Quest"], authored_quests);
  want["m_Quest"] = got["m_Quest"];
  pantry_test::expect_same_json(want, got);
}

TEST(SaveManager, EmptyAndUnreadableSectionsChangeNothing) {
  SaveWorld w;
  auto& s = w.saves();
  w.player().m_RecehCurrency(77);
  w.player().m_CurrTime = 12;
  s.f_LoadMarket("0");
  s.f_LoadProgress("0");
  EXPECT_EQ(w.player().m_RecehCurrency(), 77);
  EXPECT_EQ(w.player().m_CurrTime, 12);

  // A section whose stored copy did not read is not overwritten with what the game has.
  w.uploads.clear();
  s.f_LoadProgress(R"({"m_TimeInGame": "broken"})");
  EXPECT_EQ(w.player().m_CurrTime, 12);
  EXPECT_EQ(s.f_State(SaveManager::Section::Progress), SaveManager::ReadState::Failed);
  s.f_SaveProgress();
  s.f_SaveExtra();
  EXPECT_EQ(w.types(), std::vector<std::string>{"save_extra"});
  // Nor while its read is still in flight.
  s.f_ReadStarted(SaveManager::Section::Market);
  EXPECT_FALSE(s.f_ReadsSettled());
  s.f_SaveMarket();
  EXPECT_EQ(w.types(), std::vector<std::string>{"save_extra"});
  s.f_LoadMarket("0");
  EXPECT_TRUE(s.f_ReadsSettled());
  s.f_SaveMarket();
  EXPECT_EQ(w.types().back(), "save_market");
}

TEST(SaveManager, StartUpWaitsForTheReadsButNotForever) {
  SaveWorld w;
  auto& s = w.saves();
  s.f_ReadStarted(SaveManager::Section::Progress);
  s.f_ReadStarted(SaveManager::Section::Extra);
  int started = 0;
  s.f_WhenReadsSettled(0.3f, [&] { ++started; });
  w.engine.run_for(0.5);
  s.f_LoadExtra("0");
  w.engine.run_for(5);
  EXPECT_EQ(started, 0);  // the progress answer is still out
  w.engine.run_for(SaveManager::kMaxReadWait);
  EXPECT_EQ(started, 1);  // an answer that never comes does not hold the session
  w.uploads.clear();
  s.f_SaveProgress();
  EXPECT_TRUE(w.uploads.empty());  // and the unread section stays protected
  s.f_LoadProgress(fixture("save_progress.json"));  // a late answer still applies
  EXPECT_EQ(w.player().m_CurrTime, 98765.4296875f);
  s.f_SaveProgress();
  EXPECT_EQ(w.types(), std::vector<std::string>{"save_progress"});

  // Settled reads start the session after the delay alone.
  s.f_WhenReadsSettled(0.3f, [&] { ++started; });
  w.engine.run_for(0.2);
  EXPECT_EQ(started, 1);
  w.engine.run_for(0.2);
  EXPECT_EQ(started, 2);
}

TEST(SaveManager, ShortSavedTablesKeepTheirLiveTail) {
  SaveWorld w;
  w.player().m_LevelTool = {1, 1, 1, 1, 1, 1};
  w.saves().f_LoadMarket(R"({"m_LevelTool": [4, 5], "m_RecehCurrency": 3})");
  EXPECT_EQ(w.player().m_LevelTool, (std::vector<int32_t>{4, 5, 1, 1, 1, 1}));
}

TEST(SaveManager, ResumeAdvancesTheGameClockByTheFullTimeAway) {
  test_support::TempFolder dir;
  SaveWorld w(dir.path(), "2026-12-22T23:50:00Z");
  w.player().m_CurrTime = 500;
  w.engine.loop().notify_pause(true);
  ASSERT_TRUE(w.saves().f_FlushLocalFile());
  ASSERT_TRUE(fs::exists(dir.path() / "SaveJSON.JSON"));
  EXPECT_EQ(w.saves().m_Path, (dir.path() / "SaveJSON.JSON").string());
  w.player().m_CurrTime = 1;  // whatever happened since, the file holds the clock
  w.set_time("2026-12-23T00:10:00Z");
  w.engine.loop().notify_pause(false);
  EXPECT_FLOAT_EQ(w.player().m_CurrTime, 500 + 20 * 60);

  // A file that does not decrypt leaves the clock as it was.
  w.engine.loop().notify_pause(true);
  ASSERT_TRUE(w.saves().f_FlushLocalFile());
  std::string bytes = engine::read_file(dir.path() / "SaveJSON.JSON").value();
  bytes.resize(bytes.size() - 5);
  ASSERT_TRUE(engine::write_file_atomic(dir.path() / "SaveJSON.JSON", bytes));
  w.player().m_CurrTime = 42;
  w.engine.loop().notify_pause(false);
  EXPECT_EQ(w.player().m_CurrTime, 42);
}

TEST(SaveManager, ThePauseDuringTheTutorialWritesNoFile) {
  test_support::TempFolder dir;
  SaveWorld w(dir.path());
  w.player().m_FirstLogin = true;
  w.saves().f_SaveByJSON();
  w.saves().f_FlushLocalFile();
  EXPECT_FALSE(fs::exists(dir.path() / "SaveJSON.JSON"));
  EXPECT_TRUE(fs::exists(dir.path() / "device.key"));
}

}  // namespace
