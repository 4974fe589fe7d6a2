// core/datatype/string_parameters.h: the eighteen string leaves and six byte
// layouts with their bounds, the spellings that name them, and the JSON
// parameter documents that carry them as the metadata of the "vorthal.string"
// and "vorthal.bytes" Arrow extension types.
//
// A string leaf is a charset family (utf-8, us-ascii, windows-1252) times a
// shape (plain, large, view, large view, fixed, sized); leaf = 6 x family +
// shape, and the leaf's DataType tag is Utf8String + leaf. A byte layout is
// one of the six shapes alone; its tag is Binary + layout. The fixed and
// sized shapes carry a width (a fixed width, or a maximum) of at least one
// byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/charset/charset.h"
#include "core/datatype/datatype.h"
#include "core/result.h"

namespace vorthal {

// The six shapes shared by string leaves and byte layouts, in leaf order.
enum class LayoutShape : std::uint8_t { Plain, Large, View, LargeView, Fixed, Sized };

// StringLayout
//
// One of the eighteen string leaves.
class StringLayout {
 public:
  static constexpr std::uint8_t COUNT = 18;

  // of_leaf: a leaf number below 18; of_tag: a string tag. Anything else is
  // a broken invariant.
  static StringLayout of_leaf(std::uint8_t leaf);
  static StringLayout of_tag(DataTypeTag tag);
  static StringLayout of(LayoutShape shape, Charset charset);

  std::uint8_t leaf() const { return leaf_; }
  DataTypeTag tag() const;
  LayoutShape shape() const { return static_cast<LayoutShape>(leaf_ % 6); }
  // utf-8, us-ascii or windows-1252.
  Charset charset() const;
  // The canonical name, e.g. "fixed_ascii".
  std::string_view name() const { return datatype_tag_name(tag()); }
  bool is_bounded() const { return shape() == LayoutShape::Fixed || shape() == LayoutShape::Sized; }

  // from_str
  //
  // Resolves any spelling of a leaf: the text folded (fold_logical_name) and
  // looked up whole, first among the charset-free spellings ("string",
  // "varchar", "large_string", "fixed_string" ... name the utf-8 leaf of
  // their shape), then among the charset-specific ones ("utf8", "US-ASCII",
  // "windows1252", "fixed_ascii" ...). Fails with InvalidDataType ("string")
  // "expected a string layout, got {text}", the text as given.
  static Result<StringLayout> from_str(std::string_view text);

  bool operator==(const StringLayout&) const = default;

 private:
  explicit StringLayout(std::uint8_t leaf) : leaf_(leaf) {}
  std::uint8_t leaf_;
};

// StringParameters
//
// A string leaf and its width (0 on the unbounded leaves).
struct StringParameters {
  StringLayout layout;
  std::uint32_t width = 0;

  // check_charset
  //
  // The leaf of the same shape in the family of the charset. Fails with
  // InvalidDataType ("string") "expected a charset with a string datatype -
  // utf-8, us-ascii or windows-1252 - got {name}" for any other charset.
  static Result<StringLayout> check_charset(StringLayout layout, Charset charset);

  // to_json
  //
  // The parameter document: {"layout":…,"charset":…} and, on a fixed leaf,
  // "fixed", on a sized leaf "max", with the width; no white space.
  static std::string to_json(StringLayout layout, std::uint32_t width);

  // from_json
  //
  // Reads a parameter document: a JSON object (keys "layout" required,
  // "charset", "fixed", "max" optional and nullable, other keys skipped, no
  // key twice) or an array of the same values by position (layout, charset,
  // max, fixed). The layout takes any spelling of StringLayout::from_str, a
  // charset restates the leaf in its family, and the widths settle the leaf:
  // a fixed leaf needs "fixed" and no "max", any other leaf with "max"
  // becomes the sized leaf of its family, a sized leaf without "max" and any
  // non-fixed leaf with "fixed" are refused, and a width of 0 is refused.
  // JSON failures are InvalidDataType ("string") "expected string
  // parameters, got {description}"; the layout and charset checks keep their
  // own errors.
  static Result<StringParameters> from_json(std::string_view text);

  // The string datatype of the leaf, carrying the width on a bounded leaf.
  DataType to_datatype() const;

  bool operator==(const StringParameters&) const = default;
};

// BytesLayout
//
// One of the six byte layouts: binary, large_binary, binary_view,
// large_binary_view, fixed_binary, sized_binary.
class BytesLayout {
 public:
  static constexpr std::uint8_t COUNT = 6;

  static BytesLayout of_shape(LayoutShape shape) { return BytesLayout(shape); }
  // A byte tag; anything else is a broken invariant.
  static BytesLayout of_tag(DataTypeTag tag);

  LayoutShape shape() const { return shape_; }
  std::uint8_t code() const { return static_cast<std::uint8_t>(shape_); }
  DataTypeTag tag() const;
  std::string_view name() const { return datatype_tag_name(tag()); }
  bool is_bounded() const { return shape_ == LayoutShape::Fixed || shape_ == LayoutShape::Sized; }

  // from_str
  //
  // Resolves a spelling (folded, looked up whole): "binary", "bytes",
  // "bytea", "blob", "varbinary", "large_binary", "binary_view",
  // "large_binary_view", "fixed_binary", "fixed_size_binary",
  // "sized_binary", "varbinary_bounded". Fails with InvalidDataType
  // ("bytes") "expected a byte layout, got {text}", the text as given.
  static Result<BytesLayout> from_str(std::string_view text);

  bool operator==(const BytesLayout&) const = default;

 private:
  explicit BytesLayout(LayoutShape shape) : shape_(shape) {}
  LayoutShape shape_;
};

// BytesParameters
//
// A byte layout and its width (0 on the unbounded layouts).
struct BytesParameters {
  BytesLayout layout;
  std::uint32_t width = 0;

  // to_json
  //
  // The parameter document: {"layout":…} and, on fixed_binary "fixed", on
  // sized_binary "max", with the width.
  static std::string to_json(BytesLayout layout, std::uint32_t width);

  // from_json
  //
  // Reads a parameter document: an object ("layout", "fixed", "max") or an
  // array by position (layout, max, fixed), under the rules of
  // StringParameters::from_json with the byte layouts. JSON failures are
  // InvalidDataType ("bytes") "expected bytes parameters, got
  // {description}"; an unknown layout is InvalidDataType ("bytes") whose
  // reason is the display of the layout error.
  static Result<BytesParameters> from_json(std::string_view text);

  // The byte datatype of the layout, carrying the width on a bounded layout.
  DataType to_datatype() const;

  bool operator==(const BytesParameters&) const = default;
};

}  // namespace vorthal
