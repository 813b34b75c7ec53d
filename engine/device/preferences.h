#pragma once
// The device's key-value preference store, kept as a small JSON file in the data folder.
// Every change is written through (write aside, then rename).
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

class Preferences {
 public:
  // An empty path keeps the store in memory only.
  explicit Preferences(std::filesystem::path file = {});

  bool has_key(const std::string& key) const;
  void delete_key(const std::string& key);
  void delete_all();

  std::string get_string(const std::string& key, const std::string& fallback = {}) const;
  int get_int(const std::string& key, int fallback = 0) const;
  float get_float(const std::string& key, float fallback = 0) const;

  void set_string(const std::string& key, std::string value);
  void set_int(const std::string& key, int value);
  void set_float(const std::string& key, float value);

  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<std::string, int, float>;
  void load();
  void save() const;
  std::filesystem::path file_;
  std::map<std::string, Value> values_;
};

}  // namespace engine
