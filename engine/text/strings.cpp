/*
 * Looks up interface texts by table and key in the selected locale, then in the first one, and
 * fills in named arguments. load() reads the locale list and one folder per locale into `locales_`
 * and `tables_`, which run in parallel: the same index means the same locale in both. bind()
 * stores table and key in a Text widget, so refresh() can rebuild its text later. select() touches
 * no widget itself; after a switch, refresh_tree() has to be run on the widgets shown.
 */
#include "engine/text/strings.h"

#include <nlohmann/json.hpp>

#include "engine/device/atomic_file.h"
#include "engine/ui/widget.h"

namespace engine {

Result<void> Strings::load(const std::filesystem::path& dir) {
  auto list_file = dir / "locales.json";
  auto text = read_file(list_file);
  if (!text) return Error{list_file.string() + ": cannot be read"};
  auto list = nlohmann::json::parse(*text, nullptr, false);
  if (!list.is_array() || list.empty()) return Error{list_file.string() + ": expected a non-empty list of locales"};
  // Everything is gathered in local lists and moved in at the end, so an error at any point leaves
  // the texts loaded earlier untouched.
  std::vector<Locale> locales;
  decltype(tables_) tables;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& l = list[i];
    if (!l.is_object() || !l.contains("code") || !l["code"].is_string())
      return Error{list_file.string() + ": locale entry " + std::to_string(i) + " has no \"code\""};
    if (l.contains("name") && !l["name"].is_string())
      return Error{list_file.string() + ": locale entry " + std::to_string(i) + " has a \"name\" that is not a text"};
    Locale loc{l["code"].get<std::string>(), l.value("name", l["code"].get<std::string>())};
    auto& tabs = tables.emplace_back();
    std::error_code ec;
    // A locale without a folder gives an empty loop, not an error; its lookups then fall back to
    // the first locale.
    for (auto& f : std::filesystem::directory_iterator(dir / loc.code, ec)) {
      if (f.path().extension() != ".json") continue;
      auto body = read_file(f.path());
      // An unreadable file becomes a null value here, so it is reported by the same check as
      // malformed JSON.
      auto j = body ? nlohmann::json::parse(*body, nullptr, false) : nlohmann::json();
      if (!j.is_object()) return Error{f.path().string() + ": expected an object of key to text"};
      // The file name without its extension is the table name: en/menu.json fills table "menu" of
      // locale "en".
      auto& table = tabs[f.path().stem().string()];
      for (auto& [k, v] : j.items()) {
        if (!v.is_string()) return Error{f.path().string() + ": entry \"" + k + "\" is not a text"};
        table[k] = v.get<std::string>();
      }
    }
    locales.push_back(std::move(loc));
  }
  locales_ = std::move(locales);
  tables_ = std::move(tables);
  // A shorter list may no longer reach the selected index. This reset does not call
  // on_locale_changed.
  if (selected_ >= static_cast<int>(locales_.size())) selected_ = 0;
  return {};
}

void Strings::set(const std::string& locale, const std::string& table, const std::string& key, std::string text) {
  size_t i = 0;
  while (i < locales_.size() && locales_[i].code != locale) ++i;
  // An unknown locale is added to both lists at once to keep their indexes matched, with its code
  // doubling as its name.
  if (i == locales_.size()) {
    locales_.push_back({locale, locale});
    tables_.emplace_back();
  }
  tables_[i][table][key] = std::move(text);
}

const std::string& Strings::selected_code() const {
  // A reference is returned, so the empty text must outlive the call.
  static const std::string none;
  return locales_.empty() ? none : locales_[static_cast<size_t>(selected_)].code;
}

void Strings::select(int index) {
  // An index out of range is ignored without a callback; choosing the current locale again does
  // call it.
  if (index < 0 || index >= static_cast<int>(locales_.size())) return;
  selected_ = index;
  if (on_locale_changed) on_locale_changed();
}

// The result points into the table and must not be kept across load() or set().
const std::string* Strings::lookup(size_t locale, std::string_view table, std::string_view key) const {
  if (locale >= tables_.size()) return nullptr;
  auto t = tables_[locale].find(table);
  if (t == tables_[locale].end()) return nullptr;
  auto e = t->second.find(key);
  return e == t->second.end() ? nullptr : &e->second;
}

bool Strings::has(std::string_view table, std::string_view key) const {
  return lookup(static_cast<size_t>(selected_), table, key) || lookup(0, table, key);
}

// Returns a key, not a text: for "Coin" and a count of 1 that is "CoinOne" if such an entry
// exists, and "Coin" in every other case.
std::string Strings::counted(std::string_view table, std::string_view key, long long count) const {
  std::string one = std::string(key) + "One";
  return count == 1 && has(table, one) ? one : std::string(key);
}

std::string Strings::get(std::string_view table, std::string_view key) const {
  if (auto* s = lookup(static_cast<size_t>(selected_), table, key)) return *s;
  if (auto* s = lookup(0, table, key)) return *s;
  // A missing entry shows its key, which makes it visible on screen.
  return std::string(key);
}

std::string Strings::get(std::string_view table, std::string_view key, const Args& args) const {
  return fill(get(table, key), args);
}

// Inserted values are not scanned again, so braces inside an argument stay as they are. An unknown
// name or an unclosed brace is copied literally, one character at a time. In "{a{b}" the name
// "a{b" is not found, the first brace is copied, and "{b}" is still tried afterwards.
std::string Strings::fill(std::string_view pattern, const Args& args) {
  std::string out;
  out.reserve(pattern.size());
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '{') {
      size_t close = pattern.find('}', i + 1);
      if (close != std::string_view::npos) {
        auto it = args.find(std::string(pattern.substr(i + 1, close - i - 1)));
        if (it != args.end()) {
          out += it->second;
          i = close + 1;
          continue;
        }
      }
    }
    out += pattern[i++];
  }
  return out;
}

void Strings::bind(Text& t, std::string table, std::string key) const {
  t.table = std::move(table);
  t.key = std::move(key);
  refresh(t);
}

std::string Strings::text_of(const Text& t) const {
  if (t.arg_tables.empty()) return get(t.table, t.key, t.args);
  // For names in `arg_tables` the argument is itself a key, translated in a copy. The widget keeps
  // the key, so the next refresh can translate it into another language.
  Args args = t.args;
  for (const auto& [name, table] : t.arg_tables)
    if (auto it = args.find(name); it != args.end() && !it->second.empty()) it->second = get(table, it->second);
  return get(t.table, t.key, args);
}

void Strings::refresh(Text& t) const {
  // Texts that are not localized keep what was assigned to them directly.
  if (t.localized()) t.text = text_of(t);
}

Text& Strings::add_text(Widget& parent, const std::string& name, std::string table, std::string key,
                        const Args& args) const {
  Text& t = parent.add<Text>(name);
  // Arguments go in before bind(), because bind() builds the text at once.
  t.args = args;
  bind(t, std::move(table), std::move(key));
  return t;
}

Button& Strings::add_button(Widget& parent, const std::string& name, std::string table, std::string key,
                            std::function<void()> on_click, const Args& args) const {
  Button& b = engine::add_button(parent, name, "", std::move(on_click));
  // The button is made with an empty caption, and its "Label" child is then bound like any other
  // text, so refresh_tree() reaches it.
  Text& label = *b.find_as<Text>("Label");
  label.args = args;
  bind(label, std::move(table), std::move(key));
  return b;
}

void Strings::refresh_tree(Widget& root) const {
  if (auto* t = dynamic_cast<Text*>(&root)) refresh(*t);
  for (auto& c : root.children()) refresh_tree(*c);
}

}  // namespace engine
