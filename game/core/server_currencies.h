#pragma once
// The server-held currencies: Rupy, Ananas tokens and energy bottles change only through the
// game server, and the claims of rewards paid in them are recorded there first. Every call
// is a request; its success callback runs on the server's confirmation (the account record
// in Server_Answers then holds the new figures), its refusal callback when the server
// refused or did not answer.
#include <functional>
#include <string>

#include "game/core/server_answers.h"
#include "game/core/spend_name.h"

namespace game {

class Server_Currencies : public virtual Server_Answers {
 public:
  // A named subtraction (`p_Name`) is spent once however often it is sent.
  virtual void f_SubsRupy(int p_amount, std::function<void()> p_SucessCallback,
                          std::function<void()> p_Refused = nullptr, const SpendName& p_Name = {}) = 0;
  virtual void f_SubsAnanas(int p_amount, std::function<void()> p_SucessCallback,
                            std::function<void()> p_Refused = nullptr, const SpendName& p_Name = {}) = 0;
  virtual void f_SubsBtl10(int p_amount, std::function<void()> p_SucessCallback) = 0;
  virtual void f_SubsBtl30(int p_amount, std::function<void()> p_SucessCallback) = 0;
  virtual void f_SubsBtl60(int p_amount, std::function<void()> p_SucessCallback) = 0;
  virtual void f_AddRupy(int p_amount, std::function<void()> p_SucessCallback, const std::string& from) = 0;
  // Gives back the Rupy just spent on a purchase that a later step refused.
  virtual void f_RefundRupy(int p_amount, std::function<void()> p_SucessCallback) = 0;
  virtual void f_AddAnanas(int p_amount, std::function<void()> p_SucessCallback, const std::string& type,
                           const std::string& from, std::function<void()> p_Refused = nullptr) = 0;
  virtual void f_AddBtl10(int p_amount, std::function<void()> p_SucessCallback, const std::string& type,
                          const std::string& from) = 0;
  virtual void f_AddBtl30(int p_amount, std::function<void()> p_SucessCallback, const std::string& type,
                          const std::string& from) = 0;
  virtual void f_AddBtl60(int p_amount, std::function<void()> p_SucessCallback, const std::string& type,
                          const std::string& from) = 0;
  // Reads the account's Rupy back (into the account record and the player's figure);
  // `p_Failed` runs when no answer came.
  virtual void f_GetValidateCurrency(std::function<void()> p_CallBack = nullptr,
                                     std::function<void()> p_Failed = nullptr) = 0;
  // The claims: `p_Claimed` runs when the server recorded the claim, `p_Refused` when it
  // refused it or did not answer; nothing is granted before.
  virtual void f_PostClaimDailyLogin(std::function<void()> p_Claimed = nullptr,
                                     std::function<void()> p_Refused = nullptr) = 0;
  virtual void f_UpdatePostClaim(const std::string& p_Data, std::function<void()> p_Claimed = nullptr,
                                 std::function<void()> p_Refused = nullptr) = 0;
  // A save upload found no server, and none has got through since: spending waits.
  virtual bool f_Offline() const = 0;
};

}  // namespace game
