/*
 * Does the character-level work of the save records' JSON: escaping strings on output, and reading
 * strings, keys and numbers on input. The reader's methods share the cursor p_ and leave it just
 * past what they read when they succeed. A false result travels up through the callers and ends
 * the read, with the first error kept. skip_value recurses through read_object and read_array, so
 * ignored values are still checked and count towards the nesting limit. A separate hash supplies
 * the numbers written for image fields.
 */
#include "game/persistence/json_codec.h"

namespace game::persistence {

namespace {

// The lead byte carries the length mark and the top bits, and each later byte carries six more.
// 0x20AC becomes E2 82 AC. The caller has already ruled out lone surrogates.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | cp >> 18));
    out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void JsonWriter::write_string(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Worst case every byte becomes \u00XX.
  reserve(s.size() * 6 + 2);
  // The pointer is taken after reserve, which may move the buffer. Nothing may grow out_ until n_
  // is updated at the end.
  char* o = &out_[n_];
  *o++ = '"';
  for (char ch : s) {
    // The unsigned cast keeps UTF-8 bytes from 0x80 up out of the control range, so they are
    // copied unchanged.
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != '"' && c != '\\') {
      *o++ = ch;
      continue;
    }
    *o++ = '\\';
    switch (c) {
      case '"': *o++ = '"'; break;
      case '\\': *o++ = '\\'; break;
      case '\n': *o++ = 'n'; break;
      case '\r': *o++ = 'r'; break;
      case '\t': *o++ = 't'; break;
      case '\b': *o++ = 'b'; break;
      case '\f': *o++ = 'f'; break;
      default:
        *o++ = 'u';
        *o++ = '0';
        *o++ = '0';
        *o++ = kHex[c >> 4];
        *o++ = kHex[c & 0xF];
    }
  }
  *o++ = '"';
  n_ = static_cast<size_t>(o - out_.data());
}

bool JsonReader::fail(const char* what) {
  // The first failure is closest to the cause, so later ones do not replace it.
  if (error_.empty()) error_ = std::string(what) + " at offset " + std::to_string(p_ - begin_);
  return false;
}

// A plain key is a view into the source text. A key with escapes is decoded into scratch, so its
// view lasts only until scratch changes; read_object keeps one scratch per object, which nested
// objects leave alone.
bool JsonReader::read_key(std::string_view& key, std::string& scratch) {
  if (p_ == end_ || *p_ != '"') return fail("a key expected");
  // Fast path: a key without escapes is used in place.
  const char* q = p_ + 1;
  while (q != end_ && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20) ++q;
  if (q != end_ && *q == '"') {
    key = std::string_view(p_ + 1, static_cast<size_t>(q - p_ - 1));
    p_ = q + 1;
    return true;
  }
  if (!read_string(scratch)) return false;
  key = scratch;
  return true;
}

// Copies runs of ordinary characters in one go and stops at a quote, a backslash or a control
// character. On failure out may hold part of the string.
bool JsonReader::read_string(std::string& out) {
  if (p_ == end_ || *p_ != '"') return fail("a string expected");
  ++p_;
  out.clear();
  for (;;) {
    const char* run = p_;
    while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
    out.append(run, static_cast<size_t>(p_ - run));
    if (p_ == end_) return fail("an unfinished string");
    char c = *p_;
    if (c == '"') {
      ++p_;
      return true;
    }
    if (c != '\\') return fail("a control character in a string");
    if (++p_ == end_) return fail("an unfinished escape");
    char e = *p_++;
    switch (e) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case '/': out.push_back('/'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        auto hex4 = [&](uint32_t& cp) {
          // All four digits must be present before any is read; the cursor moves only when all of
          // them are valid.
          if (end_ - p_ < 4) return false;
          cp = 0;
          for (int i = 0; i < 4; ++i) {
            int h = hex_value(p_[i]);
            if (h < 0) return false;
            cp = cp << 4 | static_cast<uint32_t>(h);
          }
          p_ += 4;
          return true;
        };
        uint32_t cp = 0;
        if (!hex4(cp)) return fail("a bad \\u escape");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          uint32_t lo = 0;
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("a lone surrogate");
          p_ += 2;
          if (!hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return fail("a lone surrogate");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          return fail("a lone surrogate");
        }
        append_utf8(out, cp);
        break;
      }
      default:
        return fail("a bad escape");
    }
  }
}

// Checks the JSON number grammar without converting, since from_chars alone is more permissive.
// The cursor stays at the start until the token is complete, so a grammar error reports that
// position.
bool JsonReader::number_token(std::string_view& tok, bool& integral) {
  skip_ws();
  const char* start = p_;
  const char* q = p_;
  integral = true;
  if (q != end_ && *q == '-') ++q;
  if (q == end_ || *q < '0' || *q > '9') return fail("a number expected");
  // A leading zero ends the integer part: 012 yields the token 0, and the caller then fails on the
  // 1.
  if (*q == '0') {
    ++q;
  } else {
    while (q != end_ && *q >= '0' && *q <= '9') ++q;
  }
  if (q != end_ && *q == '.') {
    integral = false;
    ++q;
    if (q == end_ || *q < '0' || *q > '9') return fail("a bad number");
    while (q != end_ && *q >= '0' && *q <= '9') ++q;
  }
  if (q != end_ && (*q == 'e' || *q == 'E')) {
    integral = false;
    ++q;
    if (q != end_ && (*q == '+' || *q == '-')) ++q;
    if (q == end_ || *q < '0' || *q > '9') return fail("a bad number");
    while (q != end_ && *q >= '0' && *q <= '9') ++q;
  }
  tok = std::string_view(start, static_cast<size_t>(q - start));
  p_ = q;
  return true;
}

bool JsonReader::read_int64(int64_t& v) {
  std::string_view tok;
  bool integral = false;
  if (!number_token(tok, integral)) return false;
  if (integral) {
    // Plain integers are converted directly, so large 64-bit values keep every digit that a double
    // could lose.
    auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
    if (r.ec != std::errc() || r.ptr != tok.data() + tok.size()) return fail("an integer out of range");
    return true;
  }
  // A whole number written with a fraction or an exponent (5.0, 1e3) is accepted.
  double d = 0;
  auto r = std::from_chars(tok.data(), tok.data() + tok.size(), d);
  // 1e3 gives 1000 and 5.5 is refused. The limit lies below 2^53, up to which a double holds every
  // whole number exactly.
  if (r.ec != std::errc() || d != std::floor(d) || std::fabs(d) > 9.0e15) return fail("an integer expected");
  v = static_cast<int64_t>(d);
  return true;
}

// Conversion goes straight to float, avoiding a second rounding through double. A value such as
// 1e39 is out of range and fails.
bool JsonReader::read_float(float& v) {
  std::string_view tok;
  bool integral = false;
  if (!number_token(tok, integral)) return false;
  auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
  if (r.ec != std::errc() || r.ptr != tok.data() + tok.size()) return fail("a number out of range");
  return true;
}

bool JsonReader::skip_value() {
  skip_ws();
  if (p_ == end_) return fail("a value expected");
  switch (*p_) {
    case '{': {
      // Each member's value is skipped by the same method, with read_object handling the
      // punctuation and depth.
      return read_object([&](std::string_view) { return skip_value(); });
    }
    case '[':
      return read_array([&] { return skip_value(); });
    case '"': {
      std::string s;
      return read_string(s);
    }
    case 't':
      // Only the literal itself is matched; in an object, truex fails afterwards because a comma
      // or brace is expected.
      if (peek_literal("true")) {
        p_ += 4;
        return true;
      }
      return fail("a bad literal");
    case 'f':
      if (peek_literal("false")) {
        p_ += 5;
        return true;
      }
      return fail("a bad literal");
    case 'n':
      if (peek_literal("null")) {
        p_ += 4;
        return true;
      }
      return fail("a bad literal");
    default: {
      std::string_view tok;
      bool integral = false;
      return number_token(tok, integral);
    }
  }
}

}  // namespace game::persistence

namespace game::persistence {

// An empty picture gives 0. For others the mask keeps the number non-negative and the final OR
// makes it odd, so it cannot be 0. Different pictures may share a number.
int32_t image_instance_id(std::string_view picture) {
  if (picture.empty()) return 0;
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : picture) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<int32_t>(h & 0x7FFFFFFF) | 1;
}

}  // namespace game::persistence
