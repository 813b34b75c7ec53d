/*
 * Works out where each UTF-8 character ends. One function judges the bytes at a position, and the
 * others walk a text with it: a byte it rejects is passed over as a unit of its own, except in the
 * check, which fails there.
 */
#include "engine/text/utf8.h"

namespace engine::utf8 {

size_t char_size(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c == 0xE0) n = 3, lo = 0xA0;
  else if (c == 0xED) n = 3, hi = 0x9F;  // no surrogates
  else if (c >= 0xE1 && c <= 0xEF) n = 3;
  else if (c == 0xF0) n = 4, lo = 0x90;
  else if (c == 0xF4) n = 4, hi = 0x8F;  // nothing past U+10FFFF
  else if (c >= 0xF1 && c <= 0xF3) n = 4;
  else return 0;
  // Must come before any later byte is read. A text ending in E2 82 gives i + 3 > size and so 0; a
  // walk then takes E2 and 82 as two malformed bytes.
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

size_t length(std::string_view s) {
  size_t n = 0;
  // A character and a rejected byte both add one, so n matches the count that prefix uses for its
  // cut.
  for (size_t i = 0; i < s.size(); ++n) {
    const size_t k = char_size(s, i);
    i += k ? k : 1;
  }
  return n;
}

std::string_view prefix(std::string_view s, size_t max_chars) {
  size_t i = 0;
  for (size_t n = 0; n < max_chars && i < s.size(); ++n) {
    const size_t k = char_size(s, i);
    i += k ? k : 1;
  }
  return s.substr(0, i);
}

bool valid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t k = char_size(s, i);
    if (k == 0) return false;
    i += k;
  }
  return true;
}

std::string repaired(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t k = char_size(s, i);
    if (k == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s.substr(i, k));
      i += k;
    }
  }
  return out;
}

}  // namespace engine::utf8
