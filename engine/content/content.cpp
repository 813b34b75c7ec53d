#include "engine/content/content.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/device/atomic_file.h"

#ifndef PANTRY_CONTENT_DIR
#define PANTRY_CONTENT_DIR "content"
#endif

namespace engine {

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
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError(path.string(), "", e.what());
  }
}

std::filesystem::path Content::default_dir() {
  if (const char* env = std::getenv("PANTRY_CONTENT"); env && *env) return env;
  return PANTRY_CONTENT_DIR;
}

template <class T>
T require(const nlohmann::json& entry, const char* key, const std::string& file, const std::string& entry_name) {
  if (!entry.is_object() || !entry.contains(key)) throw ContentError(file, entry_name, std::string("missing \"") + key + "\"");
  try {
    return entry.at(key).get<T>();
  } catch (const nlohmann::json::exception&) {
    throw ContentError(file, entry_name, std::string("\"") + key + "\" has the wrong type");
  }
}

template <class T>
T optional_field(const nlohmann::json& entry, const char* key, T fallback, const std::string& file,
                 const std::string& entry_name) {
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
  static const nlohmann::json kEmpty = nlohmann::json::array();
  if (!has_field(j, key)) return kEmpty;
  return require_list(j, key, file, entry_name);
}

namespace {

template <class T>
bool holds(const nlohmann::json& v) {
  if constexpr (std::is_same_v<T, std::string>) return v.is_string();
  else if constexpr (std::is_same_v<T, bool>) return v.is_boolean();
  else return v.is_number();
}

template <class T>
const char* kind() {
  if constexpr (std::is_same_v<T, std::string>) return "text";
  else if constexpr (std::is_same_v<T, bool>) return "true or false";
  else return "number";
}

}  // namespace

template <class T>
std::vector<T> require_values(const nlohmann::json& j, const char* key, const std::string& file,
                              const std::string& entry_name) {
  std::vector<T> out;
  for (const auto& v : require_list(j, key, file, entry_name)) {
    if (!holds<T>(v)) throw ContentError(file, entry_name, std::string("\"") + key + "\" holds a non-" + kind<T>());
    out.push_back(v.get<T>());
  }
  return out;
}

std::string entry_label(const nlohmann::json& entry, const char* key, size_t index) {
  if (has_field(entry, key) && entry.at(key).is_string()) return entry.at(key).get<std::string>();
  return "#" + std::to_string(index);
}

template int require<int>(const nlohmann::json&, const char*, const std::string&, const std::string&);
template float require<float>(const nlohmann::json&, const char*, const std::string&, const std::string&);
template bool require<bool>(const nlohmann::json&, const char*, const std::string&, const std::string&);
template std::string require<std::string>(const nlohmann::json&, const char*, const std::string&, const std::string&);
template std::vector<std::string> require<std::vector<std::string>>(const nlohmann::json&, const char*,
                                                                    const std::string&, const std::string&);
template std::vector<float> require<std::vector<float>>(const nlohmann::json&, const char*, const std::string&,
                                                        const std::string&);

template int optional_field<int>(const nlohmann::json&, const char*, int, const std::string&, const std::string&);
template float optional_field<float>(const nlohmann::json&, const char*, float, const std::string&, const std::string&);
template bool optional_field<bool>(const nlohmann::json&, const char*, bool, const std::string&, const std::string&);
template std::string optional_field<std::string>(const nlohmann::json&, const char*, std::string, const std::string&,
                                                 const std::string&);
template std::vector<std::string> optional_field<std::vector<std::string>>(const nlohmann::json&, const char*,
                                                                          std::vector<std::string>, const std::string&,
                                                                          const std::string&);

template std::vector<float> optional_field<std::vector<float>>(const nlohmann::json&, const char*, std::vector<float>,
                                                              const std::string&, const std::string&);

template std::vector<int> require_values<int>(const nlohmann::json&, const char*, const std::string&, const std::string&);
template std::vector<float> require_values<float>(const nlohmann::json&, const char*, const std::string&,
                                                  const std::string&);
template std::vector<std::string> require_values<std::string>(const nlohmann::json&, const char*, const std::string&,
                                                              const std::string&);

}  // namespace engine
