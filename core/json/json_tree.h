// core/json/json_tree.h: a small JSON document tree, read strictly and written
// back compactly.
//
// Serves the short parameter documents that travel inside Arrow metadata
// (string and byte layouts, GeoArrow parameters): documents of a few keys,
// read whole. Numbers keep their source text, so nothing is rounded; object
// members keep their order and repeated keys (readers decide whether a repeat
// is an error).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace vorthal {

class JsonNode {
 public:
  enum class Kind : std::uint8_t { Null, Boolean, Number, String, Array, Object };

  using Member = std::pair<std::string, JsonNode>;

  static JsonNode null() { return JsonNode(Kind::Null); }
  static JsonNode boolean(bool value);
  static JsonNode number(std::string text);
  static JsonNode string(std::string text);
  static JsonNode array(std::vector<JsonNode> items);
  static JsonNode object(std::vector<Member> members);

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }

  // The text of a string (unescaped), of a number (as written) or of a
  // boolean ("true" / "false"); empty for the other kinds.
  const std::string& text() const { return text_; }
  const std::vector<JsonNode>& items() const { return items_; }
  const std::vector<Member>& members() const { return members_; }

  // as_u32
  //
  // The value of a number written as a plain non-negative integer (digits
  // only, no sign, fraction or exponent) that fits 32 bits; none otherwise.
  std::optional<std::uint32_t> as_u32() const;

  // write_compact
  //
  // Appends the compact JSON text of the node: no white space, strings with
  // JSON escapes, numbers as they were read.
  void write_compact(std::string& out) const;
  std::string to_compact() const;

 private:
  explicit JsonNode(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::string text_;
  std::vector<JsonNode> items_;
  std::vector<Member> members_;
};

// JsonTreeError
//
// Why a text is no JSON document: a description and the byte offset where
// reading stopped.
struct JsonTreeError {
  std::string reason;
  std::size_t position;

  // "{reason} at byte {position}".
  std::string describe() const;
};

// The deepest nesting of arrays and objects that read_json_tree accepts.
inline constexpr std::size_t JSON_TREE_MAX_DEPTH = 64;

// read_json_tree
//
// Reads one JSON value (RFC 8259) surrounded by optional white space (space,
// tab, line feed, carriage return); anything after it is an error. Arrays and
// objects nested deeper than JSON_TREE_MAX_DEPTH are refused, so the reader's
// recursion stays bounded. Bytes of strings are taken as they stand.
Result<JsonNode, JsonTreeError> read_json_tree(std::string_view text);

// JsonFault
//
// Why a text is no JSON document, as a code, and the byte offset where
// reading stopped: for readers that word their own messages.
struct JsonFault {
  enum class Code : std::uint8_t {
    ValueAtEnd,           // the document ends where a value is due
    Value,                // no value starts here
    Trailing,             // more than white space after the value
    Nesting,              // arrays and objects nested beyond the limit
    ValueCount,           // more values than the limit
    ObjectKey,            // no string where an object key is due
    Colon,                // no ':' after a key
    ArraySeparator,       // no ',' or ']' after an item (at the end, or elsewhere)
    ObjectSeparator,      // no ',' or '}' after a member (at the end, or elsewhere)
    IntegerDigit,         // no digit where a number's integer part is due
    FractionDigit,        // no digit after '.'
    ExponentDigit,        // no digit in the exponent
    StringEnd,            // the document ends inside a string
    EscapeEnd,            // the document ends right after a backslash
    ControlCharacter,     // a character below U+0020 inside a string
    Utf8,                 // bytes of a string that are not well-formed UTF-8
    HexEscape,            // \u without four hexadecimal digits
    LowSurrogateFirst,    // \u of a low surrogate with no high one before it
    LowSurrogateMissing,  // a high surrogate not followed by \u
    LowSurrogateHex,      // the \u after a high surrogate without four hexadecimal digits
    LowSurrogateRange,    // the \u after a high surrogate is no low surrogate
    Escape,               // a backslash before a character that escapes nothing
  };

  Code code;
  std::size_t position;
};

// json_kind_name
//
// How messages name a kind of JSON value: "null", "a boolean", "a number",
// "a string", "an array" or "an object".
std::string_view json_kind_name(JsonNode::Kind kind);

// json_fault_reason
//
// The message of a fault in the words of read_json_tree, e.g. "expected ','
// or ']'".
std::string_view json_fault_reason(JsonFault::Code code);

// JsonReadOptions
//
// The bounds of read_json_document: the deepest nesting of arrays and
// objects, the most values (object keys do not count), and whether the bytes
// of strings must be well-formed UTF-8.
struct JsonReadOptions {
  std::size_t max_depth = JSON_TREE_MAX_DEPTH;
  std::uint64_t max_values = UINT64_MAX;
  bool check_utf8 = false;
};

// read_json_document
//
// read_json_tree under the given bounds, failing with the fault's code. A
// value past max_values fails at its first byte before anything else about it
// is checked; an array or object nested deeper than max_depth fails at its
// opening bracket.
Result<JsonNode, JsonFault> read_json_document(std::string_view text,
                                               const JsonReadOptions& options);

// read_json_string_literal
//
// Reads the JSON string literal whose opening quote is at byte `at`,
// appending its unescaped text to `out`: the offset after its closing quote,
// or the fault. With check_utf8, bytes that are not well-formed UTF-8 fail.
Result<std::size_t, JsonFault> read_json_string_literal(std::string_view text, std::size_t at,
                                                        std::string& out, bool check_utf8);

// JsonLineColumn
//
// Where a byte offset lies in a document: the line (from 1) and the column
// (from 1, counting UTF-8 characters).
struct JsonLineColumn {
  std::uint64_t line;
  std::uint64_t column;
};

JsonLineColumn json_line_column(std::string_view document, std::size_t position);

}  // namespace vorthal
