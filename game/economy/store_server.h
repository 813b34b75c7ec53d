#pragma once
// What the shop asks of the game server: it validates a store purchase before anything is
// credited, reads the credited figures back, and makes the bottle offers' exchange of Rupy
// for bottles in one request.
#include <functional>
#include <string>

#include "game/core/server_currencies.h"

namespace game {

class Store_Server : public virtual Server_Currencies {
 public:
  // `p_SucessCallback` runs when the server found the purchase valid; `p_Refused` when it
  // answered otherwise, `p_Failed` when it did not answer.
  virtual void f_IapValidation(const std::string& p_package_name, const std::string& p_product_id,
                               const std::string& p_token, std::function<void()> p_SucessCallback,
                               std::function<void()> p_Refused = nullptr, std::function<void()> p_Failed = nullptr) = 0;
  // Re-reads Rupy and the bottle counts into the account record; `p_Answered` runs after the
  // answer or the failure.
  virtual void f_GetRewardIap(std::function<void()> p_Answered = nullptr) = 0;
  // A bottle offer (`p_From` "IAP10", "IAP30" or "IAP60", `p_Count` bottles): on the exchange
  // `p_SucessCallback` runs, otherwise `p_Refused` and nothing changed.
  virtual void f_BuyOffer(const std::string& p_From, int p_Count, std::function<void()> p_SucessCallback,
                          std::function<void()> p_Refused) = 0;
};

}  // namespace game
