// The temporal and geospatial forms of the datatype grammar: unit arguments,
// the time and timestamp forms, and the parameters of geometry and geography.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/error.h"
#include "core/parser/datatype_parser.h"
#include "core/temporal/temporal_unit.h"
#include "core/temporal/timezone.h"

namespace vorthal {
namespace {

bool is_temporal_resolution(TimeUnit unit) {
  return unit == TimeUnit::Second || unit == TimeUnit::Millisecond ||
         unit == TimeUnit::Microsecond || unit == TimeUnit::Nanosecond;
}

// The unit of a count of fractional-second digits, 0 to 9.
TimeUnit unit_of_precision(std::int64_t digits) {
  if (digits == 0) return TimeUnit::Second;
  if (digits <= 3) return TimeUnit::Millisecond;
  if (digits <= 6) return TimeUnit::Microsecond;
  return TimeUnit::Nanosecond;
}

std::size_t unit_text_utf8_length(std::uint32_t code_point) {
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return 1;
  if (code_point < 0x80) return 1;
  if (code_point < 0x800) return 2;
  if (code_point < 0x10000) return 3;
  return 4;
}

int unit_text_hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte of the source at which byte `inner` of a quoted token's resolved
// text stands: the source and the resolved text are walked side by side
// through the escapes and doubled quotes.
std::size_t source_offset_in_quoted(std::string_view text, const DataTypeToken& token,
                                    std::size_t inner) {
  const std::size_t body_end = token.end - 1;  // the closing quote
  const char quote = text[token.start];
  std::size_t source = token.start + 1;
  std::size_t resolved = 0;
  while (resolved < inner && source < body_end) {
    const char c = text[source];
    if (c == '\\' && source + 1 < body_end) {
      // The scanner accepted the token, so a \u escape has its four digits.
      if (text[source + 1] == 'u' && source + 6 <= body_end) {
        std::uint32_t code_point = 0;
        for (std::size_t k = 2; k < 6; ++k) {
          const int digit = unit_text_hex_digit(text[source + k]);
          code_point = code_point * 16 + static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
        }
        resolved += unit_text_utf8_length(code_point);
        source += 6;
      } else {
        resolved += 1;
        source += 2;
      }
    } else if (c == quote && source + 1 < body_end && text[source + 1] == quote) {
      resolved += 1;
      source += 2;
    } else {
      resolved += 1;
      source += 1;
    }
  }
  return std::min(source, body_end);
}

}  // namespace

std::optional<char> DataTypeParser::open_bracket() {
  const std::optional<char> closer = peek_opener();
  if (closer) ++position_;
  return closer;
}

bool DataTypeParser::is_argument_end(std::size_t index, std::optional<char> closer) const {
  if (index >= tokens_.size()) return false;
  const DataTypeToken& token = tokens_[index];
  if (token.is_punctuation()) {
    const char c = token.punctuation;
    if (closer) return c == *closer || c == ',' || c == ';';
    switch (c) {
      case '!':
      case ')':
      case ',':
      case ';':
      case '>':
      case '?':
      case ']':
      case '}':
        return true;
      case '[':
        return index + 1 < tokens_.size() && tokens_[index + 1].is_punctuation(']');
      default:
        return false;
    }
  }
  // The words of the nullability suffix, by the same word test that reads it.
  if (!closer) {
    return is_word_at(index, "not") || is_word_at(index, "required") ||
           is_word_at(index, "null") || is_word_at(index, "nullable");
  }
  return false;
}

Result<UnitArgument> DataTypeParser::parse_unit_argument(std::optional<char> closer,
                                                         std::string_view description) {
  const std::size_t first = position_;
  std::size_t last = first;
  while (last < tokens_.size() && !is_argument_end(last, closer)) ++last;
  if (last == first) return error_at_current("expected " + std::string(description));

  const DataTypeToken& head = tokens_[first];
  const bool single_quoted = last - first == 1 && head.is_quoted();
  const std::size_t start = single_quoted ? head.start + 1 : head.start;
  const std::string_view unit_text =
      single_quoted ? std::string_view(head.text)
                    : text_.substr(head.start, tokens_[last - 1].end - head.start);
  auto unit = TemporalUnit::from_str(unit_text);
  if (!unit.ok()) {
    if (const auto* parse = unit.error().fields_if<ErrorKind::Parse>()) {
      const std::size_t at = single_quoted
                                 ? source_offset_in_quoted(text_, head, parse->position)
                                 : start + parse->position;
      return parse_error_near(text_, at, parse->reason);
    }
    return parse_error_from_error(text_, start, unit.error());
  }
  position_ = last;
  return UnitArgument{*unit, start};
}

Result<UnitArgument> DataTypeParser::parse_temporal_unit_argument(int depth, bool allow_day) {
  VORTHAL_TRY(check_depth(depth));
  const std::optional<char> closer = open_bracket();
  if (!closer) return error_at_current("expected a temporal unit parameter");
  VORTHAL_ASSIGN_OR_RETURN(const UnitArgument unit, parse_unit_argument(*closer, "temporal unit"));
  if (!is_temporal_resolution(unit.unit) && !(allow_day && unit.unit == TimeUnit::Day)) {
    return error_at(unit.position, "expected a temporal resolution");
  }
  VORTHAL_TRY(expect(*closer));
  return unit;
}

Result<DataType> DataTypeParser::time_parameters(int depth) {
  VORTHAL_TRY(check_depth(depth));
  const std::optional<char> closer = open_bracket();
  if (!closer) return DataType::time64(TimeUnit::Microsecond);
  UnitArgument unit{TimeUnit::Microsecond, 0};
  if (const DataTypeToken* token = peek(); token != nullptr && token->is_integer()) {
    if (token->integer < 0 || token->integer > 9) {
      return error_at(*token, "temporal precision must be between 0 and 9");
    }
    unit = UnitArgument{unit_of_precision(token->integer), token->start};
    ++position_;
  } else {
    VORTHAL_ASSIGN_OR_RETURN(unit, parse_unit_argument(*closer, "time unit"));
  }
  VORTHAL_TRY(expect(*closer));
  if (!is_temporal_resolution(unit.unit)) {
    return parse_error_from_error(
        text_, unit.position,
        Error::invalid_data_type("Time", "unit must be a temporal resolution"));
  }
  if (unit.unit == TimeUnit::Second || unit.unit == TimeUnit::Millisecond) {
    return DataType::time32(unit.unit);
  }
  return DataType::time64(unit.unit);
}

Result<Timezone> DataTypeParser::parse_zone_value() {
  if (peek_word("none")) {
    ++position_;
    return Timezone::NAIVE;
  }
  if (peek_word("some")) {
    ++position_;
    const std::optional<char> closer = open_bracket();
    if (!closer) return error_at_current("expected Some(timezone)");
    VORTHAL_ASSIGN_OR_RETURN(const Timezone zone, parse_timezone_parameter());
    VORTHAL_TRY(expect(*closer));
    return zone;
  }
  return parse_timezone_parameter();
}

Result<DataType> DataTypeParser::datetime_parameters(std::string_view keyword, int depth) {
  VORTHAL_TRY(check_depth(depth));
  TimeUnit unit = TimeUnit::Microsecond;
  Timezone zone = keyword == "timestampltz" || keyword == "timestampwithtimezone"
                      ? Timezone::UTC
                      : Timezone::NAIVE;
  if (const std::optional<char> closer = open_bracket()) {
    if (!accept(*closer)) {
      const DataTypeToken* token = peek();
      if (token != nullptr && token->is_integer()) {
        if (token->integer < 0 || token->integer > 9) {
          return error_at(*token, "temporal precision must be between 0 and 9");
        }
        unit = unit_of_precision(token->integer);
        ++position_;
      } else if (peek_word("none") || peek_word("some")) {
        VORTHAL_ASSIGN_OR_RETURN(zone, parse_zone_value());
      } else {
        VORTHAL_ASSIGN_OR_RETURN(const UnitArgument argument,
                                 parse_unit_argument(*closer, "datetime64 unit"));
        if (!is_temporal_resolution(argument.unit)) {
          return error_at(argument.position, "datetime64 requires a temporal resolution unit");
        }
        unit = argument.unit;
      }
      if (accept_separator()) {
        accept_key("timezone");
        VORTHAL_ASSIGN_OR_RETURN(zone, parse_zone_value());
      }
      VORTHAL_TRY(expect(*closer));
    }
  }
  if (peek_word("with") || peek_word("without")) {
    const bool with = peek_word("with");
    ++position_;
    VORTHAL_TRY(expect_word("time"));
    VORTHAL_TRY(expect_word("zone"));
    zone = with ? Timezone::UTC : Timezone::NAIVE;
  }
  return DataType::datetime64(unit, zone.code());
}

Result<DataType> parse_geo_parameters(DataTypeParser& parser, bool geography) {
  const std::size_t list_at = parser.error_position();
  const auto build = [&](std::optional<std::string_view> crs,
                         std::optional<EdgeAlgorithm> edges) -> Result<DataType> {
    auto params = GeospatialParams::new_params(crs, edges);
    if (!params.ok()) return parse_error_from_error(parser.text(), list_at, params.error());
    return geography ? DataType::geography(std::move(params).value())
                     : DataType::geometry(std::move(params).value());
  };
  const std::optional<char> closer = parser.open_bracket();
  if (!closer || parser.accept(*closer)) return build(std::nullopt, std::nullopt);
  VORTHAL_ASSIGN_OR_RETURN(const std::string crs,
                           parser.parse_text_parameter("a coordinate reference system"));
  std::optional<EdgeAlgorithm> edges;
  if (parser.accept_separator()) {
    const std::size_t value_at = parser.error_position();
    VORTHAL_ASSIGN_OR_RETURN(const std::string algorithm,
                             parser.parse_text_parameter("an edge algorithm"));
    if (!geography) {
      return parser.error_at(value_at, "expected no edge algorithm for geometry, got " +
                                           algorithm +
                                           "; geography is the type whose edges take one");
    }
    auto parsed = edge_algorithm_parse(algorithm);
    if (!parsed.ok()) return parse_error_from_error(parser.text(), value_at, parsed.error());
    edges = *parsed;
  }
  VORTHAL_TRY(parser.expect(*closer));
  return build(crs, edges);
}

}  // namespace vorthal
