// The save records reader, with the write-back check: a text that reads writes back to a
// text that reads again and writes the same. The first byte picks the record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/persistence/save_records.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

template <class R>
void round_trip(std::string_view text) {
  R r;
  if (!game::f_FromJson(text, r)) return;
  const std::string once = game::f_ToJson(r);
  R again;
  if (auto read = game::f_FromJson(once, again); !read)
    fuzz::finding("a written record does not read back", once + "\n" + read.error());
  const std::string twice = game::f_ToJson(again);
  if (twice != once) fuzz::finding("a record writes back differently", once + "\n" + twice);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzz::quiet(), true);
  (void)quiet;
  if (size == 0) return 0;
  const auto text = fuzz::text(data + 1, size - 1);
  switch (data[0] % 11) {
    case 0: round_trip<game::SavaFarm>(text); break;
    case 1: round_trip<game::SavaBreeding>(text); break;
    case 2: round_trip<game::SavaProgress>(text); break;
    case 3: round_trip<game::SavaMarket>(text); break;
    case 4: round_trip<game::SavaExtra>(text); break;
    case 5: round_trip<game::SaveData>(text); break;
    case 6: round_trip<game::FarmField>(text); break;
    case 7: round_trip<game::BreedingField>(text); break;
    case 8: round_trip<game::c_ItemInventory>(text); break;
    case 9: round_trip<game::SideItem>(text); break;
    default: round_trip<game::c_Quest>(text); break;
  }
  return 0;
}
