// Lays out the content folder the tests run on:
//   test_content_layout SHIPPED FIXTURES OUT
// OUT gets a link to every file of SHIPPED, except where FIXTURES holds a file of the same path.
// Such a fixture holds the balance values the tests state (prices, costs, curves, loot, rewards,
// steps, targets); it is laid over the shipped file: objects field by field; a list of entries
// that name themselves (by "id", "step", "m_LootID"...) entry by entry in the shipped order, a
// fixture entry the shipped list lacks added at its end; any other value, a list of unnamed
// entries included, replaced. So the shipped texts, names and fields a fixture leaves out still
// reach the tests, and retuning the shipped balance changes no test.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The field by which the entries of both lists name themselves: present in every entry, a
// number or a text, and never the same twice in the shipped list. Empty: they do not.
std::string identity(const json& shipped, const json& fixture) {
  static const char* const kKeys[] = {"id", "m_IdLocal", "m_LootCode", "m_LootID", "m_MasterID", "m_IDPlant",
                                      "step", "plant", "skill", "tag", "name", "kind"};
  for (const char* key : kKeys) {
    bool named = !shipped.empty();
    for (const json* list : {&shipped, &fixture})
      for (const auto& e : *list) named = named && e.is_object() && e.contains(key) && e[key].is_primitive();
    std::set<std::string> seen;
    for (const auto& e : shipped) named = named && seen.insert(e[key].dump()).second;
    if (named) return key;
  }
  return {};
}

json laid_over(const json& shipped, const json& fixture);

json named_entries_laid_over(const json& shipped, const json& fixture, const std::string& key) {
  json out = json::array();
  std::set<std::string> used;
  for (const auto& s : shipped) {
    json entry = s;
    for (const auto& f : fixture)
      if (f[key] == s[key]) entry = laid_over(s, f);
    out.push_back(entry);
    used.insert(s[key].dump());
  }
  for (const auto& f : fixture)
    if (!used.count(f[key].dump())) out.push_back(f);
  return out;
}

json laid_over(const json& shipped, const json& fixture) {
  if (shipped.is_object() && fixture.is_object()) {
    json out = shipped;
    for (const auto& [key, value] : fixture.items())
      out[key] = shipped.contains(key) ? laid_over(shipped[key], value) : value;
    return out;
  }
  if (shipped.is_array() && fixture.is_array())
    if (const std::string key = identity(shipped, fixture); !key.empty())
      return named_entries_laid_over(shipped, fixture, key);
  return fixture;
}

json read(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

std::string slurp(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each entry changes only when it differs, and in one step (a rename), so that tests running
// while the tree is built again never find a file missing or half written.
void put_link(const fs::path& target, const fs::path& at) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(at)) && fs::read_symlink(at, ec) == target) return;
  const fs::path next = at.string() + ".new";
  fs::remove(next);
  fs::create_symlink(target, next);
  fs::rename(next, at);
}

void put_text(const std::string& text, const fs::path& at) {
  if (!fs::is_symlink(fs::symlink_status(at)) && fs::exists(at) && slurp(at) == text) return;
  const fs::path next = at.string() + ".new";
  std::ofstream(next) << text;
  fs::rename(next, at);
}

void lay_out(const fs::path& shipped, const fs::path& fixtures, const fs::path& out) {
  std::set<fs::path> wanted;
  for (const auto& e : fs::recursive_directory_iterator(shipped)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), shipped);
    if (fs::exists(fixtures / rel)) continue;
    fs::create_directories((out / rel).parent_path());
    put_link(e.path(), out / rel);
    wanted.insert(out / rel);
  }
  for (const auto& e : fs::recursive_directory_iterator(fixtures)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), fixtures);
    fs::create_directories((out / rel).parent_path());
    const json fixture = read(e.path());
    const json merged = fs::exists(shipped / rel) ? laid_over(read(shipped / rel), fixture) : fixture;
    put_text(merged.dump(1) + "\n", out / rel);
    wanted.insert(out / rel);
  }
  std::vector<fs::path> gone;  // what the shipped content or the fixtures no longer have
  for (const auto& e : fs::recursive_directory_iterator(out))
    if (!e.is_directory() && !wanted.count(e.path())) gone.push_back(e.path());
  for (const auto& g : gone) fs::remove(g);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: test_content_layout SHIPPED FIXTURES OUT\n";
    return 2;
  }
  try {
    lay_out(fs::absolute(argv[1]), fs::absolute(argv[2]), argv[3]);
  } catch (const std::exception& e) {  // a fixture or shipped file that is not JSON, a folder not writable
    std::cerr << "test_content_layout: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
