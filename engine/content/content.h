#pragma once
// Authored data: JSON files under the content folder, read and checked at start.
// A bad file raises ContentError naming the file and, where known, the entry; the
// session's builder catches it and reports it.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ContentError : public std::runtime_error {
 public:
  ContentError(const std::string& file, const std::string& entry, const std::string& message);
  std::string file, entry;
};

class Content {
 public:
  explicit Content(std::filesystem::path dir);
  const std::filesystem::path& dir() const { return dir_; }
  bool exists(const std::string& relative) const;
  // Parses a content file (relative to the content folder). Throws ContentError.
  nlohmann::json load(const std::string& relative) const;
  // The default content folder: $PANTRY_CONTENT, else the repository's content/.
  static std::filesystem::path default_dir();

 private:
  std::filesystem::path dir_;
};

// The readers every content loader shares. Each raises ContentError naming the file and
// the entry, for a missing field, a value of another type, or a number outside T's range
// (1e10 for an int); T is int, float, bool, std::string or a std::vector of those.

// One value, an element of a list say; `what` names it in the error.
template <class T>
T convert(const nlohmann::json& value, const std::string& file, const std::string& entry_name, const std::string& what);

// A required field of an entry.
template <class T>
T require(const nlohmann::json& entry, const char* key, const std::string& file, const std::string& entry_name);

// A field that may be left out or null (then `fallback`), but not given with the wrong type.
template <class T>
T optional_field(const nlohmann::json& entry, const char* key, T fallback, const std::string& file,
                 const std::string& entry_name);

// A required list: missing or not a list is an error.
const nlohmann::json& require_list(const nlohmann::json& j, const char* key, const std::string& file,
                                   const std::string& entry_name);

// A list that may be left out (then empty), but not given as something else.
const nlohmann::json& optional_list(const nlohmann::json& j, const char* key, const std::string& file,
                                    const std::string& entry_name);

// A required list whose every element is a T (numbers for int and float).
template <class T>
std::vector<T> require_values(const nlohmann::json& j, const char* key, const std::string& file,
                              const std::string& entry_name);

// The name to report an entry by: its `key` text when it has one, else "#index".
std::string entry_label(const nlohmann::json& entry, const char* key, size_t index);

bool has_field(const nlohmann::json& entry, const char* key);

// A field holding the name of an enumerator, read with `parse`; left out, `fallback`.
template <class E>
E optional_name(const nlohmann::json& entry, const char* key, E fallback, std::optional<E> (*parse)(std::string_view),
                const std::string& file, const std::string& entry_name) {
  if (!has_field(entry, key)) return fallback;
  auto name = require<std::string>(entry, key, file, entry_name);
  auto v = parse(name);
  if (!v) throw ContentError(file, entry_name, std::string("\"") + key + "\" has an unknown value \"" + name + "\"");
  return *v;
}

}  // namespace engine
