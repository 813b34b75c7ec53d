#pragma once
// A small streaming JSON writer and reader for the save records. Each record names its
// fields once, in their stored order, in a `Fields<T>::visit(v, record)` table; the same
// table drives writing (every field, in order) and reading (keys in any order, missing
// keys keep the record's defaults, unknown keys are skipped).
//
// Written text: integers in decimal, floats in their shortest form that reads back to the
// same float (a float that is not finite is written as null), strings with JSON escapes,
// image fields as {"instanceID":n}, colours as {"r":..,"g":..,"b":..,"a":..}.
// A null value reads as a missing key.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace game::persistence {

// The field table of a record type. Specialisations define
//   static constexpr bool kRecord = true;
//   template <class V> static void visit(V& v, T& r) { v("m_Key", r.m_Key); ... }
template <class T>
struct Fields {
  static constexpr bool kRecord = false;
};

// How a value of type T is stored when it is not a plain number, string or list: image
// handles and colours specialise this with `kind`.
enum class ValueKind { Plain, Image, Color };
template <class T>
struct ValueTraits {
  static constexpr ValueKind kind = ValueKind::Plain;
};

// An image field: a picture reference of any type, stored as {"instanceID":n}. The
// handle means nothing once the program ends, so reading leaves the field as it was.
template <class T>
struct ImageOf {
  T& ref;
};
template <class T>
ImageOf<T> image(T& ref) {
  return {ref};
}
template <class T>
ImageOf<const T> image(const T& ref) {
  return {ref};
}
// The handle written for a picture: a small number that names it during this run.
int32_t image_instance_id(std::string_view picture);

template <class T>
struct ValueTraits<ImageOf<T>> {
  static constexpr ValueKind kind = ValueKind::Image;
  static int32_t instance_id(const ImageOf<T>& v) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return image_instance_id(v.ref);
    } else {
      return 0;
    }
  }
  static void set_instance_id(ImageOf<T>&, int64_t) {}
};

namespace detail {
template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
template <class T>
struct is_shared : std::false_type {};
template <class T>
struct is_shared<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct is_array : std::false_type {};
template <class T, size_t N>
struct is_array<std::array<T, N>> : std::true_type {};
}  // namespace detail

// ---------------------------------------------------------------------------------- writer

class JsonWriter {
 public:
  // Appends to `out`; the text is complete once the writer is destroyed or finish() ran.
  explicit JsonWriter(std::string& out) : out_(out), n_(out.size()) {}
  ~JsonWriter() { finish(); }
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;
  void finish() { out_.resize(n_); }

  template <class T>
  void write(const T& v) {
    using U = std::remove_cv_t<T>;
    if constexpr (Fields<U>::kRecord) {
      put('{');
      first_ = true;
      Fields<U>::visit(*this, const_cast<U&>(v));
      put('}');
    } else if constexpr (ValueTraits<U>::kind == ValueKind::Image) {
      put("{\"instanceID\":", 14);
      write_int(ValueTraits<U>::instance_id(v));
      put('}');
    } else if constexpr (ValueTraits<U>::kind == ValueKind::Color) {
      put("{\"r\":", 5);
      write_float(v.r);
      put(",\"g\":", 5);
      write_float(v.g);
      put(",\"b\":", 5);
      write_float(v.b);
      put(",\"a\":", 5);
      write_float(v.a);
      put('}');
    } else if constexpr (detail::is_shared<U>::value) {
      if (v) {
        write(*v);
      } else {
        put("null", 4);
      }
    } else if constexpr (detail::is_vector<U>::value || detail::is_array<U>::value) {
      put('[');
      bool first = true;
      for (const auto& e : v) {
        if (!first) put(',');
        first = false;
        write(e);
      }
      put(']');
    } else if constexpr (std::is_same_v<U, bool>) {
      if (v) {
        put("true", 4);
      } else {
        put("false", 5);
      }
    } else if constexpr (std::is_enum_v<U> || std::is_integral_v<U>) {
      write_int(static_cast<int64_t>(v));
    } else if constexpr (std::is_floating_point_v<U>) {
      write_float(static_cast<float>(v));
    } else {
      static_assert(std::is_convertible_v<const U&, std::string_view>, "no JSON form for this type");
      write_string(v);
    }
  }

  // One field of the record being written (called by Fields<T>::visit).
  template <class T>
  void operator()(std::string_view key, const T& value) {
    reserve(key.size() + 4);
    if (!first_) out_[n_++] = ',';
    out_[n_++] = '"';
    std::memcpy(&out_[n_], key.data(), key.size());
    n_ += key.size();
    out_[n_++] = '"';
    out_[n_++] = ':';
    write(value);
    first_ = false;  // after the nested write, which resets it for its own fields
  }

  void write_int(int64_t v) {
    reserve(24);
    auto r = std::to_chars(&out_[n_], &out_[n_] + 24, v);
    n_ = static_cast<size_t>(r.ptr - out_.data());
  }
  void write_float(float v) {
    if (!std::isfinite(v)) {
      put("null", 4);
      return;
    }
    reserve(32);
    auto r = std::to_chars(&out_[n_], &out_[n_] + 32, v);
    n_ = static_cast<size_t>(r.ptr - out_.data());
  }
  void write_string(std::string_view s);

 private:
  void reserve(size_t k) {
    if (n_ + k > out_.size()) out_.resize(std::max(out_.size() * 2, n_ + k + 1024));
  }
  void put(char c) {
    reserve(1);
    out_[n_++] = c;
  }
  void put(const char* s, size_t len) {
    reserve(len);
    std::memcpy(&out_[n_], s, len);
    n_ += len;
  }

  std::string& out_;
  size_t n_;
  bool first_ = true;
};

// ---------------------------------------------------------------------------------- reader

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : p_(text.data()), begin_(text.data()), end_(text.data() + text.size()) {}

  // Reads one whole document into `v`; false (with error()) when the text is not JSON or
  // a value has the wrong type. `v` may be partly filled then: read into a fresh record.
  template <class T>
  bool read_document(T& v) {
    skip_ws();
    if (!read(v)) return false;
    skip_ws();
    if (p_ != end_) return fail("text after the value");
    return true;
  }

  const std::string& error() const { return error_; }

  template <class T>
  bool read(T& v) {
    using U = std::remove_cv_t<T>;
    if constexpr (detail::is_shared<U>::value) {
      // A shared record is always present after reading (a null reads as a default one).
      v = std::make_shared<typename U::element_type>();
      return read(*v);
    } else {
      return read_value(v);
    }
  }

 private:
  template <class U>
  bool read_value(U& v) {
    skip_ws();
    if (peek_literal("null")) {  // a null keeps the default, as a missing key does
      p_ += 4;
      return true;
    }
    if constexpr (Fields<U>::kRecord) {
      return read_object([&](std::string_view key) {
        FieldMatch m{*this, key};
        Fields<U>::visit(m, v);
        if (!m.found) return skip_value();
        return m.ok;
      });
    } else if constexpr (ValueTraits<U>::kind == ValueKind::Image) {
      int64_t id = 0;
      bool ok = read_object([&](std::string_view key) {
        if (key == "instanceID") return read_int64(id);
        return skip_value();
      });
      if (ok) ValueTraits<U>::set_instance_id(v, id);
      return ok;
    } else if constexpr (ValueTraits<U>::kind == ValueKind::Color) {
      return read_object([&](std::string_view key) {
        if (key == "r") return read(v.r);
        if (key == "g") return read(v.g);
        if (key == "b") return read(v.b);
        if (key == "a") return read(v.a);
        return skip_value();
      });
    } else if constexpr (detail::is_vector<U>::value) {
      v.clear();
      return read_array([&] {
        v.emplace_back();
        return read(v.back());
      });
    } else if constexpr (detail::is_array<U>::value) {
      // A fixed array takes the stored elements in order; extra ones are ignored and
      // missing ones keep their defaults.
      size_t i = 0;
      return read_array([&] {
        if (i < v.size()) return read(v[i++]);
        return skip_value();
      });
    } else if constexpr (std::is_same_v<U, bool>) {
      if (peek_literal("true")) {
        p_ += 4;
        v = true;
        return true;
      }
      if (peek_literal("false")) {
        p_ += 5;
        v = false;
        return true;
      }
      return fail("a true or false expected");
    } else if constexpr (std::is_enum_v<U> || std::is_integral_v<U>) {
      using I = std::conditional_t<std::is_enum_v<U>, std::underlying_type<U>, std::type_identity<U>>;
      using Int = typename I::type;
      int64_t x = 0;
      if (!read_int64(x)) return false;
      if (x < static_cast<int64_t>(std::numeric_limits<Int>::min()) ||
          x > static_cast<int64_t>(std::numeric_limits<Int>::max()))
        return fail("an integer out of range");
      v = static_cast<U>(x);
      return true;
    } else if constexpr (std::is_floating_point_v<U>) {
      float f = 0;
      if (!read_float(f)) return false;
      v = f;
      return true;
    } else {
      static_assert(std::is_same_v<U, std::string>, "no JSON form for this type");
      return read_string(v);
    }
  }

  struct FieldMatch {
    JsonReader& r;
    std::string_view key;
    bool found = false;
    bool ok = true;
    template <class T>
    void operator()(std::string_view name, T&& value) {
      if (found || name != key) return;
      found = true;
      ok = r.read(value);
    }
  };

  template <class F>
  bool read_object(F&& on_key) {
    if (p_ == end_ || *p_ != '{') return fail("an object expected");
    if (++depth_ > kMaxDepth) return fail("nested too deeply");
    ++p_;
    skip_ws();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      --depth_;
      return true;
    }
    std::string scratch;
    for (;;) {
      skip_ws();
      std::string_view key;
      if (!read_key(key, scratch)) return false;
      skip_ws();
      if (p_ == end_ || *p_ != ':') return fail("a colon expected");
      ++p_;
      if (!on_key(key)) return false;
      skip_ws();
      if (p_ == end_) return fail("an unfinished object");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == '}') {
        ++p_;
        --depth_;
        return true;
      }
      return fail("a comma or } expected");
    }
  }

  template <class F>
  bool read_array(F&& on_element) {
    if (p_ == end_ || *p_ != '[') return fail("an array expected");
    if (++depth_ > kMaxDepth) return fail("nested too deeply");
    ++p_;
    skip_ws();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      --depth_;
      return true;
    }
    for (;;) {
      if (!on_element()) return false;
      skip_ws();
      if (p_ == end_) return fail("an unfinished array");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == ']') {
        ++p_;
        --depth_;
        return true;
      }
      return fail("a comma or ] expected");
    }
  }

  void skip_ws() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool peek_literal(std::string_view lit) const {
    return static_cast<size_t>(end_ - p_) >= lit.size() && std::memcmp(p_, lit.data(), lit.size()) == 0;
  }

  bool read_key(std::string_view& key, std::string& scratch);
  bool read_string(std::string& out);
  bool read_int64(int64_t& v);
  bool read_float(float& v);
  bool skip_value();
  bool number_token(std::string_view& tok, bool& integral);
  bool fail(const char* what);

  static constexpr int kMaxDepth = 64;
  const char* p_;
  const char* begin_;
  const char* end_;
  int depth_ = 0;
  std::string error_;
};

// The JSON text of a record, and a record read from JSON text (nothing is changed in `out`
// unless the whole text reads).
template <class T>
std::string to_json_text(const T& record) {
  std::string s;
  {
    JsonWriter w(s);
    w.write(record);
  }
  return s;
}

template <class T>
bool from_json_text(std::string_view text, T& out, std::string* error = nullptr) {
  T fresh{};
  JsonReader r(text);
  if (!r.read_document(fresh)) {
    if (error) *error = r.error();
    return false;
  }
  out = std::move(fresh);
  return true;
}

}  // namespace game::persistence
