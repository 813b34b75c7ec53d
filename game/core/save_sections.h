#pragma once
// What the currencies ask of the saves: the server-held figures of the account record, the
// uploads of the sections they change, and the day's shop advertisement counts.
namespace game {

class SaveSections {
 public:
  // Copies the server-held currencies of the account record into the player state.
  virtual void f_GetData() = 0;
  virtual void f_SaveProgress() = 0;
  virtual void f_SaveMarket() = 0;
  virtual void f_SaveExtra() = 0;
  // The shop's advertisement counts start the day again from 0.
  virtual void f_ClearAdsIndex() = 0;

 protected:
  ~SaveSections() = default;
};

}  // namespace game
