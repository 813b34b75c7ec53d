#pragma once
// UTF-8 text by whole characters: lengths and cuts that never split a character, and a
// check that a text is well-formed.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// The length in bytes of the well-formed character that starts at s[i], or 0 when the
// bytes there are not one (a stray continuation byte, a truncated or overlong sequence, a
// surrogate, a value past U+10FFFF).
size_t char_size(std::string_view s, size_t i);
// Characters in s; every byte of a malformed sequence counts as one.
size_t length(std::string_view s);
// The first `max_chars` characters of s, cut between characters.
std::string_view prefix(std::string_view s, size_t max_chars);
bool valid(std::string_view s);
// s with every malformed byte replaced by U+FFFD.
std::string repaired(std::string_view s);

}  // namespace engine::utf8
