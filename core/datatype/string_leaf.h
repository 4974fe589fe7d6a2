// core/datatype/string_leaf.h: the spelling lookups, bounds and checked constructors
// of string leaves and byte layouts, over the layout types of
// core/string/string_parameters.h.
//
// A spelling is folded once (fold_logical_name) and looked up whole. The
// charset-free string spellings (string, varchar, large_string,
// fixed_string, ...) name a shape and take a charset; every other spelling
// names one leaf.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/datatype/string_parameters.h"
#include "core/result.h"
#include "core/string/small_bytes.h"

namespace vorthal {

// string_layout_lookup
//
// The leaf of a folded spelling: the charset-free spellings first (the UTF-8
// leaf of their shape), then the charset-specific ones; nothing otherwise.
std::optional<StringLayout> string_layout_lookup(std::string_view folded);

// string_layout_lookup_charset_free
//
// The shape of a folded charset-free spelling (string, str, text, char,
// nchar, varchar, nvarchar, character, charactervarying, largestring,
// stringview, largestringview, fixedstring, sizedstring), or nothing.
std::optional<LayoutShape> string_layout_lookup_charset_free(std::string_view folded);

// string_parameters_with_bound
//
// Applies a byte bound to a leaf: a plain leaf becomes the sized leaf of its
// family, a fixed or sized leaf keeps its shape, the width is the bound.
// Fails with InvalidDataType ("string"): "expected a width of at least one
// byte, got 0"; on a large or view leaf "expected no maximum on this layout;
// a bounded column is sized_ascii(maximum)" (the sized leaf of its family).
Result<StringParameters> string_parameters_with_bound(StringLayout layout, std::uint32_t bound);

// string_parameters_new
//
// The checked constructor of string parameters: a fixed or sized leaf needs a
// bound ("expected fixed_utf8(number), got none"); a bound on any other leaf
// goes through string_parameters_with_bound.
Result<StringParameters> string_parameters_new(StringLayout layout,
                                               std::optional<std::uint32_t> bound);

// string_parameters_from_spelling
//
// Parameters from a layout spelling, an optional charset name and an optional
// bound, checked in this order: the layout ("expected a string layout, got
// ..."), that only a charset-free spelling takes a charset ("expected no
// charset on utf8, got us-ascii; string is the spelling that takes one"), the
// charset name (Charset::parse, its error unchanged), the charset family
// (StringParameters::check_charset), the bound (string_parameters_new).
Result<StringParameters> string_parameters_from_spelling(std::string_view layout,
                                                         std::optional<std::string_view> charset,
                                                         std::optional<std::uint32_t> bound);

// bytes_layout_lookup
//
// The layout of a folded spelling: binary, bytes, bytea, blob, varbinary;
// largebinary; binaryview; largebinaryview; fixedbinary, fixedsizebinary;
// sizedbinary, varbinarybounded. Nothing otherwise.
std::optional<BytesLayout> bytes_layout_lookup(std::string_view folded);

// bytes_parameters_new
//
// The checked constructor of byte parameters. Fails with InvalidDataType
// ("bytes"): a bounded layout without a bound ("expected fixed_binary(number),
// got none"); a bound on large_binary, binary_view or large_binary_view
// ("expected no maximum on this layout; a bounded column is
// sized_binary(maximum)"); a bound of 0 ("expected a width of at least one
// byte, got 0"). A bound turns binary into sized_binary.
Result<BytesParameters> bytes_parameters_new(BytesLayout layout,
                                             std::optional<std::uint32_t> bound);

// bytes_parameters_text
//
// The display of byte parameters: the canonical name, followed on the bounded
// layouts by the width in parentheses, e.g. "fixed_binary(16)".
std::string bytes_parameters_text(const BytesParameters& parameters);

// fixed_width_slice
//
// Checks one byte value against a layout and its width and hands it back
// unchanged. Fails with InvalidDataType ("bytes") for a bounded layout of
// width 0, and with InvalidRecord at "$" for a sized_binary value longer than
// the width ("expected at most 4 bytes, got 5 bytes") or a fixed_binary value
// of another length ("expected exactly 4 bytes, got 3 bytes").
Result<SmallBytes> fixed_width_slice(BytesLayout layout, std::uint32_t width, SmallBytes value);

}  // namespace vorthal
