// The client's readers of server answers: every record the client reads, picked by the
// first byte. An answer either reads or is refused; what reads writes back to a text that
// reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/server/records.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Two writes are compared, not the input and a write, because an accepted text may differ from its
// written form, in spacing for example. What must hold is that the written form is stable: reading
// it and writing it again gives the same bytes.
template <class R>
void read(std::string_view text) {
  R r;
  // Any result other than Record counts as a refusal and ends the input here; only what was read
  // goes on to the write checks.
  if (game::read_record(text, r) != game::RecordRead::Record) return;
  const std::string once = game::write_record(r);
  R again;
  if (game::read_record(once, again) != game::RecordRead::Record) fuzz::finding("a written record does not read back", once);
  if (game::write_record(again) != once) fuzz::finding("a record writes back differently", once);
}

using Reader = void (*)(std::string_view);
// The position in this table decides which first bytes reach a record. With 37 readers, byte 40
// gives 40 % 37 = 3, which is UserData; one more reader at the end makes it 40 % 38 = 2, so a kept
// input can change its target when the table changes.
constexpr Reader kReaders[] = {
    read<game::Energy_Count>, read<game::UserData_Base>, read<game::UserResponse_Base>, read<game::UserData>,
    read<game::GuestData>, read<game::EmptyJson>, read<game::MasterDataItem_Base>, read<game::MasterDataLot_Base>,
    read<game::Buyable_Base>, read<game::Sellable_Base>, read<game::GameVersion_Base>, read<game::MasterData_Base>,
    read<game::DataPlayerSave>, read<game::UserSave_Base>, read<game::UserRupy_Base>, read<game::UserAnans_Base>,
    read<game::UserBottole10_Base>, read<game::UserBottole30_Base>, read<game::UserBottole60_Base>,
    read<game::Validatecurrency>, read<game::RupyClaim>, read<game::EventData>, read<game::EventData_Base>,
    read<game::EvenProgress_Base>, read<game::UserLeaderboard_Base>, read<game::LeaderboardData_Base>,
    read<game::c_LeaderboardUserRespone>, read<game::LeaderboardScoreProgress_Base>, read<game::LeaderboardClaim_Base>,
    read<game::DailyLoginResponse_Base>, read<game::Campaign_Base>, read<game::CampaignResponse_Base>,
    read<game::DataPlayer>, read<game::UserSetUsername_Base>, read<game::ErrorInputName>, read<game::ReceiptDataIAP>,
    read<game::IAPValidation>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The selector needs one byte. An input of exactly one byte goes on and hands its reader an
  // empty text.
  if (size == 0) return 0;
  kReaders[data[0] % std::size(kReaders)](fuzz::text(data + 1, size - 1));
  return 0;
}
