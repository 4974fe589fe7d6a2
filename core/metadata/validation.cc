#include "core/metadata/validation.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "core/error.h"
#include "core/quoted.h"
#include "core/string/escape.h"
#include "core/string/utf8.h"

namespace vorthal {

namespace {

constexpr std::string_view FIELD_PATH_LIST_WHAT =
    "a JSON array of unique non-empty field path strings";
constexpr std::size_t FIELD_PATH_DOCUMENT_BYTE_LIMIT = 67108864;
constexpr int FIELD_PATH_DOCUMENT_DEPTH_LIMIT = 128;
constexpr std::uint64_t FIELD_PATH_DOCUMENT_VALUE_LIMIT = 1000000;
constexpr std::size_t FIELD_PATH_PREVIEW_BYTES = 256;
constexpr std::size_t FIELD_PATH_ERROR_TEXT_BYTES = 64;

// The longest prefix of at most `limit` bytes that ends on a UTF-8 character
// boundary.
std::string_view field_path_cut(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The quoted form of a text cut to `limit` bytes, "…" before the closing
// quote when something was cut.
std::string field_path_preview(std::string_view text, std::size_t limit) {
  const std::string_view kept = field_path_cut(text, limit);
  std::string out;
  write_quoted(out, kept);
  if (kept.size() < text.size()) out.insert(out.size() - 1, "…");
  return out;
}

// An error text cut to 64 bytes, "…" after it when something was cut.
std::string field_path_error_text(std::string_view text) {
  const std::string_view kept = field_path_cut(text, FIELD_PATH_ERROR_TEXT_BYTES);
  std::string out(kept);
  if (kept.size() < text.size()) out += "…";
  return out;
}

// One item of the top-level array: a string's decoded text, or any other
// value as compact JSON.
struct FieldPathItem {
  bool is_string;
  std::string text;
};

// FieldPathDocumentReader
//
// Reads one JSON document and keeps the items of a top-level array. Nesting
// is bounded, so the recursion is too.
class FieldPathDocumentReader {
 public:
  explicit FieldPathDocumentReader(std::string_view text) : text_(text) {}

  // Reads the whole document; false with error() set when it is no JSON.
  bool read() {
    if (text_.size() > FIELD_PATH_DOCUMENT_BYTE_LIMIT) {
      error_.emplace("document exceeds 67108864 bytes", 0, 0);
      return false;
    }
    skip_white_space();
    if (pos_ < text_.size() && text_[pos_] == '[') {
      is_array_ = true;
      if (!top_level_array()) return false;
    } else if (!value(1, nullptr)) {
      return false;
    }
    skip_white_space();
    if (pos_ != text_.size()) return fail("trailing characters after the document");
    return true;
  }

  bool is_array() const { return is_array_; }
  const std::vector<FieldPathItem>& items() const { return items_; }
  const JsonError& error() const { return *error_; }

 private:
  bool fail(std::string text) {
    std::uint64_t line = 1;
    std::uint64_t column = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<std::uint8_t>(text_[i]) & 0xC0) != 0x80) {
        ++column;
      }
    }
    error_.emplace(std::move(text), line, column);
    return false;
  }

  void skip_white_space() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  bool count_value() {
    if (++values_ > FIELD_PATH_DOCUMENT_VALUE_LIMIT) {
      return fail("document exceeds 1000000 values");
    }
    return true;
  }

  bool top_level_array() {
    if (!count_value()) return false;
    ++pos_;  // '['
    skip_white_space();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    while (true) {
      skip_white_space();
      if (pos_ < text_.size() && text_[pos_] == '"') {
        std::string decoded;
        if (!count_value() || !string(decoded)) return false;
        items_.push_back({true, std::move(decoded)});
      } else {
        std::string compact;
        if (!value(2, &compact)) return false;
        items_.push_back({false, std::move(compact)});
      }
      skip_white_space();
      if (pos_ >= text_.size()) return fail("expected `,` or `]`, got the end of the document");
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (text_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return fail("expected `,` or `]`");
    }
  }

  // Reads one value at the nesting depth; appends its compact JSON to
  // `compact` when given.
  bool value(int depth, std::string* compact) {
    skip_white_space();
    if (pos_ >= text_.size()) return fail("expected a value, got the end of the document");
    if (!count_value()) return false;
    const char c = text_[pos_];
    switch (c) {
      case '"': {
        std::string decoded;
        if (!string(decoded)) return false;
        if (compact) write_json_string(*compact, decoded);
        return true;
      }
      case '[':
      case '{':
        if (depth > FIELD_PATH_DOCUMENT_DEPTH_LIMIT) return fail("nesting exceeds 128 levels");
        return c == '[' ? array(depth, compact) : object(depth, compact);
      case 't':
        return literal("true", compact);
      case 'f':
        return literal("false", compact);
      case 'n':
        return literal("null", compact);
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return number(compact);
        return fail("expected a value");
    }
  }

  bool array(int depth, std::string* compact) {
    ++pos_;
    if (compact) *compact += '[';
    skip_white_space();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      if (compact) *compact += ']';
      return true;
    }
    while (true) {
      if (!value(depth + 1, compact)) return false;
      skip_white_space();
      if (pos_ >= text_.size()) return fail("expected `,` or `]`, got the end of the document");
      const char c = text_[pos_++];
      if (c == ']') {
        if (compact) *compact += ']';
        return true;
      }
      if (c != ',') {
        --pos_;
        return fail("expected `,` or `]`");
      }
      if (compact) *compact += ',';
    }
  }

  bool object(int depth, std::string* compact) {
    ++pos_;
    if (compact) *compact += '{';
    skip_white_space();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      if (compact) *compact += '}';
      return true;
    }
    while (true) {
      skip_white_space();
      if (pos_ >= text_.size() || text_[pos_] != '"') return fail("expected a string key");
      std::string key;
      if (!string(key)) return false;
      if (compact) {
        write_json_string(*compact, key);
        *compact += ':';
      }
      skip_white_space();
      if (pos_ >= text_.size() || text_[pos_] != ':') return fail("expected `:`");
      ++pos_;
      if (!value(depth + 1, compact)) return false;
      skip_white_space();
      if (pos_ >= text_.size()) return fail("expected `,` or `}`, got the end of the document");
      const char c = text_[pos_++];
      if (c == '}') {
        if (compact) *compact += '}';
        return true;
      }
      if (c != ',') {
        --pos_;
        return fail("expected `,` or `}`");
      }
      if (compact) *compact += ',';
    }
  }

  bool literal(std::string_view word, std::string* compact) {
    if (text_.substr(pos_, word.size()) != word) return fail("expected a value");
    pos_ += word.size();
    if (compact) *compact += word;
    return true;
  }

  bool number(std::string* compact) {
    const std::size_t start = pos_;
    const auto digit = [&] {
      return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9';
    };
    if (text_[pos_] == '-') ++pos_;
    if (!digit()) return fail("invalid number");
    if (text_[pos_] == '0') {
      ++pos_;
    } else {
      while (digit()) ++pos_;
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!digit()) return fail("invalid number");
      while (digit()) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digit()) return fail("invalid number");
      while (digit()) ++pos_;
    }
    if (compact) compact->append(text_.substr(start, pos_ - start));
    return true;
  }

  // Four hexadecimal digits at the position.
  std::optional<std::uint32_t> hex4() {
    if (text_.size() - pos_ < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text_[pos_ + k];
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    pos_ += 4;
    return value;
  }

  // The length of the well-formed UTF-8 sequence at the position, 0 when
  // there is none.
  std::size_t utf8_sequence() const {
    const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(text_[pos_ + k]); };
    const std::uint8_t lead = at(0);
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return 0;
    }
    if (text_.size() - pos_ < length) return 0;
    if (at(1) < low || at(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
      if ((at(k) & 0xC0) != 0x80) return 0;
    }
    return length;
  }

  // Reads a string at its opening quote into `out`, decoded.
  bool string(std::string& out) {
    ++pos_;
    while (true) {
      if (pos_ >= text_.size()) return fail("unterminated string");
      const auto c = static_cast<std::uint8_t>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return fail("control character in string");
      if (c >= 0x80) {
        const std::size_t length = utf8_sequence();
        if (length == 0) return fail("invalid UTF-8 in string");
        out.append(text_.substr(pos_, length));
        pos_ += length;
        continue;
      }
      if (c != '\\') {
        out += static_cast<char>(c);
        ++pos_;
        continue;
      }
      ++pos_;
      if (pos_ >= text_.size()) return fail("unterminated string");
      const char escape = text_[pos_++];
      switch (escape) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          const std::optional<std::uint32_t> unit = hex4();
          if (!unit) return fail("invalid unicode escape");
          std::uint32_t code_point = *unit;
          if (code_point >= 0xDC00 && code_point <= 0xDFFF) return fail("lone surrogate in string");
          if (code_point >= 0xD800 && code_point <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u") return fail("lone surrogate in string");
            pos_ += 2;
            const std::optional<std::uint32_t> low = hex4();
            if (!low) return fail("invalid unicode escape");
            if (*low < 0xDC00 || *low > 0xDFFF) return fail("lone surrogate in string");
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
          }
          append_utf8(out, code_point);
          break;
        }
        default:
          --pos_;
          return fail("invalid escape");
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::uint64_t values_ = 0;
  bool is_array_ = false;
  std::vector<FieldPathItem> items_;
  std::optional<JsonError> error_;
};

Error field_path_list_error(std::string_view key, std::string reason) {
  return Error::invalid_metadata_value(key, std::move(reason));
}

}  // namespace

Result<std::vector<std::string>> validate_metadata_field_paths(std::string_view key,
                                                               std::string_view value) {
  FieldPathDocumentReader reader(value);
  if (!reader.read()) {
    std::string reason = "expected ";
    reason += FIELD_PATH_LIST_WHAT;
    reason += ", got invalid JSON: ";
    reason += field_path_error_text(reader.error().message());
    return field_path_list_error(key, std::move(reason));
  }
  if (!reader.is_array()) {
    std::string reason = "expected ";
    reason += FIELD_PATH_LIST_WHAT;
    reason += ", got ";
    reason += field_path_preview(value, FIELD_PATH_PREVIEW_BYTES);
    return field_path_list_error(key, std::move(reason));
  }
  const std::vector<FieldPathItem>& items = reader.items();
  std::vector<std::string> paths;
  paths.reserve(items.size());
  std::unordered_set<std::string_view> seen;
  seen.reserve(items.size());
  for (std::size_t index = 0; index < items.size(); ++index) {
    const FieldPathItem& item = items[index];
    if (!item.is_string) {
      return field_path_list_error(
          key, "expected a field path string at index " + std::to_string(index) + ", got " +
                   field_path_preview(item.text, FIELD_PATH_PREVIEW_BYTES));
    }
    if (item.text.empty()) {
      return field_path_list_error(
          key, "expected a non-empty field path string at index " + std::to_string(index));
    }
    if (!seen.insert(item.text).second) {
      return field_path_list_error(key, "expected each field path once, got " + quoted(item.text) +
                                            " twice");
    }
    paths.push_back(item.text);
  }
  VORTHAL_TRY(check_star_alone(key, paths));
  return paths;
}

Result<void> check_star_alone(std::string_view key, std::span<const std::string> paths) {
  if (paths.size() < 2) return {};
  for (const std::string& path : paths) {
    if (path == "*") {
      return Error::invalid_metadata_value(key, "expected \"*\" alone, got it beside " +
                                                    std::to_string(paths.size() - 1) +
                                                    " named path(s)");
    }
  }
  return {};
}

}  // namespace vorthal
