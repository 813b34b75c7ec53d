// Switching the language changes every localised text on the stage at once, in every
// area, and each of those texts has its line in both locales' tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/ui/widget.h"
#include "tests/game/activities/session_fixture.h"

namespace {

using game::e_Activities;

// table -> keys of one locale, read from the shipped files.
std::map<std::string, std::set<std::string>> table_lines(const std::string& code) {
  // Keyed by file name without its extension, so en/x.json and es/x.json both land under "x" and
  // the two locales can be compared table by table.
  std::map<std::string, std::set<std::string>> out;
  for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(PANTRY_CONTENT_DIR) / "locale" / code)) {
    std::ifstream in(f.path());
    const auto j = nlohmann::json::parse(in);
    auto& keys = out[f.path().stem().string()];
    for (const auto& [k, v] : j.items()) keys.insert(k);
  }
  return out;
}

// Walks the widget tree depth first, parents before children, and does not test whether a widget
// is active, so texts on hidden panels are gathered too. The pointers are borrowed from the stage
// and are only good while those widgets exist.
void collect(engine::Widget& w, std::vector<engine::Text*>& out) {
  if (auto* t = dynamic_cast<engine::Text*>(&w); t && t->localized()) out.push_back(t);
  for (const auto& c : w.children()) collect(*c, out);
}

TEST(LocaleWalk, EveryAreaShowsEveryTextInTheChosenLanguageWithALineInBothTables) {
  const std::map<std::string, std::map<std::string, std::set<std::string>>> lines = {{"en", table_lines("en")},
                                                                                      {"es", table_lines("es")}};
  game::testing::Session s;
  // Sets, because a text that stays on the stage is met in several areas and languages, and each
  // fault should be listed once.
  std::set<std::string> missing, stale;
  int checked = 0;
  for (int a = 1; a <= 8; ++a) {
    const auto area = static_cast<e_Activities>(a);
    if (auto* r = s.engine.stage().child("Register")) r->set_active(false);
    s.enter(std::string(game::activity_scene_name(area)), area);
    if (auto* main = s.engine.stage().find("UI/Main")) main->set_active(true);
    // Each area ends in English, so from the second area on the step to Spanish is a real change
    // of language and not a repeat.
    for (const char* code : {"es", "en"}) {
      const auto r = s.world.verbs().run("lang", {code});
      ASSERT_TRUE(r.ok) << game::activity_scene_name(area) << " " << code << ": " << r.message;
      // Gathered anew on each pass, since entering another area may replace widgets and leave old
      // pointers dangling.
      std::vector<engine::Text*> texts;
      collect(s.engine.stage(), texts);
      for (engine::Text* t : texts) {
        ++checked;
        const std::string line = t->table + "/" + t->key;
        // Both locales are searched whichever language is chosen, so a line lacking only in
        // Spanish is reported during the English pass as well.
        for (const auto& [locale, tables] : lines) {
          auto it = tables.find(t->table);
          if (it == tables.end() || !it->second.count(t->key)) missing.insert(locale + ": " + line);
        }
        // A text that missed the switch still holds the former language, and so differs from what
        // the string tables give for it now.
        if (t->text != s.engine.strings().text_of(*t))
          stale.insert(std::string(game::activity_scene_name(area)) + " " + code + ": " + t->path() + " (" + line + ")");
      }
    }
  }
  // With no texts collected both sets would be empty and the test would pass without checking
  // anything.
  EXPECT_GT(checked, 100);
  EXPECT_TRUE(missing.empty()) << [&] {
    std::string m;
    for (const auto& x : missing) m += x + "\n";
    return m;
  }();
  EXPECT_TRUE(stale.empty()) << [&] {
    std::string m;
    for (const auto& x : stale) m += x + "\n";
    return m;
  }();
}

// Every table line exists in both locales.
TEST(LocaleWalk, BothLocalesHaveTheSameTablesAndLines) {
  // Compared in both directions, as one direction alone would accept extra lines in the other
  // locale. The ASSERT on the table comes first because at() throws when the table is absent.
  const auto en = table_lines("en"), es = table_lines("es");
  for (const auto& [table, keys] : en) {
    ASSERT_TRUE(es.count(table)) << table;
    for (const auto& k : keys) EXPECT_TRUE(es.at(table).count(k)) << "es lacks " << table << "/" << k;
  }
  for (const auto& [table, keys] : es) {
    ASSERT_TRUE(en.count(table)) << table;
    for (const auto& k : keys) EXPECT_TRUE(en.at(table).count(k)) << "en lacks " << table << "/" << k;
  }
}

}  // namespace
