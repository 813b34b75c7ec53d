// Bearer tokens: random, 256 bits, handed to the client once; the server keeps only their hash.
#pragma once

#include <string>
#include <string_view>

namespace backend::http {

std::string random_token();  // 43 characters of base64url
std::string random_hex(std::size_t bytes);
std::string token_hash(std::string_view token);  // SHA-256, hex

}  // namespace backend::http
