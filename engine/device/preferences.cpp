/*
 * Holds string, int and float preferences in a map that is filled from a JSON file once, at
 * construction. After that, reads are answered from memory, while setters and deletions change the
 * map and then rewrite the whole file through save. A value keeps its stored type, and a getter
 * for another type returns the fallback.
 */
#include "engine/device/preferences.h"

#include <nlohmann/json.hpp>

#include "engine/content/json_number.h"
#include "engine/device/atomic_file.h"
#include "engine/log/log.h"

namespace engine {

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { load(); }

void Preferences::load() {
  if (file_.empty()) return;
  auto text = read_file(file_);
  if (!text) return;
  // With exceptions switched off, broken JSON yields a discarded value, which is not an object and
  // so takes the same path as a valid file of the wrong shape.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    log::warn("preferences file " + file_.string() + " is damaged; starting with empty preferences");
    return;
  }
  for (auto& [k, v] : j.items()) {
    // The JSON number's form restores its type: 3 comes back as an int, 3.0 as a float. Dropped
    // entries are gone from the file after the next save.
    if (v.is_string()) values_[k] = v.get<std::string>();
    else if (int i = 0; v.is_number_integer() && json_number(v, i)) values_[k] = i;
    else if (float f = 0; v.is_number_float() && json_number(v, f)) values_[k] = f;
    // other values, and numbers that do not fit an int or a float, are dropped
  }
}

void Preferences::save() const {
  if (file_.empty()) return;
  // Starts as an object because a default value is null: an emptied store must be written as {},
  // which load accepts, not as null, which it would report as damaged.
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) std::visit([&, key = k](const auto& x) { j[key] = x; }, v);
  // The replace handler substitutes invalid UTF-8 in a string; the default one would throw out of
  // a setter.
  write_file_atomic(file_, j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), true);  // it holds the sign-in's device credential
}

bool Preferences::has_key(const std::string& key) const { return values_.count(key) > 0; }

void Preferences::delete_key(const std::string& key) {
  // Deleting an absent key causes no disk write.
  if (values_.erase(key)) save();
}

void Preferences::delete_all() {
  values_.clear();
  save();
}

std::string Preferences::get_string(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

int Preferences::get_int(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

float Preferences::get_float(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // No conversion between number types: a key set with set_int(3) gives the fallback here, not
  // 3.0.
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

void Preferences::set_string(const std::string& key, std::string value) {
  values_[key] = std::move(value);
  save();
}

void Preferences::set_int(const std::string& key, int value) {
  values_[key] = value;
  save();
}

void Preferences::set_float(const std::string& key, float value) {
  values_[key] = value;
  save();
}

}  // namespace engine
