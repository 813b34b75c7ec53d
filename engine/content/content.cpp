/*
 * Turns JSON files into checked C++ values, raising ContentError on bad input. Content::load reads
 * and parses a file; a loader then pulls fields from the tree with the free readers, passing the
 * file and entry name along for error messages. Typed reads converge on convert_value, which
 * returns a reason as text, and convert turns that reason into the exception. The templates are
 * defined here and instantiated at the end, so callers elsewhere can link only the types listed
 * there.
 */
#include "engine/content/content.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/content/json_number.h"
#include "engine/device/atomic_file.h"

#ifndef PANTRY_CONTENT_DIR
#define PANTRY_CONTENT_DIR "content"
#endif

namespace engine {

// The base is built before file and entry, so the text comes from the parameters. File a.json,
// entry corn and message m give "a.json: entry corn: m"; an empty entry gives "a.json: m".
ContentError::ContentError(const std::string& f, const std::string& e, const std::string& message)
    : std::runtime_error(f + (e.empty() ? "" : ": entry " + e) + ": " + message), file(f), entry(e) {}

Content::Content(std::filesystem::path dir) : dir_(std::move(dir)) {}

bool Content::exists(const std::string& relative) const { return std::filesystem::exists(dir_ / relative); }

nlohmann::json Content::load(const std::string& relative) const {
  auto path = dir_ / relative;
  auto text = read_file(path);
  if (!text) throw ContentError(path.string(), "", "cannot be read");
  try {
    return nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large (1e999)
    throw ContentError(path.string(), "", e.what());
  }
}

std::filesystem::path Content::default_dir() {
  // A variable set to empty text counts as unset.
  if (const char* env = std::getenv("PANTRY_CONTENT"); env && *env) return env;
  return PANTRY_CONTENT_DIR;
}

namespace {

template <class T>
const char* kind() {
  if constexpr (std::is_same_v<T, std::string>) return "text";
  else if constexpr (std::is_same_v<T, bool>) return "true or false";
  else return "number";
}

// Reads one value into T. Empty when it did, else what is wrong with it.
template <class T>
std::string convert_value(const nlohmann::json& v, T& out) {
  // bool is tested first because it is also arithmetic: the next branch would refuse true as not a
  // number, and json_number does not compile for bool.
  if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) return "has the wrong type";
    out = v.get<bool>();
  } else if constexpr (std::is_arithmetic_v<T>) {
    if (!v.is_number()) return "has the wrong type";
    if (!json_number(v, out)) return "is out of range";
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) return "has the wrong type";
    out = v.get<std::string>();
  } else {
    if (!v.is_array()) return "has the wrong type";
    T list;
    for (const auto& e : v) {
      typename T::value_type item{};
      // Elements go through the same checks by recursion, and the reason is reworded for the list:
      // read as a vector of int, [1, "x"] "holds a non-number" and [1, 1e10] "holds a number out
      // of range".
      if (auto why = convert_value(e, item); !why.empty())
        return why == "is out of range" ? "holds a number out of range" : std::string("holds a non-") + kind<typename T::value_type>();
      list.push_back(std::move(item));
    }
    // Assigned only once every element has passed, so a failure leaves out as it was.
    out = std::move(list);
  }
  return {};
}

}  // namespace

template <class T>
T convert(const nlohmann::json& value, const std::string& file, const std::string& entry_name, const std::string& what) {
  T out{};
  if (auto why = convert_value(value, out); !why.empty()) throw ContentError(file, entry_name, "\"" + what + "\" " + why);
  return out;
}

template <class T>
T require(const nlohmann::json& entry, const char* key, const std::string& file, const std::string& entry_name) {
  if (!entry.is_object() || !entry.contains(key)) throw ContentError(file, entry_name, std::string("missing \"") + key + "\"");
  return convert<T>(entry.at(key), file, entry_name, key);
}

template <class T>
T optional_field(const nlohmann::json& entry, const char* key, T fallback, const std::string& file,
                 const std::string& entry_name) {
  // Null is caught here because require would refuse it as the wrong type.
  if (!has_field(entry, key) || entry.at(key).is_null()) return fallback;
  return require<T>(entry, key, file, entry_name);
}

bool has_field(const nlohmann::json& entry, const char* key) { return entry.is_object() && entry.contains(key); }

const nlohmann::json& require_list(const nlohmann::json& j, const char* key, const std::string& file,
                                   const std::string& entry_name) {
  if (!has_field(j, key) || !j.at(key).is_array())
    throw ContentError(file, entry_name, std::string("missing list \"") + key + "\"");
  return j.at(key);
}

const nlohmann::json& optional_list(const nlohmann::json& j, const char* key, const std::string& file,
                                    const std::string& entry_name) {
  // Static, so the reference handed back stays valid after the call; the other path returns a
  // reference into j, which must outlive its use.
  static const nlohmann::json kEmpty = nlohmann::json::array();
  // An explicit null counts as present, so unlike in optional_field it reaches require_list and
  // throws.
  if (!has_field(j, key)) return kEmpty;
  return require_list(j, key, file, entry_name);
}

template <class T>
std::vector<T> require_values(const nlohmann::json& j, const char* key, const std::string& file,
                              const std::string& entry_name) {
  return convert<std::vector<T>>(require_list(j, key, file, entry_name), file, entry_name, key);
}

std::string entry_label(const nlohmann::json& entry, const char* key, size_t index) {
  // A key holding something other than text falls back to the index too: the entry at index 3
  // becomes "#3".
  if (has_field(entry, key) && entry.at(key).is_string()) return entry.at(key).get<std::string>();
  return "#" + std::to_string(index);
}

// A field of another type needs its own line below, or its callers in other sources fail to link.
#define PANTRY_CONTENT_READERS(T)                                                                        \
  template T convert<T>(const nlohmann::json&, const std::string&, const std::string&, const std::string&); \
  template T require<T>(const nlohmann::json&, const char*, const std::string&, const std::string&);       \
  template T optional_field<T>(const nlohmann::json&, const char*, T, const std::string&, const std::string&);

PANTRY_CONTENT_READERS(int)
PANTRY_CONTENT_READERS(float)
PANTRY_CONTENT_READERS(bool)
PANTRY_CONTENT_READERS(std::string)
PANTRY_CONTENT_READERS(std::vector<int>)
PANTRY_CONTENT_READERS(std::vector<float>)
PANTRY_CONTENT_READERS(std::vector<std::string>)

#undef PANTRY_CONTENT_READERS

template std::vector<int> require_values<int>(const nlohmann::json&, const char*, const std::string&, const std::string&);
template std::vector<float> require_values<float>(const nlohmann::json&, const char*, const std::string&,
                                                  const std::string&);
template std::vector<std::string> require_values<std::string>(const nlohmann::json&, const char*, const std::string&,
                                                              const std::string&);

}  // namespace engine
