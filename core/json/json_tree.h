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
// recursion stays bounded.
Result<JsonNode, JsonTreeError> read_json_tree(std::string_view text);

}  // namespace vorthal
