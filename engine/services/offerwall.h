#pragma once
// The offerwall service's local stand-in. It connects (or, with `connects` false, fails to),
// takes the player's outside-service id, keeps one placement's content ready and shows it.
// Offers are completed outside the game: `complete_offer` plays the other party, which
// tells the game server through its signed credit callback. Offer N pays 5 x N Rupy and is
// one transaction per player, so completing it again credits nothing more.
#include <functional>
#include <memory>
#include <string>

#include "engine/loop/connection.h"

namespace engine {
class Engine;
namespace net {
class HttpClient;
class Exchange;
}  // namespace net
}  // namespace engine

namespace engine::services {

struct OfferwallEvents {
  std::function<void()> connected, connect_failed, content_ready, id_accepted, id_refused;
};

class OfferwallService {
 public:
  static constexpr int kRupyPerOfferStep = 5;

  // `server_url` ends in "/"; `secret` is the key the callbacks are signed with.
  OfferwallService(Engine& engine, std::string server_url, std::string secret, bool connects);
  ~OfferwallService();
  OfferwallService(const OfferwallService&) = delete;
  OfferwallService& operator=(const OfferwallService&) = delete;

  OfferwallEvents events;
  void connect();
  bool connected() const { return connected_; }
  // An empty id is refused.
  void set_user_id(const std::string& id);
  void request_content();
  bool content_ready() const { return content_ready_; }
  // The wall opens over the game, which goes to the background until the player comes back.
  void show();
  int shown() const { return shown_; }
  const std::string& user_id() const { return user_id_; }
  // The other party reports offer N done; false when there is no player id yet.
  bool complete_offer(int n);
  // The last callback's answer, once done (tests, operators).
  std::shared_ptr<const net::Exchange> last_callback() const { return last_; }

 private:
  enum class Pending { None, Connect, Content };
  void update();
  Engine& engine_;
  std::string server_url_, secret_;
  bool connects_;
  bool connected_ = false, content_ready_ = false;
  int shown_ = 0;
  std::string user_id_;
  Pending pending_ = Pending::None;
  std::unique_ptr<net::HttpClient> http_;
  std::shared_ptr<const net::Exchange> last_;
  Connection update_;
};

}  // namespace engine::services
