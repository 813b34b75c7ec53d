/*
 * Checks how a player gets in: which login request the stored kind leads to, what the credential
 * in it proves, where the game moves after login, and how a user name is cut, refused or accepted.
 * Most tests work through a session against a recording server, while the guest key and access
 * token tests call the services directly. Identity tokens are verified with their provider's
 * public key instead of being compared as text. Answers arrive asynchronously, so the engine is
 * pumped before their effect is checked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/net/http_client.h"
#include "engine/services/identity.h"
#include "engine/services/identity_provider.h"
#include "game/core/player_data.h"
#include "game/ui/ui_manager.h"
#include "tests/game/server/session_fixture.h"
#include "tests/support/test_support.h"
#include "wire/identity_token.h"

namespace game {
namespace {

using testing_support::RecordingServer;
using testing_support::ServerSession;

Settings with_account(const std::string& name) {
  Settings s;
  s.account = name;
  s.password = "pw-" + name;
  return s;
}

// Whole seconds since the Unix epoch, for the token checks. A steady clock would not do, as it has
// no such fixed origin.
int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The single field of a one-field form.
std::string field_of(const std::string& body, const std::string& key) {
  // EXPECT is used because ASSERT needs a void function and this one returns a value. An & within
  // the value would arrive escaped, so a raw one means a second field.
  EXPECT_EQ(body.rfind(key + "=", 0), 0u) << body;
  EXPECT_EQ(body.find('&'), std::string::npos) << body;
  return engine::net::form_unescape(body.substr(key.size() + 1));
}

TEST(LoginScriptTest, AutomaticLoginFollowsTheStoredKind) {
  // A stored kind the game does not know takes the google path, while no entry at all means no
  // automatic login.
  struct Case {
    const char* stored;  // nullptr: no entry
    const char* path;    // nullptr: nothing is posted
    const char* field;
    const char* provider;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr},
      {"guest", "/api/users/guest", "guestid", nullptr},
      {"google", "/api/users/login", "google_token", "account"},
      {"something-else", "/api/users/login", "google_token", "account"},
      {"facebook", "/api/users/loginfb", "fb_token", "social"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    RecordingServer server;
    ServerSession s(server, with_account("ann"));
    // The stored kind and the social sign-in have to be in place before the engine runs, because
    // the automatic login starts by itself around the end of kLaunchWait.
    if (c.stored) s.engine.prefs().set_string("loginData", c.stored);
    if (c.provider && std::string(c.provider) == "social") s.Login().f_Social().log_in_with_read_permissions({}, nullptr);
    s.engine.run_for(Register::kLaunchWait + 0.1);
    // With no path expected there is no count to wait for, so the engine settles instead and gives
    // an unwanted login time to show itself.
    if (c.path) ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return server.count() > 0; }));
    else ASSERT_TRUE(testing_support::settle_requests(s.engine, 30));
    auto reqs = server.requests();
    if (!c.path) {
      EXPECT_TRUE(reqs.empty());
      continue;
    }
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].target, c.path);
    EXPECT_FALSE(reqs[0].has_header("Authorization"));
    const std::string value = field_of(reqs[0].body, c.field);
    if (!c.provider) {
      EXPECT_EQ(value, "device-1");
      continue;
    }
    std::string why;
    // A valid signature is not enough: the claims must also name the account and the way of
    // signing in, which is account for the google path and social for facebook.
    auto claims = wire::verify_identity_token(value, s.Login().f_Identity().public_key(), unix_now(), &why);
    ASSERT_TRUE(claims) << why;
    EXPECT_EQ(claims->sub, "ann");
    EXPECT_EQ(claims->provider, c.provider);
  }
}

TEST(LoginScriptTest, LoginDataIsStoredOnlyAfterTheServerAccepted) {
  RecordingServer server;
  server.route("POST", "/api/users/guest", {401, R"({"message":"no"})", {}});
  ServerSession s(server);
  s.Login().f_LoginWithGuest();
  // The login tab coming back shows that the refusal has been handled. Only then does the missing
  // entry prove anything.
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return s.Reg().m_TabLogin->active(); }));
  EXPECT_FALSE(s.engine.prefs().has_key("loginData"));

  // Google sign-in without an account name asks; cancelling shows the login tab again.
  s.Reg().m_TabLogin->set_active(false);
  s.Login().SignInWithGoogle();
  ASSERT_TRUE(s.Reg().m_AccountPrompt->active());
  s.Reg().m_AccountPrompt->find_as<engine::Button>("Cancel")->click();
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return s.Reg().m_TabLogin->active(); }));
  EXPECT_EQ(server.count(), 1u);
}

TEST(LoginScriptTest, AGuestIsItsDevicesKeyPairUnlessADeviceIdIsGiven) {
  test_support::TempFolder dir("pantry-guest");
  auto opened = engine::services::IdentityProvider::open(dir.path());
  ASSERT_TRUE(opened) << opened.error();
  auto& provider = *opened;
  engine::Preferences a, b;
  // Gives the subject of a verified guest token as the device's id, or an empty string if
  // verification fails or the token names another provider.
  auto device_of = [&](engine::Preferences& p) {
    auto claims = wire::verify_identity_token(engine::services::guest_credential(p, *provider, ""),
                                              provider->public_key(), unix_now());
    return claims && claims->provider == wire::kProviderGuest ? claims->sub : std::string();
  };
  const std::string first = device_of(a);
  EXPECT_EQ(first.size(), 43u);  // the device's public key
  // The same preferences give the same id again, so the key pair is kept there between logins; a
  // second store gets its own.
  EXPECT_EQ(device_of(a), first);
  EXPECT_NE(device_of(b), first);
  EXPECT_EQ(engine::services::guest_credential(b, *provider, "given"), "given");
  // a signature of another moment, or by another key, proves nothing
  EXPECT_TRUE(provider->sign_in_guest(first, "").token.empty());
}

TEST(LoginScriptTest, SocialAccessTokenIsTheFirstKeysValue) {
  EXPECT_EQ(social_access_token(R"({"access_token":"abc.def","user_id":"ann"})"), "abc.def");
  EXPECT_EQ(social_access_token(R"({"access_token":"x"})"), "x");
  EXPECT_EQ(social_access_token("no quotes, at all"), "");
}

TEST(RegisterTest, WhereTheLoginMoves) {
  RecordingServer server;
  ServerSession s(server);
  // A new user goes to 3 in both rows, with m_FirstLogin untouched. Otherwise a first login goes
  // to 2 while the tutorial is open, and to 1 once it is done, which also clears m_FirstLogin. The
  // last row, not a first login, goes to 1 even with the tutorial open.
  struct Case {
    bool new_user, tutorial_done, first_login;
    int index;
    bool first_login_after;
  } cases[] = {
      {true, true, false, 3, false},  {true, false, true, 3, true}, {false, true, true, 1, false},
      {false, false, true, 2, true},  {false, false, false, 1, false},
  };
  for (const auto& c : cases) {
    s.API().m_UserData.data.new_user = c.new_user;
    s.API().m_UserData.data.is_tutorial_done = c.tutorial_done;
    Player_Data::m_Instance->m_FirstLogin = c.first_login;
    s.Reg().f_LoginSuccsess();
    EXPECT_EQ(s.Reg().m_IndexJump, c.index);
    EXPECT_EQ(Player_Data::m_Instance->m_FirstLogin, c.first_login_after);
    EXPECT_TRUE(s.Reg().m_IsJump);
  }
}

// Names in several scripts at and past the 16-character limit reach the server whole.
TEST(RegisterTest, NamesInAnyScriptAreCutBetweenCharactersAndSent) {
  // The limit counts characters, not bytes: 16 emoji take 64 bytes in UTF-8 and still fit. The
  // second name has 7 + 7 + 3 = 17 characters and loses just its last one. Spaces count too: the
  // third is cut to 5 + 1 + 5 + 1 + 4 = 16.
  struct Case {
    std::string typed, sent;
  } cases[] = {
      {"日本語のなまえ", "日本語のなまえ"},
      {"日本語のなまえ日本語のなまえ日本語", "日本語のなまえ日本語のなまえ日本"},
      {"Ñandú Ñandú Ñandú Ñandú", "Ñandú Ñandú Ñand"},
      {"Александра Петровна", "Александра Петро"},
      {"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    RecordingServer server;
    server.set_handler([](const RecordingServer::Request&) { return RecordingServer::Reply{200, "{}", {}}; });
    ServerSession s(server);
    auto& reg = s.Reg();
    reg.m_TabUserName->set_active(true);
    reg.m_InputName->type(c.typed);
    EXPECT_EQ(reg.m_InputName->text, c.sent);
    reg.m_TabUserName->find_as<engine::Button>("OK")->click();
    ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return server.count() > 0; }));
    // Parsing the JSON compares the name itself, whichever way the body escapes characters outside
    // ASCII.
    const auto body = nlohmann::json::parse(server.requests().back().body);
    EXPECT_EQ(body["username"], c.sent);
  }
}

TEST(RegisterTest, UserNameNeedsSixCharactersAndShowsTheServersReason) {
  RecordingServer server;
  ServerSession s(server);
  auto& reg = s.Reg();
  // Five characters are one short of the minimum. The engine still runs for 0.2 s so that a
  // request, if one were made, would reach the server and spoil the count of 0.
  reg.m_InputName->type("abcde");
  reg.f_SetUserName();
  EXPECT_TRUE(reg.m_NameTooShort->active());
  s.engine.run_for(0.2);
  EXPECT_EQ(server.count(), 0u);

  // Codes 2 and 3 share one text and code 1 has its own. All three come with status 400, so the
  // text has to be chosen from error_code in the body.
  struct Case {
    int code;
    const char* text;
  } cases[] = {{3, "Username Already Taken"}, {2, "Username Already Taken"}, {1, "Illegal Input"}};
  reg.m_TabUserName->set_active(true);  // the name tab as the player sees it
  for (const auto& c : cases) {
    server.set_handler([code = c.code](const RecordingServer::Request&) {
      return RecordingServer::Reply{400, R"({"error_code":)" + std::to_string(code) + "}", {}};
    });
    // Hidden again so that the wait below reacts to this case's notice and not to the previous
    // one.
    reg.m_NameTooShort->set_active(false);
    const size_t before = server.count();
    reg.m_InputName->type("abcdef");
    reg.f_SetUserName();
    ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return reg.m_NameTooShort->active(); }));
    EXPECT_EQ(server.count(), before + 1);
    EXPECT_EQ(server.requests().back().target, "/api/users/username");
    EXPECT_EQ(server.requests().back().body, R"({"username":"abcdef"})");
    EXPECT_EQ(reg.m_NameTooShortText->text, c.text) << c.code;
    EXPECT_TRUE(reg.m_TabUserName->active());  // a refused name keeps the tab and does not go on
    EXPECT_FALSE(reg.m_IsJump);
  }

  // A second tap while the server decides sends nothing more: one name, one move.
  server.set_handler([](const RecordingServer::Request&) { return RecordingServer::Reply{200, "{}", {}}; });
  reg.m_TabUserName->set_active(true);
  const size_t before = server.count();
  auto* ok = reg.m_TabUserName->find_as<engine::Button>("OK");
  // The engine does not run between the two clicks, so the second one comes before the answer to
  // the first can be handled.
  ok->click();
  ok->click();
  ASSERT_TRUE(testing_support::pump_until(s.engine, [&] { return reg.m_IsJump; }));
  EXPECT_EQ(server.count(), before + 1);
  EXPECT_FALSE(reg.m_TabUserName->active());
  EXPECT_EQ(s.API().m_UserData.data.username, "abcdef");

  // The jump moves once and ends: the loading screen does not come back on later frames.
  s.engine.run_for(Register::kMoveWait + 0.5);
  EXPECT_FALSE(reg.m_IsJump);
  auto* loading = UI_Manager::m_Instance->m_LoadingScreen;
  // Switched off by hand, so a jump that was still active would be caught turning it on again
  // during the next half second.
  loading->set_active(false);
  s.engine.run_for(0.5);
  EXPECT_FALSE(loading->active());
}

}  // namespace
}  // namespace game
