// core/string/location_mask.cc: masking credentials in location texts.
//
// Two passes, each one walk from left to right: the first masks the user
// information of URIs, the second the values of secret key/value pairs in the
// result of the first.
#include "core/string/location_mask.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorthal {
namespace {

constexpr std::string_view LOCATION_MASK = "***";

// Tab, line feed, form feed, carriage return and space (not vertical tab).
bool is_mask_ascii_space(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// The length in bytes of the Unicode white-space character (White_Space
// property) that starts at text[i], or 0 when none starts there.
std::size_t mask_white_space_length_at(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) {
    return k < text.size() ? static_cast<std::uint8_t>(text[k]) : std::uint8_t{0};
  };
  const std::uint8_t b0 = byte(i);
  if (b0 == '\t' || b0 == '\n' || b0 == '\v' || b0 == '\f' || b0 == '\r' || b0 == ' ') return 1;
  const std::uint8_t b1 = byte(i + 1);
  if (b0 == 0xc2 && (b1 == 0x85 || b1 == 0xa0)) return 2;  // U+0085, U+00A0
  const std::uint8_t b2 = byte(i + 2);
  if (b0 == 0xe1 && b1 == 0x9a && b2 == 0x80) return 3;  // U+1680
  if (b0 == 0xe2 && b1 == 0x80 &&
      ((b2 >= 0x80 && b2 <= 0x8a) || b2 == 0xa8 || b2 == 0xa9 || b2 == 0xaf)) {
    return 3;  // U+2000 to U+200A, U+2028, U+2029, U+202F
  }
  if (b0 == 0xe2 && b1 == 0x81 && b2 == 0x9f) return 3;  // U+205F
  if (b0 == 0xe3 && b1 == 0x80 && b2 == 0x80) return 3;  // U+3000
  return 0;
}

// Pass 1: replaces the user information of every URI ("scheme://user:pw@host")
// by the mask.
std::string mask_user_information(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;  // text[0, copied) is in out
  std::size_t search = 0;
  while (search < text.size()) {
    const std::size_t found = text.find("://", search);
    if (found == std::string_view::npos) break;
    const std::size_t authority = found + 3;
    std::size_t end = authority;
    std::size_t last_at = std::string_view::npos;
    while (end < text.size()) {
      const char c = text[end];
      if (c == '/' || c == '?' || c == '#' || mask_white_space_length_at(text, end) != 0) break;
      if (c == '@') last_at = end;
      ++end;
    }
    if (last_at == std::string_view::npos) {
      // The next URI may begin inside this one's authority ("a://b://u@h")
      // or right after it ("a:// b://u@h"). An authority holds no '/', so
      // the next "://" lies at its last byte or later: every byte is still
      // walked once.
      search = found + 1;
      continue;
    }
    out.append(text.substr(copied, authority - copied));
    out.append(LOCATION_MASK);
    copied = last_at;
    // In the copy, 6 bytes after "://" is just past the mask: the '@'.
    search = last_at;
  }
  out.append(text.substr(copied));
  return out;
}

// A character before which a key starts.
bool is_mask_key_delimiter(char c) {
  switch (c) {
    case '\t':
    case '\n':
    case '\f':
    case '\r':
    case ' ':
    case '"':
    case '#':
    case '&':
    case '\'':
    case '(':
    case ',':
    case ';':
    case '?':
    case '[':
    case '{':
      return true;
    default:
      return false;
  }
}

// A character before which an unquoted value ends.
bool is_mask_value_end(char c) {
  switch (c) {
    case '\t':
    case '\n':
    case '\f':
    case '\r':
    case ' ':
    case '"':
    case '#':
    case '&':
    case '\'':
    case ')':
    case ',':
    case ';':
    case ']':
    case '}':
      return true;
    default:
      return false;
  }
}

int mask_hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The normalised form of one byte of a key: ASCII upper case lowered, '-'
// read as '_'.
char normalise_mask_key_byte(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  if (c == '-') return '_';
  return c;
}

// Names that are secret keys by themselves, in normalised form.
constexpr std::array<std::string_view, 16> SECRET_KEY_NAMES = {
    "token",
    "password",
    "signature",
    "access_key",
    "secret_key",
    "credential",
    "access_key_id",
    "session_token",
    "security_token",
    "x_amz_signature",
    "x_amz_credential",
    "aws_access_key_id",
    "secret_access_key",
    "aws_session_token",
    "x_amz_security_token",
    "aws_secret_access_key",
};
constexpr std::size_t LONGEST_SECRET_KEY_NAME = 21;

// The key that ends at the current position of the copy: the run of bytes
// since the last key delimiter, kept in normalised (percent-decoded) form as
// it grows, so that each separator is judged in constant time. Only a tail of
// the normalised key is kept, with its length and whether "secret" occurred.
class MaskKeyRun {
 public:
  void reset() {
    tail_.clear();
    length_ = 0;
    pending_size_ = 0;
    contains_secret_ = false;
  }

  // Appends one raw byte of the key.
  void push(char c) {
    if (pending_size_ == 0) {
      if (c == '%') {
        pending_[pending_size_++] = c;
      } else {
        commit(c);
      }
    } else if (pending_size_ == 1) {
      if (mask_hex_value(c) >= 0) {
        pending_[pending_size_++] = c;
      } else {
        pending_size_ = 0;
        commit('%');
        push(c);
      }
    } else if (mask_hex_value(c) >= 0) {
      pending_size_ = 0;
      commit(static_cast<char>(mask_hex_value(pending_[1]) * 16 + mask_hex_value(c)));
    } else {
      pending_size_ = 0;
      commit('%');
      commit(pending_[1]);
      push(c);
    }
  }

  // Whether the key as it stands is secret. A '%' not yet followed by two
  // hexadecimal digits stays as it is.
  bool is_secret() const {
    std::string key = tail_;
    for (std::size_t i = 0; i < pending_size_; ++i) key += normalise_mask_key_byte(pending_[i]);
    const std::string_view view = key;
    if (contains_secret_ || view.find("secret") != std::string_view::npos) return true;
    if (view.ends_with("_token") || view.ends_with("_credential") ||
        view.ends_with("_signature")) {
      return true;
    }
    if (length_ + pending_size_ > LONGEST_SECRET_KEY_NAME) return false;
    for (std::string_view name : SECRET_KEY_NAMES) {
      if (name.size() == view.size() && name == view) return true;
    }
    return false;
  }

 private:
  static constexpr std::size_t TAIL_TRIM = 32;

  void commit(char c) {
    tail_ += normalise_mask_key_byte(c);
    ++length_;
    if (std::string_view(tail_).ends_with("secret")) contains_secret_ = true;
    if (tail_.size() > 2 * TAIL_TRIM) tail_.erase(0, TAIL_TRIM);
  }

  std::string tail_;        // the last normalised bytes (at least TAIL_TRIM)
  std::size_t length_ = 0;  // normalised bytes committed in all
  char pending_[2] = {};    // a '%' and up to one hexadecimal digit
  std::size_t pending_size_ = 0;
  bool contains_secret_ = false;
};

// Pass 2: replaces the value of every secret key/value pair by the mask.
std::string mask_secret_values(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  MaskKeyRun run;
  bool after_space = false;  // white space followed the key run
  // Appends one byte to the copy and follows the key that ends after it. A
  // key ends before any white space that precedes its separator, and starts
  // after the last key delimiter (white space included) before its end.
  const auto emit = [&](char c) {
    out += c;
    if (is_mask_ascii_space(c)) {
      after_space = true;
      return;
    }
    if (after_space) {
      run.reset();
      after_space = false;
    }
    if (is_mask_key_delimiter(c)) {
      run.reset();
    } else {
      run.push(c);
    }
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const bool secret = (c == ':' || c == '=') && run.is_secret();
    emit(c);
    ++i;
    if (!secret) continue;
    while (i < text.size() && is_mask_ascii_space(text[i])) emit(text[i++]);
    std::size_t value_end = i;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      const char quote = text[i];
      emit(text[i++]);
      value_end = text.find(quote, i);
      if (value_end == std::string_view::npos) value_end = text.size();
    } else {
      while (value_end < text.size() && !is_mask_value_end(text[value_end])) ++value_end;
    }
    for (char m : LOCATION_MASK) emit(m);
    i = value_end;
  }
  return out;
}

}  // namespace

std::string display_masked(std::string_view text) {
  return mask_secret_values(mask_user_information(text));
}

}  // namespace vorthal
