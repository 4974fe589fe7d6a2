// The bracketed parameters of string leaves and byte layouts in datatype
// text: fixed_ascii(12), varchar(255), string(us-ascii, 8), binary(8),
// fixed_size_binary[16], string<windows-1252>.
#include <cstdint>
#include <optional>
#include <string>

#include "core/charset/charset.h"
#include "core/datatype/string_leaf.h"
#include "core/datatype/string_parameters.h"
#include "core/error.h"
#include "core/parser/datatype_parser.h"

namespace vorthal {
namespace {

// The bound of a byte layout: as parse_string_bound, labelled by the layout.
Result<std::uint32_t> parse_bytes_bound(DataTypeParser& parser, BytesLayout layout) {
  const std::string_view label =
      layout.shape() == LayoutShape::Fixed ? "a byte width" : "a maximum byte length";
  const std::size_t at = parser.error_position();
  VORTHAL_ASSIGN_OR_RETURN(const std::int64_t value, parser.parse_integer_parameter(label));
  if (value < 0 || value > UINT32_MAX) {
    return parser.error_at(at, "expected " + std::string(label) + " inside u32, got " +
                                   std::to_string(value));
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

Result<std::uint32_t> parse_string_bound(DataTypeParser& parser, StringLayout leaf) {
  const std::string_view label = leaf.shape() == LayoutShape::Fixed ? "a byte width" : "a maximum byte length";
  const std::size_t at = parser.error_position();
  VORTHAL_ASSIGN_OR_RETURN(const std::int64_t value, parser.parse_integer_parameter(label));
  if (value < 0 || value > UINT32_MAX) {
    return parser.error_at(at, "expected " + std::string(label) + " inside u32, got " +
                                   std::to_string(value));
  }
  return static_cast<std::uint32_t>(value);
}

Result<DataType> parse_string_parameters(DataTypeParser& parser, StringLayout leaf,
                                         bool charset_allowed) {
  std::optional<std::uint32_t> bound;
  if (const std::optional<char> closer = parser.open_bracket()) {
    const DataTypeToken* token = parser.peek();
    if (token != nullptr && token->is_integer()) {
      VORTHAL_ASSIGN_OR_RETURN(bound, parse_string_bound(parser, leaf));
      VORTHAL_TRY(parser.expect(*closer));
    } else if (!parser.accept(*closer)) {
      const std::size_t charset_at = parser.error_position();
      VORTHAL_ASSIGN_OR_RETURN(const std::string charset_text,
                               parser.parse_text_parameter("a charset"));
      if (!charset_allowed) {
        return parser.error_at(charset_at, "expected no charset on " + std::string(leaf.name()) +
                                               ", got " + charset_text +
                                               "; string is the spelling that takes one");
      }
      auto charset = Charset::parse(charset_text);
      if (!charset.ok()) return parse_error_from_error(parser.text(), charset_at, charset.error());
      auto restated = StringParameters::check_charset(leaf, *charset);
      if (!restated.ok()) {
        return parse_error_from_error(parser.text(), charset_at, restated.error());
      }
      leaf = *restated;
      if (parser.accept_separator()) {
        VORTHAL_ASSIGN_OR_RETURN(bound, parse_string_bound(parser, leaf));
      }
      VORTHAL_TRY(parser.expect(*closer));
    }
  }
  auto parameters = string_parameters_new(leaf, bound);
  if (!parameters.ok()) {
    return parse_error_from_error(parser.text(), parser.error_position(), parameters.error());
  }
  return parameters->to_datatype();
}

Result<DataType> parse_bytes_parameters(DataTypeParser& parser, BytesLayout layout) {
  std::optional<std::uint32_t> bound;
  if (const std::optional<char> closer = parser.open_bracket()) {
    if (!parser.accept(*closer)) {
      VORTHAL_ASSIGN_OR_RETURN(bound, parse_bytes_bound(parser, layout));
      VORTHAL_TRY(parser.expect(*closer));
    }
  }
  auto parameters = bytes_parameters_new(layout, bound);
  if (!parameters.ok()) {
    return parse_error_from_error(parser.text(), parser.error_position(), parameters.error());
  }
  return parameters->to_datatype();
}

}  // namespace vorthal
