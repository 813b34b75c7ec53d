/*
 * Turns a form body into a map of decoded fields, and encodes or decodes single components.
 * parse_form splits the raw body at '&' and '=' before decoding, so an escaped %26 or %3D stays
 * inside its name or value; one bad field rejects the whole form. The functions share no state.
 */
#include "backend/http/form.h"

#include <cstdint>

namespace backend::http {
namespace {
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Only ever clears `ok`, so the caller sets it to true first and may pass one flag through several
// calls.
std::string url_decode_component(std::string_view in, bool* ok) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // A digit cut off by the end of the input counts as a bad one: "%4" fails like "%4g".
      const int hi = i + 1 < in.size() ? hex(in[i + 1]) : -1;
      const int lo = i + 2 < in.size() ? hex(in[i + 2]) : -1;
      if (hi < 0 || lo < 0) {
        *ok = false;
        return {};
      }
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string url_encode_component(std::string_view in) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that a byte above 0x7F cannot give a negative index into kHex.
  for (unsigned char c : in) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool is_text(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = s[i];
    if (c == 0) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra = 0;
    uint32_t cp = 0;
    // 0xC0 and 0xC1 could only start overlong forms, so two-byte sequences need no range check
    // below.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + std::size_t(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char n = s[i + std::size_t(k)];
      if ((n & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (n & 0x3F);
    }
    // E0 80 80 decodes to 0 (overlong), ED A0 80 to 0xD800 (a surrogate).
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += std::size_t(extra) + 1;
  }
  return true;
}

std::optional<Form> parse_form(std::string_view body) {
  Form form;
  std::size_t pos = 0;
  while (pos <= body.size()) {
    std::size_t end = body.find('&', pos);
    if (end == std::string_view::npos) end = body.size();
    std::string_view pair = body.substr(pos, end - pos);
    if (!pair.empty()) {
      const std::size_t eq = pair.find('=');
      bool ok = true;
      // Without '=' the whole pair is the name and the value is empty; "a=b=c" gives "b=c".
      std::string key = url_decode_component(pair.substr(0, eq), &ok);
      std::string value = eq == std::string_view::npos ? std::string() : url_decode_component(pair.substr(eq + 1), &ok);
      // Names are compared decoded, so "a=1&%61=2" is a duplicate.
      if (!ok || key.empty() || !is_text(key) || !is_text(value) ||
          !form.emplace(std::move(key), std::move(value)).second)
        return std::nullopt;
    }
    pos = end + 1;
  }
  return form;
}

}  // namespace backend::http
