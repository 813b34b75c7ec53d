// Server answers as the live session takes them: the login answer that starts the session's
// start-up (then run for half a second with a server that never answers), the refusal of a user
// name, and the event's finish time. The first byte picks which.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/server/api_manager.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzz::quiet(), true);
  (void)quiet;
  if (size == 0) return 0;
  const std::string text(fuzz::text(data + 1, size - 1));
  if (data[0] % 3 == 2) {
    (void)game::parse_event_finish_time(text);
    return 0;
  }
  fuzz::Session s;
  if (!s.world.ok()) fuzz::finding("the session does not build", s.world.error());
  s.engine.run_for(0.1);
  auto& api = *game::API_Manager::m_Instance;
  if (data[0] % 3 == 0) api.f_UpdateUserData(text);
  else api.f_ErrorInputName(text);
  s.engine.run_for(0.5);
  return 0;
}
