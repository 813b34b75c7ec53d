#pragma once
// Settings of one game run, from the command line and the environment.
#include <array>
#include <memory>
#include <string>

#include "engine/services/ads.h"

namespace engine::services {
class IdentityProvider;
class SandboxStore;
class NotificationSink;
}

namespace game {

struct Settings {
  // The API base URL, ending in "/". Empty until the app has chosen the server (the
  // embedded one when no --server is given).
  std::string api_base_url;
  // Account-sign-in stand-in: the account name (--account); empty: the sign-in asks.
  std::string account;
  // Guest device identifier (--device-id); empty: a random id kept in the preferences.
  std::string device_id;
  // The account sign-in stand-in's password ($PANTRY_PASSWORD); empty: asked, or this
  // device's remembered sign-in.
  std::string password;
  // The identity provider the sign-in stand-ins ask; null: one kept in <data folder>/identity.
  std::shared_ptr<engine::services::IdentityProvider> identity;
  // The store's sandbox that purchases are made with; null: none.
  std::shared_ptr<engine::services::SandboxStore> store;
  // Where notifications that come due while the game runs are shown (the desktop's service
  // when a window runs); null: the log.
  std::shared_ptr<engine::services::NotificationSink> notification_sink;
  // The account sign-in's web client id and the privacy-policy page of the register screen.
  std::string google_web_client_id = "pantry-local-web-client";
  std::string privacy_url = "https://pantry.example/privacy";
  // The link buttons of the settings panel.
  std::string facebook_url = "https://pantry.example/social/facebook";
  std::string instagram_url = "https://pantry.example/social/instagram";
  std::string twitter_url = "https://pantry.example/social/twitter";
  std::string discord_url = "https://pantry.example/social/discord";
  std::string contact_url = "https://pantry.example/contact";
  std::string terms_url = "https://pantry.example/terms";
  // The quest tracker's developer keys H, J and K (--developer-keys): each sets the listed
  // quests of one goal to their last level. Off for players.
  bool developer_keys = false;
  // What the advertising stand-in does with every advertisement (--ads).
  engine::services::AdOutcome ads = engine::services::AdOutcome::Earned;
  // The advertising service's unit id of each of the six rewarded slots.
  std::array<std::string, 6> ad_units{"pantry-rewarded-1", "pantry-rewarded-2", "pantry-rewarded-3",
                                      "pantry-rewarded-4", "pantry-rewarded-5", "pantry-rewarded-6"};
  // The key the offerwall stand-in signs its credit callbacks with (the game server holds the
  // same one); empty: completed offers are refused by the server.
  std::string offerwall_secret;
  // Whether the offerwall stand-in connects (--offerwall ok|fail).
  bool offerwall_connects = true;
  // Minutes of play between rate-the-game prompts (negative: none) and the store page.
  float review_cooldown_minutes = 5;
  std::string store_page_url = "market://details?id=example.pantry.game";
  // The advertising mediation's key.
  std::string mediation_sdk_key = "pantry-local-mediation-key";
  // The application's version, compared with the server's.
  std::string app_version = "1.0.0";
};

}  // namespace game
