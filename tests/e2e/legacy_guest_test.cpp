// A guest whose data folder was made before devices proved key pairs: its preferences hold the
// plain guest id it signed in with, and no key pair (tests/fixtures/legacy_guest).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/device/atomic_file.h"
#include "game/core/game_manager.h"
#include "game/ui/register.h"
#include "game/ui/ui_manager.h"
#include "tests/e2e/server_fixture.h"

namespace {

using namespace e2e;

class LegacyGuest : public ServerFixture {
 protected:
  // The fixture's data folder, copied for one device.
  fs::path old_folder(const std::string& name) {
    const fs::path to = dir / name;
    fs::create_directories(to);
    fs::copy_file(fs::path(PANTRY_FIXTURES_DIR) / "legacy_guest" / "prefs.json", to / "prefs.json");
    return to;
  }
  std::string plain_id() const {
    const auto prefs = nlohmann::json::parse(*engine::read_file(fs::path(PANTRY_FIXTURES_DIR) / "legacy_guest/prefs.json"));
    return prefs.at("identity.device_id");
  }
  // The guest's account as the earlier version made it: signed in by its plain id, named, home.
  void play_before_the_upgrade() {
    Client c(dir / "before", settings(plain_id()));
    sign_in(c, "guest", "Marigold");
    ASSERT_FALSE(HasFatalFailure());
    game::UI_Manager::m_Instance->m_BtnSkipT->click();
    ASSERT_TRUE(pump_until(c.engine, [&] { return c.area() == game::e_Activities::Home; }));
    ASSERT_TRUE(testing_support::settle_requests(c.engine));
  }
};

TEST_F(LegacyGuest, ComesBackHomeAsItselfWherePlainIdsAreAccepted) {
  play_before_the_upgrade();
  ASSERT_FALSE(HasFatalFailure());
  const fs::path folder = old_folder("upgraded");
  for (int run = 0; run < 2; ++run) {  // the upgrade's first start, then the next
    Client c(folder, settings(""));
    ASSERT_TRUE(pump_until(c.engine, [&] { return c.area() != game::e_Activities::Register; })) << "run " << run;
    EXPECT_EQ(c.area(), game::e_Activities::Home);
    EXPECT_EQ(c.state()["username"], "Marigold");
  }
}

TEST_F(LegacyGuest, WhereThePlainIdIsRefusedTheNextGuestLoginProvesAKeyPair) {
  play_before_the_upgrade();
  ASSERT_FALSE(HasFatalFailure());
  stop_server();
  server_options.accept_plain_guest_ids = false;
  start_server();
  const fs::path folder = old_folder("refused");
  {
    Client c(folder, settings(""));
    auto& reg = *game::Register::m_Instance;
    ASSERT_TRUE(pump_until(c.engine, [&] { return reg.m_TabLogin->active(); })) << "the refused id shows the login tab";
    EXPECT_FALSE(c.engine.prefs().has_key("identity.device_id"));
  }
  Client c(folder, settings(""));
  bool asked_name = false;
  sign_in(c, "guest", "Newcomer", &asked_name);
  EXPECT_TRUE(asked_name) << "a new guest account, by the device's key pair";
}

}  // namespace
