/*
 * Builds a whole game session whose requests go to a recording server, and supplies canned answers
 * for its startup. ServerSession points the settings at the server before it creates the World,
 * then marks the player as past the tutorial. route_startup registers routes on the same server,
 * which has to happen before the requests they answer arrive. The server is passed by reference
 * and must outlive the session.
 */
#pragma once
// A game session talking to a recording server: an engine and a World whose server
// connection's managers are reached through the accessors.
#include <memory>

#include "game/server/api_manager.h"
#include "game/server/login_script.h"
#include "game/ui/register.h"
#include "game/core/player_data.h"
#include "game/world.h"
#include "tests/game/server/recording_server.h"
#include "tests/game/server/server_test_util.h"

namespace testing_support {

struct ServerSession {
  explicit ServerSession(RecordingServer& server, game::Settings settings = {},
                         std::filesystem::path data_dir = {})
      : engine(test_engine_options(data_dir)),
        world(engine, with_server(std::move(settings), server)) {
    // Has to wait for the constructor body: the World is complete by then, and m_Instance is
    // dereferenced without a null check.
    game::Player_Data::m_Instance->m_FirstLogin = false;  // a player past the first-login tutorial
  }
  // Static because it runs in the initializer list, before world exists. A device id the test has
  // set is kept; only an empty one becomes "device-1".
  static game::Settings with_server(game::Settings s, RecordingServer& server) {
    s.api_base_url = server.base();
    if (s.device_id.empty()) s.device_id = "device-1";
    return s;
  }
  // These go through static instance pointers, so two sessions alive at once would reach the same
  // managers.
  game::API_Manager& API() { return *game::API_Manager::m_Instance; }
  game::Register& Reg() { return *game::Register::m_Instance; }
  game::LoginScript& Login() { return *game::LoginScript::m_Instance; }

  // engine must stay above world, which is built from it and destroyed before it.
  engine::Engine engine;
  game::World world;
};

// Answers of a new-enough account: every read with an empty but well-formed record.
inline void route_startup(RecordingServer& server, const std::string& username = "player1",
                          bool new_user = false) {
  // username is pasted into the JSON as it is, so it must not contain quotes or backslashes.
  server.route("POST", "/api/users/guest",
               {200, R"({"data":{"username":")" + username + R"(","rupy_count":7,"ananas_count":2,"new_user":)" +
                         (new_user ? "true" : "false") + R"(},"message":"ok","status":1,"token":"tok-1"})",
                {}});
  const std::string save = R"({"data":{"save_data":"0"}})";
  for (const char* p : {"/api/users/save", "/api/users/save/farming", "/api/users/save/breeding",
                        "/api/users/save/progress", "/api/users/save/market", "/api/users/save/extra"})
    server.route("GET", p, {200, save, {}});
  server.route("GET", "/api/items", {200, R"({"data":{"rate_us":1,"fb_rupy":1}})", {}});
  // An empty object still reads as a record with default fields, whereas an empty body would count
  // as a failure.
  for (const char* p : {"/api/events", "/api/leaderboard", "/api/leaderboard/user", "/api/users", "/api/campaign",
                        "/api/events/reward"})
    server.route("GET", p, {200, R"({"data":{}})", {}});
  // Ores lists O1 twice, at 3 and 9, the second without a price_type.
  server.route("GET", "/api/masterdata",
               {200,
                R"({"Buyable":{"Breeding_Lots":[{"id":"BL1","lot":1,"price":50,"price_type":1}],)"
                R"("Houses":[{"id":"H1","name":"Hut","price":100,"price_type":0}]},)"
                R"("Sellable":{"Ores":[{"id":"O1","price":3,"price_type":0},{"id":"O1","price":9}]},)"
                R"("game_version":{"version":"1.0.0"}})",
                {}});
}

}  // namespace testing_support
