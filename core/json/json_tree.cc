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

// A recursive-descent reader over one text; depth is bounded by
// JSON_TREE_MAX_DEPTH.
class JsonTreeReader {
 public:
  explicit JsonTreeReader(std::string_view text) : text_(text) {}

  Result<JsonNode, JsonTreeError> read_document() {
    skip_space();
    auto value = read_value(0);
    if (!value.ok()) return value;
    skip_space();
    if (pos_ != text_.size()) return fail("expected the end of the document");
    return value;
  }

 private:
  JsonTreeError fail(std::string reason) const { return JsonTreeError{std::move(reason), pos_}; }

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

  Result<JsonNode, JsonTreeError> read_value(std::size_t depth) {
    if (pos_ >= text_.size()) return fail("expected a value, got the end of the document");
    const char c = text_[pos_];
    switch (c) {
      case '{':
        return read_object(depth + 1);
      case '[':
        return read_array(depth + 1);
      case '"': {
        std::string text;
        if (auto failed = read_string(text)) return std::move(*failed);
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
    return fail("expected a value");
  }

  Result<JsonNode, JsonTreeError> read_object(std::size_t depth) {
    if (depth > JSON_TREE_MAX_DEPTH) return fail("JSON nesting exceeds the reader's limit");
    ++pos_;  // '{'
    std::vector<JsonNode::Member> members;
    skip_space();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return JsonNode::object(std::move(members));
    }
    while (true) {
      skip_space();
      if (pos_ >= text_.size() || text_[pos_] != '"') return fail("expected an object key");
      std::string key;
      if (auto failed = read_string(key)) return std::move(*failed);
      skip_space();
      if (pos_ >= text_.size() || text_[pos_] != ':') return fail("expected ':'");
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
      return fail("expected ',' or '}'");
    }
  }

  Result<JsonNode, JsonTreeError> read_array(std::size_t depth) {
    if (depth > JSON_TREE_MAX_DEPTH) return fail("JSON nesting exceeds the reader's limit");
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
      return fail("expected ',' or ']'");
    }
  }

  Result<JsonNode, JsonTreeError> read_number() {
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
      return fail("expected a digit");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (digits() == 0) return fail("expected a digit after '.'");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (digits() == 0) return fail("expected a digit in the exponent");
    }
    return JsonNode::number(std::string(text_.substr(start, pos_ - start)));
  }

  static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Reads four hex digits after "\u"; none when they are missing.
  std::optional<std::uint32_t> read_hex4() {
    if (text_.size() - pos_ < 4) return std::nullopt;
    std::uint32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int v = hex_value(text_[pos_ + i]);
      if (v < 0) return std::nullopt;
      unit = unit * 16 + static_cast<std::uint32_t>(v);
    }
    pos_ += 4;
    return unit;
  }

  // Reads a string literal at the opening quote into out; answers the error,
  // or none on success.
  std::optional<JsonTreeError> read_string(std::string& out) {
    ++pos_;  // '"'
    while (true) {
      if (pos_ >= text_.size()) return fail("expected '\"', got the end of the document");
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return std::nullopt;
      }
      if (static_cast<unsigned char>(c) < 0x20) {
        return fail("expected no control character in a string");
      }
      if (c != '\\') {
        out += c;
        ++pos_;
        continue;
      }
      ++pos_;
      if (pos_ >= text_.size()) return fail("expected an escape, got the end of the document");
      const char e = text_[pos_++];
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
          auto unit = read_hex4();
          if (!unit) return fail("expected four hexadecimal digits after \\u");
          std::uint32_t cp = *unit;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("expected a high surrogate first");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (!consume_word("\\u")) return fail("expected a low surrogate");
            auto low = read_hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return fail("expected a low surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
          }
          append_utf8(out, cp);
          break;
        }
        default:
          --pos_;
          return fail("expected a JSON escape");
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

Result<JsonNode, JsonTreeError> read_json_tree(std::string_view text) {
  return JsonTreeReader(text).read_document();
}

}  // namespace vorthal
