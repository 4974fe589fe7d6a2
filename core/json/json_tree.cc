#include "core/json/json_tree.h"

#include <charconv>

#include "core/string/escape.h"
#include "core/string/utf8.h"

namespace vorthal {

JsonNode JsonNode::boolean(bool value) {
  JsonNode node(Kind::Boolean);
  node.text_ = value ? "true" : "false";
  return node;
}

JsonNode JsonNode::number(std::string text) {
  JsonNode node(Kind::Number);
  node.text_ = std::move(text);
  return node;
}

JsonNode JsonNode::string(std::string text) {
  JsonNode node(Kind::String);
  node.text_ = std::move(text);
  return node;
}

JsonNode JsonNode::array(std::vector<JsonNode> items) {
  JsonNode node(Kind::Array);
  node.items_ = std::move(items);
  return node;
}

JsonNode JsonNode::object(std::vector<Member> members) {
  JsonNode node(Kind::Object);
  node.members_ = std::move(members);
  return node;
}

std::optional<std::uint32_t> JsonNode::as_u32() const {
  if (kind_ != Kind::Number || text_.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const char* end = text_.data() + text_.size();
  const auto [stop, ec] = std::from_chars(text_.data(), end, value);
  if (ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

void JsonNode::write_compact(std::string& out) const {
  switch (kind_) {
    case Kind::Null:
      out += "null";
      return;
    case Kind::Boolean:
    case Kind::Number:
      out += text_;
      return;
    case Kind::String:
      write_json_string(out, text_);
      return;
    case Kind::Array:
      out += '[';
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) out += ',';
        items_[i].write_compact(out);
      }
      out += ']';
      return;
    case Kind::Object:
      out += '{';
      for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i > 0) out += ',';
        write_json_string(out, members_[i].first);
        out += ':';
        members_[i].second.write_compact(out);
      }
      out += '}';
      return;
  }
}

std::string JsonNode::to_compact() const {
  std::string out;
  write_compact(out);
  return out;
}

std::string JsonTreeError::describe() const {
  return reason + " at byte " + std::to_string(position);
}

namespace {

int json_hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hexadecimal digits at `pos`, which then moves past them; none when
// they are missing (pos unmoved).
std::optional<std::uint32_t> read_json_hex4(std::string_view text, std::size_t& pos) {
  if (text.size() - pos < 4) return std::nullopt;
  std::uint32_t unit = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const int v = json_hex_value(text[pos + i]);
    if (v < 0) return std::nullopt;
    unit = unit * 16 + static_cast<std::uint32_t>(v);
  }
  pos += 4;
  return unit;
}

// Reads the string literal whose opening quote is at `pos` into out; pos ends
// after the closing quote, or where the fault stands.
std::optional<JsonFault> read_json_string_at(std::string_view text, std::size_t& pos,
                                             std::string& out, bool check_utf8) {
  const auto fault = [&](JsonFault::Code code) { return JsonFault{code, pos}; };
  ++pos;  // '"'
  while (true) {
    // The plain run up to the next quote, backslash or control character is
    // copied whole.
    const std::size_t run = pos;
    while (pos < text.size()) {
      const auto c = static_cast<std::uint8_t>(text[pos]);
      if (c == '"' || c == '\\' || c < 0x20) break;
      if (c < 0x80 || !check_utf8) {
        ++pos;
        continue;
      }
      const std::size_t length = decode_utf8_at(text, pos).length;
      if (length == 0) return fault(JsonFault::Code::Utf8);
      pos += length;
    }
    out.append(text.substr(run, pos - run));
    if (pos >= text.size()) return fault(JsonFault::Code::StringEnd);
    const char c = text[pos];
    if (c == '"') {
      ++pos;
      return std::nullopt;
    }
    if (c != '\\') return fault(JsonFault::Code::ControlCharacter);
    ++pos;
    if (pos >= text.size()) return fault(JsonFault::Code::EscapeEnd);
    const char e = text[pos++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        const auto unit = read_json_hex4(text, pos);
        if (!unit) return fault(JsonFault::Code::HexEscape);
        std::uint32_t cp = *unit;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fault(JsonFault::Code::LowSurrogateFirst);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (text.substr(pos, 2) != "\\u") return fault(JsonFault::Code::LowSurrogateMissing);
          pos += 2;
          const auto low = read_json_hex4(text, pos);
          if (!low) return fault(JsonFault::Code::LowSurrogateHex);
          if (*low < 0xDC00 || *low > 0xDFFF) return fault(JsonFault::Code::LowSurrogateRange);
          cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
        }
        append_utf8(out, cp);
        break;
      }
      default:
        --pos;
        return fault(JsonFault::Code::Escape);
    }
  }
}

// A recursive-descent reader over one text; depth is bounded by the options.
class JsonTreeReader {
 public:
  JsonTreeReader(std::string_view text, const JsonReadOptions& options)
      : text_(text), options_(options) {}

  Result<JsonNode, JsonFault> read_document() {
    skip_space();
    auto value = read_value(0);
    if (!value.ok()) return value;
    skip_space();
    if (pos_ != text_.size()) return fail(JsonFault::Code::Trailing);
    return value;
  }

 private:
  JsonFault fail(JsonFault::Code code) const { return JsonFault{code, pos_}; }

  void skip_space() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  bool consume_word(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  Result<JsonNode, JsonFault> read_value(std::size_t depth) {
    if (pos_ >= text_.size()) return fail(JsonFault::Code::ValueAtEnd);
    if (++values_ > options_.max_values) return fail(JsonFault::Code::ValueCount);
    const char c = text_[pos_];
    switch (c) {
      case '{':
        return read_object(depth + 1);
      case '[':
        return read_array(depth + 1);
      case '"': {
        std::string text;
        if (auto failed = read_json_string_at(text_, pos_, text, options_.check_utf8)) {
          return *failed;
        }
        return JsonNode::string(std::move(text));
      }
      case 't':
        if (consume_word("true")) return JsonNode::boolean(true);
        break;
      case 'f':
        if (consume_word("false")) return JsonNode::boolean(false);
        break;
      case 'n':
        if (consume_word("null")) return JsonNode::null();
        break;
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return read_number();
        break;
    }
    return fail(JsonFault::Code::Value);
  }

  Result<JsonNode, JsonFault> read_object(std::size_t depth) {
    if (depth > options_.max_depth) return fail(JsonFault::Code::Nesting);
    ++pos_;  // '{'
    std::vector<JsonNode::Member> members;
    skip_space();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return JsonNode::object(std::move(members));
    }
    while (true) {
      skip_space();
      if (pos_ >= text_.size() || text_[pos_] != '"') return fail(JsonFault::Code::ObjectKey);
      std::string key;
      if (auto failed = read_json_string_at(text_, pos_, key, options_.check_utf8)) {
        return *failed;
      }
      skip_space();
      if (pos_ >= text_.size() || text_[pos_] != ':') return fail(JsonFault::Code::Colon);
      ++pos_;
      skip_space();
      auto value = read_value(depth);
      if (!value.ok()) return value;
      members.emplace_back(std::move(key), std::move(value).value());
      skip_space();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        return JsonNode::object(std::move(members));
      }
      return fail(JsonFault::Code::ObjectSeparator);
    }
  }

  Result<JsonNode, JsonFault> read_array(std::size_t depth) {
    if (depth > options_.max_depth) return fail(JsonFault::Code::Nesting);
    ++pos_;  // '['
    std::vector<JsonNode> items;
    skip_space();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return JsonNode::array(std::move(items));
    }
    while (true) {
      skip_space();
      auto value = read_value(depth);
      if (!value.ok()) return value;
      items.push_back(std::move(value).value());
      skip_space();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        return JsonNode::array(std::move(items));
      }
      return fail(JsonFault::Code::ArraySeparator);
    }
  }

  Result<JsonNode, JsonFault> read_number() {
    const std::size_t start = pos_;
    auto digits = [&] {
      const std::size_t first = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ - first;
    };
    if (text_[pos_] == '-') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (digits() == 0) {
      return fail(JsonFault::Code::IntegerDigit);
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (digits() == 0) return fail(JsonFault::Code::FractionDigit);
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (digits() == 0) return fail(JsonFault::Code::ExponentDigit);
    }
    return JsonNode::number(std::string(text_.substr(start, pos_ - start)));
  }

  std::string_view text_;
  JsonReadOptions options_;
  std::size_t pos_ = 0;
  std::uint64_t values_ = 0;
};

}  // namespace

Result<JsonNode, JsonFault> read_json_document(std::string_view text,
                                               const JsonReadOptions& options) {
  return JsonTreeReader(text, options).read_document();
}

Result<JsonNode, JsonTreeError> read_json_tree(std::string_view text) {
  auto tree = read_json_document(text, JsonReadOptions{});
  if (tree.ok()) return std::move(tree).value();
  const JsonFault& fault = tree.error();
  return JsonTreeError{std::string(json_fault_reason(fault.code)), fault.position};
}

Result<std::size_t, JsonFault> read_json_string_literal(std::string_view text, std::size_t at,
                                                        std::string& out, bool check_utf8) {
  if (auto failed = read_json_string_at(text, at, out, check_utf8)) return *failed;
  return at;
}

JsonLineColumn json_line_column(std::string_view document, std::size_t position) {
  JsonLineColumn at{1, 1};
  for (std::size_t i = 0; i < position && i < document.size(); ++i) {
    if (document[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else if ((static_cast<std::uint8_t>(document[i]) & 0xC0) != 0x80) {
      ++at.column;
    }
  }
  return at;
}

std::string_view json_fault_reason(JsonFault::Code code) {
  switch (code) {
    case JsonFault::Code::ValueAtEnd: return "expected a value, got the end of the document";
    case JsonFault::Code::Value: return "expected a value";
    case JsonFault::Code::Trailing: return "expected the end of the document";
    case JsonFault::Code::Nesting: return "JSON nesting exceeds the reader's limit";
    case JsonFault::Code::ValueCount: return "JSON values exceed the reader's limit";
    case JsonFault::Code::ObjectKey: return "expected an object key";
    case JsonFault::Code::Colon: return "expected ':'";
    case JsonFault::Code::ArraySeparator: return "expected ',' or ']'";
    case JsonFault::Code::ObjectSeparator: return "expected ',' or '}'";
    case JsonFault::Code::IntegerDigit: return "expected a digit";
    case JsonFault::Code::FractionDigit: return "expected a digit after '.'";
    case JsonFault::Code::ExponentDigit: return "expected a digit in the exponent";
    case JsonFault::Code::StringEnd: return "expected '\"', got the end of the document";
    case JsonFault::Code::EscapeEnd: return "expected an escape, got the end of the document";
    case JsonFault::Code::ControlCharacter: return "expected no control character in a string";
    case JsonFault::Code::Utf8: return "expected UTF-8 in a string";
    case JsonFault::Code::HexEscape: return "expected four hexadecimal digits after \\u";
    case JsonFault::Code::LowSurrogateFirst: return "expected a high surrogate first";
    case JsonFault::Code::LowSurrogateMissing:
    case JsonFault::Code::LowSurrogateHex:
    case JsonFault::Code::LowSurrogateRange: return "expected a low surrogate";
    case JsonFault::Code::Escape: return "expected a JSON escape";
  }
  return "expected a JSON document";
}

std::string_view json_kind_name(JsonNode::Kind kind) {
  switch (kind) {
    case JsonNode::Kind::Null: return "null";
    case JsonNode::Kind::Boolean: return "a boolean";
    case JsonNode::Kind::Number: return "a number";
    case JsonNode::Kind::String: return "a string";
    case JsonNode::Kind::Array: return "an array";
    case JsonNode::Kind::Object: return "an object";
  }
  return "a value";
}

}  // namespace vorthal
