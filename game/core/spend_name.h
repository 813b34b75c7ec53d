#pragma once
// The name a caller gives a server-currency subtraction so that it can send it again after a
// run that did not hear the answer: the server spends once per name.
#include <functional>
#include <string>

namespace game {

struct SpendName {
  std::string request_id;  // empty: an unnamed subtraction
  // Runs (before the refusal) when the request went out and no answer came, so the server
  // may have spent.
  std::function<void()> unheard;
};

}  // namespace game
