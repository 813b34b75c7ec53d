/*
 * Turns item identifiers into the names players read, using the Items string table: as a returned
 * string, as a binding on a text widget, or as a named argument inside another localised text.
 */
#include "game/items/item_names.h"

#include "engine/text/strings.h"
#include "engine/ui/widget.h"

namespace game {

std::string f_ItemName(const engine::Strings& strings, std::string_view name) {
  if (name.empty()) return {};
  return strings.get(kItemNamesTable, name);
}

void f_ShowItemName(const engine::Strings& strings, engine::Text& text, const std::string& name) {
  if (name.empty()) {
    text.table.clear();
    text.key.clear();
    text.text.clear();
    return;
  }
  strings.bind(text, kItemNamesTable, name);
}

void f_ItemNameArgument(const engine::Strings& strings, engine::Text& text, const std::string& placeholder) {
  text.arg_tables[placeholder] = kItemNamesTable;
  strings.refresh(text);
}

}  // namespace game
