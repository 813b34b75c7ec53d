// SaveManager's loaders on a live session: every answer text, whatever it holds, is read
// or refused without harm, the session keeps running, and the sections still write.
// The first byte picks the loader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/persistence/save_manager.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzz::quiet(), true);
  (void)quiet;
  if (size == 0) return 0;
  fuzz::Session s;
  if (!s.world.ok()) fuzz::finding("the session does not build", s.world.error());
  s.engine.run_for(0.1);
  auto& saves = *game::SaveManager::m_Instance;
  const std::string text(fuzz::text(data + 1, size - 1));
  switch (data[0] % 6) {
    case 0: saves.f_LoadFarm(text); break;
    case 1: saves.f_LoadBreeding(text); break;
    case 2: saves.f_LoadProgress(text); break;
    case 3: saves.f_LoadMarket(text); break;
    case 4: saves.f_LoadExtra(text); break;
    default: saves.f_LoadData(text); break;
  }
  s.engine.run_for(0.5);  // what was loaded is used: the areas, the clock catch-up
  saves.f_SaveAllSections();
  (void)game::f_ToJson(saves.f_SaveGame());
  return 0;
}
