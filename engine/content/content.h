#pragma once
// Authored data: JSON files under the content folder, read and checked at start.
// A bad file raises ContentError naming the file and, where known, the entry; the
// session's builder catches it and reports it.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>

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

// Reads a required field of an entry, raising ContentError with file and entry on a miss.
template <class T>
T require(const nlohmann::json& entry, const char* key, const std::string& file, const std::string& entry_name);

}  // namespace engine
