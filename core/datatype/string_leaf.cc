// core/datatype/string_leaf.cc: spellings, bounds and checked constructors of string
// leaves and byte layouts.
#include "core/datatype/string_leaf.h"

#include <span>

#include "core/charset/charset.h"
#include "core/datatype/datatype.h"
#include "core/error.h"
#include "core/string/fold.h"

namespace vorthal {
namespace {

// A folded spelling of a shape; the charset-free string spellings and the
// byte layout spellings are tables of these.
struct ShapeSpelling {
  std::string_view folded;
  LayoutShape shape;
};

std::optional<LayoutShape> find_shape_spelling(std::span<const ShapeSpelling> table,
                                               std::string_view folded) {
  for (const auto& spelling : table) {
    if (spelling.folded == folded) return spelling.shape;
  }
  return std::nullopt;
}

constexpr ShapeSpelling CHARSET_FREE_STRING_SPELLINGS[] = {
    {"string", LayoutShape::Plain},
    {"str", LayoutShape::Plain},
    {"text", LayoutShape::Plain},
    {"char", LayoutShape::Plain},
    {"nchar", LayoutShape::Plain},
    {"varchar", LayoutShape::Plain},
    {"nvarchar", LayoutShape::Plain},
    {"character", LayoutShape::Plain},
    {"charactervarying", LayoutShape::Plain},
    {"largestring", LayoutShape::Large},
    {"stringview", LayoutShape::View},
    {"largestringview", LayoutShape::LargeView},
    {"fixedstring", LayoutShape::Fixed},
    {"sizedstring", LayoutShape::Sized},
};

struct LeafSpelling {
  std::string_view folded;
  std::uint8_t leaf;
};

constexpr LeafSpelling CHARSET_STRING_SPELLINGS[] = {
    {"utf8", 0},
    {"utf8string", 0},
    {"largeutf8", 1},
    {"largeutf8string", 1},
    {"utf8view", 2},
    {"utf8stringview", 2},
    {"largeutf8view", 3},
    {"largeutf8stringview", 3},
    {"fixedutf8", 4},
    {"fixedutf8string", 4},
    {"sizedutf8", 5},
    {"sizedutf8string", 5},
    {"ascii", 6},
    {"usascii", 6},
    {"asciistring", 6},
    {"largeascii", 7},
    {"largeasciistring", 7},
    {"asciiview", 8},
    {"asciistringview", 8},
    {"largeasciiview", 9},
    {"largeasciistringview", 9},
    {"fixedascii", 10},
    {"fixedasciistring", 10},
    {"sizedascii", 11},
    {"sizedasciistring", 11},
    {"cp1252", 12},
    {"windows1252", 12},
    {"cp1252string", 12},
    {"windows1252string", 12},
    {"largecp1252", 13},
    {"largewindows1252", 13},
    {"largecp1252string", 13},
    {"cp1252view", 14},
    {"windows1252view", 14},
    {"cp1252stringview", 14},
    {"largecp1252view", 15},
    {"largewindows1252view", 15},
    {"largecp1252stringview", 15},
    {"fixedcp1252", 16},
    {"fixedwindows1252", 16},
    {"fixedcp1252string", 16},
    {"sizedcp1252", 17},
    {"sizedwindows1252", 17},
    {"sizedcp1252string", 17},
};

constexpr ShapeSpelling BYTES_LAYOUT_SPELLINGS[] = {
    {"binary", LayoutShape::Plain},
    {"bytes", LayoutShape::Plain},
    {"bytea", LayoutShape::Plain},
    {"blob", LayoutShape::Plain},
    {"varbinary", LayoutShape::Plain},
    {"largebinary", LayoutShape::Large},
    {"binaryview", LayoutShape::View},
    {"largebinaryview", LayoutShape::LargeView},
    {"fixedbinary", LayoutShape::Fixed},
    {"fixedsizebinary", LayoutShape::Fixed},
    {"sizedbinary", LayoutShape::Sized},
    {"varbinarybounded", LayoutShape::Sized},
};

Error width_zero_error(StaticText kind) {
  return Error::invalid_data_type(kind, "expected a width of at least one byte, got 0");
}

}  // namespace

std::optional<LayoutShape> string_layout_lookup_charset_free(std::string_view folded) {
  return find_shape_spelling(CHARSET_FREE_STRING_SPELLINGS, folded);
}

std::optional<StringLayout> string_layout_lookup(std::string_view folded) {
  if (const auto shape = string_layout_lookup_charset_free(folded)) {
    return StringLayout::of(*shape, Charset::Utf8);
  }
  for (const auto& spelling : CHARSET_STRING_SPELLINGS) {
    if (spelling.folded == folded) return StringLayout::of_leaf(spelling.leaf);
  }
  return std::nullopt;
}

Result<StringParameters> string_parameters_with_bound(StringLayout layout, std::uint32_t bound) {
  switch (layout.shape()) {
    case LayoutShape::Plain:
    case LayoutShape::Fixed:
    case LayoutShape::Sized: {
      if (bound == 0) return width_zero_error("string");
      const LayoutShape shape =
          layout.shape() == LayoutShape::Plain ? LayoutShape::Sized : layout.shape();
      return StringParameters{StringLayout::of(shape, layout.charset()), bound};
    }
    case LayoutShape::Large:
    case LayoutShape::View:
    case LayoutShape::LargeView:
      break;
  }
  const StringLayout sized = StringLayout::of(LayoutShape::Sized, layout.charset());
  return Error::invalid_data_type("string",
                                  "expected no maximum on this layout; a bounded column is " +
                                      std::string(sized.name()) + "(maximum)");
}

Result<StringParameters> string_parameters_new(StringLayout layout,
                                               std::optional<std::uint32_t> bound) {
  if (bound) return string_parameters_with_bound(layout, *bound);
  if (layout.is_bounded()) {
    return Error::invalid_data_type(
        "string", "expected " + std::string(layout.name()) + "(number), got none");
  }
  return StringParameters{layout, 0};
}

Result<StringParameters> string_parameters_from_spelling(std::string_view layout,
                                                         std::optional<std::string_view> charset,
                                                         std::optional<std::uint32_t> bound) {
  VORTHAL_ASSIGN_OR_RETURN(StringLayout leaf, StringLayout::from_str(layout));
  if (charset) {
    if (!string_layout_lookup_charset_free(fold_logical_name(layout))) {
      return Error::invalid_data_type("string", "expected no charset on " + std::string(layout) +
                                                    ", got " + std::string(*charset) +
                                                    "; string is the spelling that takes one");
    }
    VORTHAL_ASSIGN_OR_RETURN(const Charset named, Charset::parse(*charset));
    VORTHAL_ASSIGN_OR_RETURN(leaf, StringParameters::check_charset(leaf, named));
  }
  return string_parameters_new(leaf, bound);
}

Result<DataType> DataType::string_of_leaf(StringLayout leaf, std::uint32_t width) {
  if (!leaf.is_bounded()) return DataType(leaf.tag());
  if (width == 0) return width_zero_error("string");
  return DataType::bounded(leaf.tag(), width);
}

std::optional<BytesLayout> bytes_layout_lookup(std::string_view folded) {
  if (const auto shape = find_shape_spelling(BYTES_LAYOUT_SPELLINGS, folded)) {
    return BytesLayout::of_shape(*shape);
  }
  return std::nullopt;
}

Result<BytesParameters> bytes_parameters_new(BytesLayout layout,
                                             std::optional<std::uint32_t> bound) {
  if (!bound) {
    if (layout.is_bounded()) {
      return Error::invalid_data_type(
          "bytes", "expected " + std::string(layout.name()) + "(number), got none");
    }
    return BytesParameters{layout, 0};
  }
  switch (layout.shape()) {
    case LayoutShape::Plain:
    case LayoutShape::Sized:
      if (*bound == 0) return width_zero_error("bytes");
      return BytesParameters{BytesLayout::of_shape(LayoutShape::Sized), *bound};
    case LayoutShape::Fixed:
      if (*bound == 0) return width_zero_error("bytes");
      return BytesParameters{layout, *bound};
    case LayoutShape::Large:
    case LayoutShape::View:
    case LayoutShape::LargeView:
      break;
  }
  return Error::invalid_data_type(
      "bytes", "expected no maximum on this layout; a bounded column is sized_binary(maximum)");
}

std::string bytes_parameters_text(const BytesParameters& parameters) {
  std::string out(parameters.layout.name());
  if (parameters.layout.is_bounded()) {
    out += '(';
    out += std::to_string(parameters.width);
    out += ')';
  }
  return out;
}

Result<SmallBytes> fixed_width_slice(BytesLayout layout, std::uint32_t width, SmallBytes value) {
  if (layout.is_bounded() && width == 0) return width_zero_error("bytes");
  const std::size_t length = value.as_bytes().size();
  if (layout.shape() == LayoutShape::Sized && length > width) {
    return Error::invalid_record("$", "expected at most " + std::to_string(width) +
                                          " bytes, got " + std::to_string(length) + " bytes");
  }
  if (layout.shape() == LayoutShape::Fixed && length != width) {
    return Error::invalid_record("$", "expected exactly " + std::to_string(width) +
                                          " bytes, got " + std::to_string(length) + " bytes");
  }
  return value;
}

}  // namespace vorthal
