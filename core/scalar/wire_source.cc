#include "core/scalar/wire_source.h"

#include <string>
#include <utility>

#include "core/panic.h"

namespace vorthal {

namespace {

constexpr std::string_view WS_NESTING = "JSON nesting exceeds the reader's limit";
constexpr std::string_view WS_VALUE = "expected a value";
constexpr std::string_view WS_VALUE_AT_END = "expected a value, got the end of the document";

WireNodeKind ws_kind_of(const JsonNode& node) {
  switch (node.kind()) {
    case JsonNode::Kind::Null: return WireNodeKind::Null;
    case JsonNode::Kind::Boolean: return WireNodeKind::Boolean;
    case JsonNode::Kind::Number: return WireNodeKind::Number;
    case JsonNode::Kind::String: return WireNodeKind::String;
    case JsonNode::Kind::Array: return WireNodeKind::Array;
    case JsonNode::Kind::Object: return WireNodeKind::Object;
  }
  return WireNodeKind::Null;
}

}  // namespace

std::string_view wire_node_kind_name(WireNodeKind kind) {
  switch (kind) {
    case WireNodeKind::Null: return "null";
    case WireNodeKind::Boolean: return "a boolean";
    case WireNodeKind::Number: return "a number";
    case WireNodeKind::String: return "a string";
    case WireNodeKind::Array: return "an array";
    case WireNodeKind::Object: return "an object";
  }
  return "a value";
}

Error wire_error(std::string text) { return Error::json(JsonError(std::move(text), 0, 0)); }

Error wire_type_error(std::string_view expected, std::string_view got) {
  std::string text = "invalid type: expected ";
  text += expected;
  text += ", got ";
  text += got;
  return wire_error(std::move(text));
}

Error wire_length_error(std::size_t length, std::string_view expected) {
  std::string text = "invalid length ";
  text += std::to_string(length);
  text += ", expected ";
  text += expected;
  return wire_error(std::move(text));
}

Error wire_value_error(std::string_view expected, std::string_view got) {
  std::string text = "invalid value: expected ";
  text += expected;
  text += ", got ";
  text += got;
  return wire_error(std::move(text));
}

Error wire_missing_field(std::string_view name) {
  std::string text = "missing field `";
  text += name;
  text += '`';
  return wire_error(std::move(text));
}

Error wire_duplicate_field(std::string_view name) {
  std::string text = "duplicate field `";
  text += name;
  text += '`';
  return wire_error(std::move(text));
}

Error wire_custom(Error error) {
  if (error.kind() == ErrorKind::Json) return error;
  return wire_error(error.message());
}

// --- JsonTextSource ----------------------------------------------------------

Error JsonTextSource::fail(std::string_view reason) const {
  const JsonLineColumn at = json_line_column(text_, pos_);
  return Error::json(JsonError(std::string(reason), at.line, at.column));
}

Error JsonTextSource::locate(Error error) const {
  const auto* json = error.fields_if<ErrorKind::Json>();
  if (json == nullptr || json->error.line() != 0) return error;
  return fail(json->error.text());
}

void JsonTextSource::skip_space() noexcept {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    ++pos_;
  }
}

Result<WireNodeKind> JsonTextSource::peek() {
  skip_space();
  if (pos_ >= text_.size()) return fail(WS_VALUE_AT_END);
  const char c = text_[pos_];
  switch (c) {
    case '{': return WireNodeKind::Object;
    case '[': return WireNodeKind::Array;
    case '"': return WireNodeKind::String;
    // A literal is told by its whole word, so that a misspelt one is a
    // syntax error rather than a value of the wrong type.
    case 't':
      if (text_.substr(pos_, 4) == "true") return WireNodeKind::Boolean;
      return fail(WS_VALUE);
    case 'f':
      if (text_.substr(pos_, 5) == "false") return WireNodeKind::Boolean;
      return fail(WS_VALUE);
    case 'n':
      if (text_.substr(pos_, 4) == "null") return WireNodeKind::Null;
      return fail(WS_VALUE);
    default:
      if (c == '-' || (c >= '0' && c <= '9')) return WireNodeKind::Number;
      return fail(WS_VALUE);
  }
}

Result<void> JsonTextSource::expect_word(std::string_view word) {
  skip_space();
  if (pos_ >= text_.size()) return fail(WS_VALUE_AT_END);
  if (text_.substr(pos_, word.size()) != word) return fail(WS_VALUE);
  pos_ += word.size();
  return {};
}

Result<void> JsonTextSource::read_null() { return expect_word("null"); }

Result<bool> JsonTextSource::read_bool() {
  skip_space();
  if (pos_ < text_.size() && text_[pos_] == 'f') {
    VORTHAL_TRY(expect_word("false"));
    return false;
  }
  VORTHAL_TRY(expect_word("true"));
  return true;
}

Result<std::string_view> JsonTextSource::read_number() {
  skip_space();
  const std::size_t start = pos_;
  const auto digits = [this] {
    const std::size_t first = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ - first;
  };
  if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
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
  return text_.substr(start, pos_ - start);
}

Result<std::string_view> JsonTextSource::read_string() {
  skip_space();
  if (pos_ >= text_.size()) return fail(WS_VALUE_AT_END);
  if (text_[pos_] != '"') return fail(WS_VALUE);
  scratch_.clear();
  auto end = read_json_string_literal(text_, pos_, scratch_, true);
  if (!end.ok()) {
    pos_ = end.error().position;
    return fail(json_fault_reason(end.error().code));
  }
  pos_ = *end;
  return std::string_view(scratch_);
}

Result<void> JsonTextSource::begin_array() {
  skip_space();
  if (pos_ >= text_.size() || text_[pos_] != '[') return fail(WS_VALUE);
  if (open_.size() + 1 > max_depth_) return fail(WS_NESTING);
  ++pos_;
  open_.push_back(true);
  return {};
}

Result<void> JsonTextSource::begin_object() {
  skip_space();
  if (pos_ >= text_.size() || text_[pos_] != '{') return fail(WS_VALUE);
  if (open_.size() + 1 > max_depth_) return fail(WS_NESTING);
  ++pos_;
  open_.push_back(true);
  return {};
}

Result<bool> JsonTextSource::next_item() {
  VORTHAL_CHECK(!open_.empty(), "an array is open when its next item is asked for");
  skip_space();
  if (pos_ < text_.size() && text_[pos_] == ']') {
    ++pos_;
    open_.pop_back();
    return false;
  }
  if (!open_.back()) {
    if (pos_ >= text_.size() || text_[pos_] != ',') return fail("expected ',' or ']'");
    ++pos_;
  }
  open_.back() = false;
  return true;
}

Result<std::optional<std::string_view>> JsonTextSource::next_key() {
  VORTHAL_CHECK(!open_.empty(), "an object is open when its next key is asked for");
  skip_space();
  if (pos_ < text_.size() && text_[pos_] == '}') {
    ++pos_;
    open_.pop_back();
    return std::optional<std::string_view>();
  }
  if (!open_.back()) {
    if (pos_ >= text_.size() || text_[pos_] != ',') return fail("expected ',' or '}'");
    ++pos_;
    skip_space();
  }
  open_.back() = false;
  if (pos_ >= text_.size() || text_[pos_] != '"') return fail("expected an object key");
  VORTHAL_ASSIGN_OR_RETURN(const std::string_view key, read_string());
  skip_space();
  if (pos_ >= text_.size() || text_[pos_] != ':') return fail("expected ':'");
  ++pos_;
  return std::optional<std::string_view>(key);
}

Result<void> JsonTextSource::skip_value(std::size_t depth) {
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind kind, peek());
  switch (kind) {
    case WireNodeKind::Null: return read_null();
    case WireNodeKind::Boolean: {
      VORTHAL_TRY(read_bool());
      return {};
    }
    case WireNodeKind::Number: {
      VORTHAL_TRY(read_number());
      return {};
    }
    case WireNodeKind::String: {
      VORTHAL_TRY(read_string());
      return {};
    }
    case WireNodeKind::Array:
    case WireNodeKind::Object:
      break;
  }
  const bool array = kind == WireNodeKind::Array;
  if (depth + 1 > max_depth_) return fail(WS_NESTING);
  ++pos_;
  bool first = true;
  while (true) {
    skip_space();
    const char close = array ? ']' : '}';
    if (pos_ < text_.size() && text_[pos_] == close) {
      ++pos_;
      return {};
    }
    if (!first) {
      if (pos_ >= text_.size() || text_[pos_] != ',') {
        return fail(array ? "expected ',' or ']'" : "expected ',' or '}'");
      }
      ++pos_;
      skip_space();
    }
    first = false;
    if (!array) {
      if (pos_ >= text_.size() || text_[pos_] != '"') return fail("expected an object key");
      VORTHAL_TRY(read_string());
      skip_space();
      if (pos_ >= text_.size() || text_[pos_] != ':') return fail("expected ':'");
      ++pos_;
    }
    VORTHAL_TRY(skip_value(depth + 1));
  }
}

Result<void> JsonTextSource::skip() { return skip_value(open_.size()); }

Result<JsonNode> JsonTextSource::capture() {
  skip_space();
  const std::size_t start = pos_;
  VORTHAL_TRY(skip());
  // The value was checked by skip under the same bounds, so reading it as a
  // tree cannot fail.
  JsonReadOptions options;
  options.max_depth = max_depth_ - open_.size();
  options.check_utf8 = true;
  auto tree = read_json_document(text_.substr(start, pos_ - start), options);
  VORTHAL_CHECK(tree.ok(), "a skipped JSON value reads as a tree");
  return std::move(tree).value();
}

Result<void> JsonTextSource::finish() {
  skip_space();
  if (pos_ != text_.size()) return fail("expected the end of the document");
  return {};
}

// --- ContentSource -----------------------------------------------------------

Result<WireNodeKind> ContentSource::peek() {
  VORTHAL_CHECK(pending_ != nullptr, "buffered content has a value to read");
  return ws_kind_of(*pending_);
}

Result<const JsonNode*> ContentSource::take(JsonNode::Kind kind) {
  VORTHAL_CHECK(pending_ != nullptr, "buffered content has a value to read");
  const JsonNode* node = pending_;
  if (node->kind() != kind) {
    return wire_type_error(json_kind_name(kind), wire_node_kind_name(ws_kind_of(*node)));
  }
  pending_ = nullptr;
  return node;
}

Result<void> ContentSource::read_null() {
  VORTHAL_TRY(take(JsonNode::Kind::Null));
  return {};
}

Result<bool> ContentSource::read_bool() {
  VORTHAL_ASSIGN_OR_RETURN(const JsonNode* node, take(JsonNode::Kind::Boolean));
  return node->text() == "true";
}

Result<std::string_view> ContentSource::read_number() {
  VORTHAL_ASSIGN_OR_RETURN(const JsonNode* node, take(JsonNode::Kind::Number));
  return std::string_view(node->text());
}

Result<std::string_view> ContentSource::read_string() {
  VORTHAL_ASSIGN_OR_RETURN(const JsonNode* node, take(JsonNode::Kind::String));
  return std::string_view(node->text());
}

Result<void> ContentSource::begin_array() {
  if (depth() + 1 > max_depth_) return wire_error(std::string(WS_NESTING));
  VORTHAL_ASSIGN_OR_RETURN(const JsonNode* node, take(JsonNode::Kind::Array));
  frames_.push_back(Frame{node, 0});
  return {};
}

Result<void> ContentSource::begin_object() {
  if (depth() + 1 > max_depth_) return wire_error(std::string(WS_NESTING));
  VORTHAL_ASSIGN_OR_RETURN(const JsonNode* node, take(JsonNode::Kind::Object));
  frames_.push_back(Frame{node, 0});
  return {};
}

Result<bool> ContentSource::next_item() {
  VORTHAL_CHECK(!frames_.empty(), "an array is open when its next item is asked for");
  Frame& frame = frames_.back();
  const auto& items = frame.container->items();
  if (frame.next >= items.size()) {
    frames_.pop_back();
    return false;
  }
  pending_ = &items[frame.next++];
  return true;
}

Result<std::optional<std::string_view>> ContentSource::next_key() {
  VORTHAL_CHECK(!frames_.empty(), "an object is open when its next key is asked for");
  Frame& frame = frames_.back();
  const auto& members = frame.container->members();
  if (frame.next >= members.size()) {
    frames_.pop_back();
    return std::optional<std::string_view>();
  }
  const JsonNode::Member& member = members[frame.next++];
  pending_ = &member.second;
  return std::optional<std::string_view>(member.first);
}

Result<void> ContentSource::skip() {
  VORTHAL_CHECK(pending_ != nullptr, "buffered content has a value to read");
  pending_ = nullptr;
  return {};
}

Result<const JsonNode*> ContentSource::capture() {
  VORTHAL_CHECK(pending_ != nullptr, "buffered content has a value to read");
  const JsonNode* node = pending_;
  pending_ = nullptr;
  return node;
}

}  // namespace vorthal
