#pragma once
// The name a player reads for an item. Item records name themselves by an identifier
// (m_LootName, m_NameId, m_NameShow, m_NamePlant) that saves, the server, quests and the
// console's verbs use as it stands; the text shown for it comes from the Items table, keyed
// by that identifier, and an identifier the table lacks shows as it stands.
#include <string>
#include <string_view>

namespace engine {
class Strings;
class Text;
}

namespace game {

inline constexpr const char* kItemNamesTable = "Items";

std::string f_ItemName(const engine::Strings& strings, std::string_view name);
// Shows the item's name in `text`, bound so that it follows a change of language; an empty
// name leaves a plain empty text.
void f_ShowItemName(const engine::Strings& strings, engine::Text& text, const std::string& name);
// The argument `placeholder` of a localised text is an item's identifier: it is filled with
// the item's name in the current language (now and after a change of language).
void f_ItemNameArgument(const engine::Strings& strings, engine::Text& text, const std::string& placeholder = "p");

}  // namespace game
