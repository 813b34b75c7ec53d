// The backend's form parser: any body either parses or is refused; what parses encodes and
// parses back to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backend/http/form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto form = backend::http::parse_form(body);
  if (!form) return 0;
  std::string again;
  for (const auto& [k, v] : *form) {
    if (!again.empty()) again += '&';
    again += backend::http::url_encode_component(k) + "=" + backend::http::url_encode_component(v);
  }
  const auto back = backend::http::parse_form(again);
  if (!back || *back != *form) std::abort();  // encoding a parsed form must round-trip
  return 0;
}
