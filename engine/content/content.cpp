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

template int require<int>(const nlohmann::json&, const char*, const std::string&, const std::string&);
template float require<float>(const nlohmann::json&, const char*, const std::string&, const std::string&);
template bool require<bool>(const nlohmann::json&, const char*, const std::string&, const std::string&);
template std::string require<std::string>(const nlohmann::json&, const char*, const std::string&, const std::string&);

}  // namespace engine
