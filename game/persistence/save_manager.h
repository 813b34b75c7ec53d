#pragma once
// The save manager, first form: the section saves the game calls at the specified
// moments. Building the records and uploading them arrives with the persistence work;
// until then every save is only announced to the observer.
#include <functional>
#include <string>

namespace game {

class World;

class SaveManager {
 public:
  static SaveManager* m_Instance;

  explicit SaveManager(World& world);
  ~SaveManager();
  SaveManager(const SaveManager&) = delete;
  SaveManager& operator=(const SaveManager&) = delete;

  // Section uploads (nothing while the first-login tutorial runs).
  void f_SaveFarm();
  void f_SaveBreeding();
  void f_SaveProgress();
  void f_SaveMarket();
  void f_SaveExtra();
  // The whole-game record to the local file (pause).
  void f_SaveByJSON();
  // The whole-game record to the server.
  void f_SaveOnline(int type);
  // The resume step: game clock and last time from the local file, plus the time away.
  void f_LoadTime();

  // Sees every save that is made, with its save type ("save_progress", "save_data", the
  // local file as "local").
  std::function<void(const std::string& p_Type)> m_OnSave;

 private:
  bool f_Blocked() const;
  void f_Announce(const char* p_Type);
  World& world_;
};

}  // namespace game
