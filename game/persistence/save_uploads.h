#pragma once
// Where the saves go up: the game server keeps each save section of the signed-in account.
// Uploads of one section go one at a time, in order; the server client tells the save
// manager of each upload stored.
#include <functional>
#include <string>

#include "game/core/server_answers.h"

namespace game {

class Save_Uploads : public virtual Server_Answers {
 public:
  // Uploads the text of one section; `p_Answered` runs once, on the first answer to this
  // text (stored, refused or failed).
  virtual void f_UpdateSaveData(const std::string& p_Data, const std::string& p_type,
                                std::function<void()> p_Answered = nullptr) = 0;
  // Uploads the whole save ("save_data"); with `typeLoad` 1 the save-online button's
  // confirmation shows once it is stored.
  virtual void f_UpdateCloud(const std::string& p_Data, const std::string& p_type, int typeLoad) = 0;
  // Tells the server the whole save has moved into the sections.
  virtual void f_MoveToBe() = 0;
};

}  // namespace game
