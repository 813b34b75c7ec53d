#pragma once
// Localised string tables by table and key, with named placeholders ("{p}", "{p1}") and a
// list of locales with a selected one. Tables are content files:
//   <dir>/locales.json            [{"code": "en", "name": "English"}, ...] (first = fallback)
//   <dir>/<code>/<Table>.json     {"key": "text", ...}
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/result.h"

namespace engine {

class Button;
class Text;
class Widget;

class Strings {
 public:
  struct Locale {
    std::string code, name;
  };
  using Args = std::map<std::string, std::string>;

  // Loads every locale; on a bad file, an error naming it (and nothing changes).
  Result<void> load(const std::filesystem::path& dir);
  // Adds or replaces one entry (tests and generated texts).
  void set(const std::string& locale, const std::string& table, const std::string& key, std::string text);

  bool initialised() const { return !locales_.empty(); }
  const std::vector<Locale>& locales() const { return locales_; }
  int selected() const { return selected_; }
  const std::string& selected_code() const;
  // Selects a locale by position; out-of-range positions are ignored.
  void select(int index);
  // Called after every selection change (the game refreshes its texts).
  std::function<void()> on_locale_changed;

  bool has(std::string_view table, std::string_view key) const;
  // The entry in the selected locale, else in the first locale, else the key itself.
  std::string get(std::string_view table, std::string_view key) const;
  std::string get(std::string_view table, std::string_view key, const Args& args) const;
  // The key of a line that counts `count` things: a line named key + "One" is the singular
  // form, used for a count of one where the table has it; else the key itself.
  std::string counted(std::string_view table, std::string_view key, long long count) const;
  // Replaces every "{name}" whose name is in args; other braces stay as they are.
  static std::string fill(std::string_view pattern, const Args& args);

  // A localised text element: point it at an entry, set its arguments, refresh it.
  void bind(Text& t, std::string table, std::string key) const;
  void refresh(Text& t) const;
  // What a localised text reads in the selected locale (its arguments filled).
  std::string text_of(const Text& t) const;
  // Refreshes every localised text of a subtree.
  void refresh_tree(Widget& root) const;
  // A text child `name` of `parent` showing the entry (with its arguments).
  Text& add_text(Widget& parent, const std::string& name, std::string table, std::string key,
                 const Args& args = {}) const;
  // A button `name` whose "Label" shows the entry (see engine::add_button).
  Button& add_button(Widget& parent, const std::string& name, std::string table, std::string key,
                     std::function<void()> on_click = nullptr, const Args& args = {}) const;

 private:
  const std::string* lookup(size_t locale, std::string_view table, std::string_view key) const;
  std::vector<Locale> locales_;
  // locale index -> table -> key -> text
  std::vector<std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>> tables_;
  int selected_ = 0;
};

}  // namespace engine
