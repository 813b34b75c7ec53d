/*
 * Defines the f_ToJson and f_FromJson overloads of the save records by expanding one macro per
 * record type, so that they all pass through the same two persistence functions.
 */
#include "game/persistence/save_records.h"

#include "game/persistence/save_fields.h"

namespace game {

// A false from from_json_text becomes an engine::Error holding the message it was given room for;
// success is an empty Result. A new record type needs a line in the list below and both
// declarations in the header.
#define PANTRY_RECORD_JSON(T)                                                       \
  std::string f_ToJson(const T& r) { return persistence::to_json_text(r); }         \
  engine::Result<void> f_FromJson(std::string_view text, T& out) {                  \
    std::string error;                                                              \
    if (!persistence::from_json_text(text, out, &error)) return engine::Error{error}; \
    return {};                                                                      \
  }

PANTRY_RECORD_JSON(SavaFarm)
PANTRY_RECORD_JSON(SavaBreeding)
PANTRY_RECORD_JSON(SavaProgress)
PANTRY_RECORD_JSON(SavaMarket)
PANTRY_RECORD_JSON(SavaExtra)
PANTRY_RECORD_JSON(SaveData)
PANTRY_RECORD_JSON(FarmField)
PANTRY_RECORD_JSON(BreedingField)
PANTRY_RECORD_JSON(c_ItemInventory)
PANTRY_RECORD_JSON(SideItem)
PANTRY_RECORD_JSON(c_Quest)

#undef PANTRY_RECORD_JSON

}  // namespace game
