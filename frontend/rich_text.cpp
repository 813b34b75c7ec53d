/*
 * Reads marked-up text in one pass and cuts it into runs that carry their own colour. parse()
 * looks for the next '<' or newline, gives the characters before it to a Builder as text, then
 * gives it the tag. The Builder keeps the runs so far and a stack of open colours, and text takes
 * the colour on top when it arrives. Markup that cannot be read is never an error: it stays as
 * text or adds no run. plain() flattens the same runs into one string.
 */
#include "frontend/rich_text.h"

#include <array>
#include <charconv>

#include "engine/text/strings.h"

namespace frontend::rich_text {

namespace {

struct Tag {
  std::string name;   // lower case, without the slash
  std::string value;  // after '=', quotes removed
  bool closing = false;
};

constexpr std::array<std::string_view, 7> kKnownTags = {"color", "sprite", "br", "b", "i", "u", "size"};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The tag that starts at text[0] == '<' and ends at `end` (the '>'), if it is one we read.
std::optional<Tag> read_tag(std::string_view inner) {
  Tag t;
  if (!inner.empty() && inner[0] == '/') {
    t.closing = true;
    inner.remove_prefix(1);
  }
  const size_t eq = inner.find('=');
  t.name = lower(inner.substr(0, eq));
  if (eq != std::string_view::npos) {
    std::string_view v = inner.substr(eq + 1);
    // Quotes come off only as a matching pair; the size test keeps a lone quote from counting as
    // both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    t.value = std::string(v);
  }
  // The whole name must match and spaces are not trimmed, so "color =red" has the name "color "
  // and stays plain text.
  for (auto k : kKnownTags)
    if (t.name == k) return t;
  return std::nullopt;
}

std::optional<uint8_t> hex_byte(std::string_view two) {
  unsigned v = 0;
  auto [end, ec] = std::from_chars(two.data(), two.data() + two.size(), v, 16);
  // Both characters must be hex digits: "1g" stops after the 1 and is refused.
  if (ec != std::errc() || end != two.data() + two.size()) return std::nullopt;
  return static_cast<uint8_t>(v);
}

class Builder {
 public:
  void text(std::string_view s) {
    if (s.empty()) return;
    const auto colour = colours_.empty() ? std::nullopt : colours_.back();
    // Joining equal colours also mends text split at a '<' that is no tag: "a ", "<" and " b" end
    // up as one run.
    if (!runs_.empty() && runs_.back().kind == Run::Kind::Text && runs_.back().colour == colour) {
      runs_.back().text += s;
      return;
    }
    runs_.push_back({Run::Kind::Text, std::string(s), colour, -1});
  }
  void tag(const Tag& t) {
    // Known tags that no branch takes, such as b or size, vanish here, as does a </color> with no
    // colour open.
    if (t.name == "br") runs_.push_back({Run::Kind::LineBreak, {}, {}, -1});
    else if (t.name == "sprite" && !t.closing) sprite(t.value);
    else if (t.name == "color" && t.closing && !colours_.empty()) colours_.pop_back();
    else if (t.name == "color" && !t.closing) colours_.push_back(colour_named(t.value));
  }
  std::vector<Run> take() { return std::move(runs_); }

 private:
  void sprite(std::string_view value) {
    int n = -1;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // A value that is not wholly a number from 0 up ("3x", "-1", empty) adds no run.
    if (ec == std::errc() && end == value.data() + value.size() && n >= 0) runs_.push_back({Run::Kind::Sprite, {}, {}, n});
  }
  std::vector<Run> runs_;
  // Unknown colours are pushed too, so that each </color> closes its own tag: in
  // <color=red><color=foo>x</color>y</color>, x has the default colour and y is red.
  std::vector<std::optional<Colour>> colours_;  // an unknown colour keeps the default
};

}  // namespace

std::optional<Colour> colour_named(std::string_view name) {
  static constexpr std::pair<std::string_view, Colour> kNamed[] = {
      {"red", {255, 0, 0}},      {"green", {0, 255, 0}},    {"blue", {0, 0, 255}},     {"yellow", {255, 255, 0}},
      {"white", {255, 255, 255}}, {"black", {0, 0, 0}},     {"orange", {255, 128, 0}}, {"purple", {160, 32, 240}},
      {"cyan", {0, 255, 255}},   {"magenta", {255, 0, 255}}, {"grey", {128, 128, 128}}, {"gray", {128, 128, 128}},
      {"lightblue", {173, 216, 230}}, {"brown", {165, 42, 42}}};
  const std::string n = lower(name);
  for (const auto& [key, c] : kNamed)
    if (n == key) return c;
  if (n.size() < 2 || n[0] != '#') return std::nullopt;
  std::string hex = n.substr(1);
  // Short form doubles each digit: #f80 becomes ff8800.
  if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  auto r = hex_byte(std::string_view(hex).substr(0, 2)), g = hex_byte(std::string_view(hex).substr(2, 2)),
       b = hex_byte(std::string_view(hex).substr(4, 2));
  // The alpha digits of the eight-digit form must be valid hex but are then dropped.
  if (!r || !g || !b || (hex.size() == 8 && !hex_byte(std::string_view(hex).substr(6, 2)))) return std::nullopt;
  return Colour{*r, *g, *b};
}

std::vector<Run> parse(std::string_view text) {
  Builder out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t next = text.find_first_of("<\n", i);
    out.text(text.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i));
    if (next == std::string_view::npos) break;
    if (text[next] == '\n') {
      out.tag({"br", {}, false});
      i = next + 1;
      continue;
    }
    const size_t close = text.find('>', next);
    const auto tag = close == std::string_view::npos ? std::nullopt : read_tag(text.substr(next + 1, close - next - 1));
    // Only the '<' becomes text and reading goes on right behind it, so in "a < b <br>" the <br>
    // still counts although the first '<' was matched with its '>'.
    if (!tag) {
      out.text("<");
      i = next + 1;
      continue;
    }
    out.tag(*tag);
    i = close + 1;
  }
  return out.take();
}

SpriteName sprite_names(const engine::Strings& strings) {
  // The strings are held by reference and must outlive the returned function. The added space
  // parts the name from what follows: "<sprite=0>50" reads "Receh 50" when sprite0 is "Receh".
  return [&strings](int sprite) {
    const std::string key = "sprite" + std::to_string(sprite);
    return strings.has("RichText", key) ? strings.get("RichText", key) + " " : std::string();
  };
}

std::string plain(std::string_view text, const SpriteName& sprite_name, std::string_view line_break) {
  std::string out;
  for (const Run& r : parse(text)) {
    if (r.kind == Run::Kind::Text) out += r.text;
    else if (r.kind == Run::Kind::LineBreak) out += line_break;
    else if (sprite_name) out += sprite_name(r.sprite);
  }
  return out;
}

}  // namespace frontend::rich_text
