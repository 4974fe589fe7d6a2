// core/scalar/wire_source.h: the two document readers that scalar documents
// are read from, and the errors they report.
//
// JsonTextSource pulls values straight out of JSON text, so that a document
// is read into its values without an intermediate tree; ContentSource walks a
// document already held as a JsonNode tree (buffered content: a payload met
// before the kind that says how to read it, or a document a caller read
// first). Both offer the same operations, so one reader, written as a
// template, runs over either and behaves the same.
//
// Every failure is a Json error whose text follows the forms "invalid type:
// expected …, got …", "invalid length …, expected …", "invalid value:
// expected …, got …", "missing field `…`", "duplicate field `…`" and
// "unknown variant `…`, expected one of …", or the display text of the Error a
// value check answered. JsonTextSource::locate adds the line and column where
// reading stopped; buffered content has no position of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/json/json_tree.h"
#include "core/result.h"

namespace vorthal {

// The deepest nesting of arrays and objects in a scalar document.
inline constexpr std::size_t SCALAR_DOCUMENT_MAX_DEPTH = 128;

// The kind of the next value of a document.
enum class WireNodeKind : std::uint8_t { Null, Boolean, Number, String, Array, Object };

// wire_node_kind_name
//
// "null", "a boolean", "a number", "a string", "an array" or "an object": the
// "got" part of a type error.
std::string_view wire_node_kind_name(WireNodeKind kind);

// The document errors, without a position.
Error wire_error(std::string text);
Error wire_type_error(std::string_view expected, std::string_view got);
Error wire_length_error(std::size_t length, std::string_view expected);
Error wire_value_error(std::string_view expected, std::string_view got);
Error wire_missing_field(std::string_view name);
Error wire_duplicate_field(std::string_view name);

// wire_custom
//
// The document error of a failed value check: a Json error is kept as it is;
// any other error becomes a Json error whose text is its display text.
Error wire_custom(Error error);

// JsonTextSource
//
// A pull reader over one JSON text (RFC 8259, strings checked to be UTF-8).
// Values are read in document order: peek tells the kind of the next value,
// one read_ call (or begin_array / begin_object, skip, capture) consumes it.
// Arrays and objects are walked with next_item and next_key, which answer
// false or none at their end. Nesting deeper than max_depth fails where the
// array or object opens. Texts answered as views stay valid until the next
// call.
class JsonTextSource {
 public:
  using Buffered = JsonNode;

  explicit JsonTextSource(std::string_view text,
                          std::size_t max_depth = SCALAR_DOCUMENT_MAX_DEPTH) noexcept
      : text_(text), max_depth_(max_depth) {}

  Result<WireNodeKind> peek();
  Result<void> read_null();
  Result<bool> read_bool();
  // The number's text as written, checked against the JSON number grammar.
  Result<std::string_view> read_number();
  // The string, unescaped.
  Result<std::string_view> read_string();
  Result<void> begin_array();
  // Whether another item follows (and is next to read).
  Result<bool> next_item();
  Result<void> begin_object();
  // The next member's key (its value is next to read), or none at the end.
  Result<std::optional<std::string_view>> next_key();
  // Consumes the next value, checked but not kept.
  Result<void> skip();
  // Consumes the next value into a tree.
  Result<JsonNode> capture();
  // Succeeds when only white space follows.
  Result<void> finish();

  // locate
  //
  // A Json error without a position gets the line and column where reading
  // stands; every other error is answered as it is.
  Error locate(Error error) const;

  std::size_t depth() const noexcept { return open_.size(); }
  std::size_t position() const noexcept { return pos_; }

 private:
  Error fail(std::string_view reason) const;
  void skip_space() noexcept;
  Result<void> expect_word(std::string_view word);
  Result<void> skip_value(std::size_t depth);

  std::string_view text_;
  std::size_t max_depth_;
  std::size_t pos_ = 0;
  std::vector<bool> open_;  // per open array or object: no item read yet
  std::string scratch_;
};

// ContentSource
//
// The same operations over a JsonNode tree, starting at `root` (which must
// outlive the source). `depth` is the nesting already open around the root;
// nesting deeper than max_depth fails as JsonTextSource does.
class ContentSource {
 public:
  using Buffered = const JsonNode*;

  explicit ContentSource(const JsonNode& root, std::size_t depth = 0,
                         std::size_t max_depth = SCALAR_DOCUMENT_MAX_DEPTH) noexcept
      : pending_(&root), base_depth_(depth), max_depth_(max_depth) {}

  Result<WireNodeKind> peek();
  Result<void> read_null();
  Result<bool> read_bool();
  Result<std::string_view> read_number();
  Result<std::string_view> read_string();
  Result<void> begin_array();
  Result<bool> next_item();
  Result<void> begin_object();
  Result<std::optional<std::string_view>> next_key();
  Result<void> skip();
  Result<const JsonNode*> capture();
  Result<void> finish() { return {}; }

  // Buffered content has no position: errors are answered as they are.
  Error locate(Error error) const { return error; }

  std::size_t depth() const noexcept { return base_depth_ + frames_.size(); }

 private:
  struct Frame {
    const JsonNode* container;
    std::size_t next;
  };

  Result<const JsonNode*> take(JsonNode::Kind kind);

  const JsonNode* pending_;
  std::size_t base_depth_;
  std::size_t max_depth_;
  std::vector<Frame> frames_;
};

// buffered_node
//
// The tree a source's capture answered.
inline const JsonNode& buffered_node(const JsonNode& node) { return node; }
inline const JsonNode& buffered_node(const JsonNode* node) { return *node; }

}  // namespace vorthal
