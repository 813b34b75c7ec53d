#pragma once
// The quests as a save holds them: the records to write, and a read list to take in.
#include <vector>

namespace game {

class c_Quest;

class SavedQuests {
 public:
  // Every quest record the save keeps.
  virtual std::vector<c_Quest> f_SavedQuests() const = 0;
  // A saved list, read back from a save.
  virtual void f_LoadQuests(std::vector<c_Quest> p_Saved) = 0;

 protected:
  ~SavedQuests() = default;
};

}  // namespace game
