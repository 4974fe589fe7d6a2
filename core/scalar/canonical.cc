#include "core/scalar/canonical.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "core/charset/charset.h"
#include "core/datatype/string_leaf.h"
#include "core/datatype/string_parameters.h"
#include "core/decimal/decimal_text.h"
#include "core/error.h"
#include "core/panic.h"
#include "core/quoted.h"
#include "core/scalar/canonical_code.h"
#include "core/scalar/canonical_nested.h"
#include "core/scalar/canonical_temporal.h"
#include "core/scalar/field_value.h"
#include "core/scalar/record_value_error.h"
#include "core/scalar/temporal_text.h"
#include "core/scalar/value_reading.h"
#include "core/string/ascii.h"
#include "core/string/expected_got.h"
#include "core/variant/variant.h"

namespace vorthal {

namespace {

using CanonCoerced = std::optional<Scalar>;

Error canon_refusal(std::string reason) { return Error::invalid_record("$", std::move(reason)); }

// ---------------------------------------------------------------------------
// Integers

// The range of an integer datatype of at most 64 bits, as magnitudes.
struct CanonIntegerRange {
  UInt128 max_positive;
  UInt128 max_negative;  // 0 for the unsigned widths
};

CanonIntegerRange canon_integer_range(DataTypeTag tag) {
  const auto signed_range = [](unsigned bits) {
    const UInt128 half = static_cast<UInt128>(1) << (bits - 1);
    return CanonIntegerRange{half - 1, half};
  };
  const auto unsigned_range = [](unsigned bits) {
    return CanonIntegerRange{(static_cast<UInt128>(1) << bits) - 1, 0};
  };
  switch (tag) {
    case DataTypeTag::Int8: return signed_range(8);
    case DataTypeTag::Int16: return signed_range(16);
    case DataTypeTag::Int32: return signed_range(32);
    case DataTypeTag::Int64: return signed_range(64);
    case DataTypeTag::UInt8: return unsigned_range(8);
    case DataTypeTag::UInt16: return unsigned_range(16);
    case DataTypeTag::UInt32: return unsigned_range(32);
    case DataTypeTag::UInt64: return unsigned_range(64);
    default: break;
  }
  VORTHAL_CHECK(false, "an integer range is asked of an integer datatype of at most 64 bits");
  return {};
}

// The integer of the datatype's width holding a sign and a magnitude, or
// "integer does not fit declared width".
Result<Scalar> canon_integer_at_width(DataTypeTag tag, bool negative, UInt128 magnitude) {
  const CanonIntegerRange range = canon_integer_range(tag);
  if (negative ? magnitude > range.max_negative : magnitude > range.max_positive) {
    return canon_refusal("integer does not fit declared width");
  }
  // Within 64 bits, so the signed value is exact in 128 bits.
  const Int128 value = negative ? -static_cast<Int128>(magnitude) : static_cast<Int128>(magnitude);
  switch (tag) {
    case DataTypeTag::Int8: return Scalar::i8(static_cast<std::int8_t>(value));
    case DataTypeTag::Int16: return Scalar::i16(static_cast<std::int16_t>(value));
    case DataTypeTag::Int32: return Scalar::i32(static_cast<std::int32_t>(value));
    case DataTypeTag::Int64: return Scalar::i64(static_cast<std::int64_t>(value));
    case DataTypeTag::UInt8: return Scalar::u8(static_cast<std::uint8_t>(value));
    case DataTypeTag::UInt16: return Scalar::u16(static_cast<std::uint16_t>(value));
    case DataTypeTag::UInt32: return Scalar::u32(static_cast<std::uint32_t>(value));
    case DataTypeTag::UInt64: return Scalar::u64(static_cast<std::uint64_t>(value));
    default: break;
  }
  VORTHAL_CHECK(false, "an integer is built for an integer datatype of at most 64 bits");
  return Scalar();
}

Result<CanonicalScalar> canon_integer(const DataType& type, const Scalar& value) {
  const ScalarTag tag = value.tag();
  const bool is_signed = canon_integer_range(type.tag()).max_negative != 0;
  if (is_signed) {
    if (!value.to_i128()) {
      std::string reason = "validated signed value could not be canonicalized from ";
      reason += value.kind_name();
      return canon_refusal(std::move(reason));
    }
  } else if (!is_integer_tag(tag) || value.integer_is_negative()) {
    return canon_refusal("validated unsigned value could not be canonicalized");
  }
  VORTHAL_ASSIGN_OR_RETURN(
      Scalar canonical,
      canon_integer_at_width(type.tag(), value.integer_is_negative(), value.integer_magnitude()));
  const bool changed = canonical.tag() != tag;
  return CanonicalScalar{std::move(canonical), changed};
}

// ---------------------------------------------------------------------------
// Floats

Result<CanonicalScalar> canon_float(const DataType& type, const Scalar& value) {
  const unsigned width = type.tag() == DataTypeTag::Float16   ? 16
                         : type.tag() == DataTypeTag::Float32 ? 32
                                                              : 64;
  VORTHAL_ASSIGN_OR_RETURN(auto restated, Scalar::float_to_width(value, width));
  // Narrowing rounds to the nearest value of the width, but a finite value
  // beyond the width's range would be stored as an infinity.
  if (std::isinf(*restated.first.as_f64()) && std::isfinite(*value.as_f64())) {
    return canon_refusal("float does not fit declared width");
  }
  return CanonicalScalar{std::move(restated.first), restated.second};
}

// ---------------------------------------------------------------------------
// Decimals

Error canon_decimal_unrepresentable(std::string_view kind, std::int8_t scale) {
  std::string reason = "expected a ";
  reason += kind;
  reason += " representable at scale ";
  reason += std::to_string(static_cast<int>(scale));
  return canon_refusal(std::move(reason));
}

Result<Scalar> canon_decimal_scalar(DataTypeTag tag, const std::optional<Int256>& coefficient,
                                    std::int8_t scale) {
  switch (tag) {
    case DataTypeTag::Decimal32: {
      if (!coefficient || !coefficient->fits_i128()) return canon_decimal_unrepresentable("d32", scale);
      const Int128 value = *coefficient->to_i128();
      if (value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max()) {
        return canon_refusal("decimal32 coefficient does not fit signed 32 bits");
      }
      return Scalar::d32(static_cast<std::int32_t>(value), scale);
    }
    case DataTypeTag::Decimal64: {
      if (!coefficient || !coefficient->fits_i128()) return canon_decimal_unrepresentable("d64", scale);
      const Int128 value = *coefficient->to_i128();
      if (value < std::numeric_limits<std::int64_t>::min() ||
          value > std::numeric_limits<std::int64_t>::max()) {
        return canon_refusal("decimal64 coefficient does not fit signed 64 bits");
      }
      return Scalar::d64(static_cast<std::int64_t>(value), scale);
    }
    case DataTypeTag::Decimal128:
      if (!coefficient || !coefficient->fits_i128()) return canon_decimal_unrepresentable("d128", scale);
      return Scalar::d128(*coefficient->to_i128(), scale);
    case DataTypeTag::Decimal256:
      if (!coefficient) return canon_decimal_unrepresentable("d256", scale);
      return Scalar::d256(*coefficient, scale);
    default:
      break;
  }
  VORTHAL_CHECK(false, "a decimal is built for a decimal datatype");
  return Scalar();
}

Result<CanonicalScalar> canon_decimal(const DataType& type, const Scalar& value) {
  const std::int8_t scale = type.as_decimal()->scale;
  VORTHAL_ASSIGN_OR_RETURN(Scalar canonical,
                           canon_decimal_scalar(type.tag(), decimal_for_scale(value, scale), scale));
  const bool changed = !decimal_eq(value, canonical);
  return CanonicalScalar{std::move(canonical), changed};
}

// ---------------------------------------------------------------------------
// Strings

ScalarTag canon_string_scalar_tag(StringLayout layout) {
  return static_cast<ScalarTag>(static_cast<std::uint8_t>(ScalarTag::String) + layout.leaf());
}

// The length of a text in a leaf's charset: UTF-8 bytes, or one byte per
// character for us-ascii and windows-1252.
std::size_t canon_encoded_length(StringLayout layout, std::string_view text) {
  if (layout.charset() == Charset::Utf8) return text.size();
  std::size_t characters = 0;
  for (const char c : text) {
    if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++characters;
  }
  return characters;
}

Result<void> canon_check_text_length(StringLayout layout, std::uint32_t width,
                                     std::string_view text) {
  const std::size_t length = canon_encoded_length(layout, text);
  if (length <= width) return {};
  std::string what = "at most " + std::to_string(width) + " bytes of ";
  what += layout.charset().name().view();
  return canon_refusal(expected_got(what, std::to_string(length)));
}

std::string canon_hex_byte(std::uint8_t byte) {
  constexpr char DIGITS[] = "0123456789ABCDEF";
  return {DIGITS[byte >> 4], DIGITS[byte & 0x0F]};
}

Result<SmallString> canon_text_for_leaf(StringLayout layout, std::uint32_t width,
                                        const SmallString& text) {
  VORTHAL_ASSIGN_OR_RETURN(const std::string_view view, check_leaf_text(layout, width, text.view()));
  if (view.size() == text.size()) return text;
  return SmallString(view);
}

Result<CanonicalScalar> canon_string(const DataType& type, const Scalar& value) {
  if (!is_string_tag(value.tag())) return canonicalization_failure(type);
  const StringLayout declared = StringLayout::of_tag(type.tag());
  const std::uint32_t width = declared.is_bounded() ? type.width() : 0;
  const SmallString& text = value.small_text();
  if (value.tag() == canon_string_scalar_tag(declared)) {
    bool keep = true;
    if (declared.shape() == LayoutShape::Fixed) {
      keep = value.declared_width() == width && (text.empty() || text.view().back() != '\0');
    } else if (declared.shape() == LayoutShape::Sized) {
      keep = value.declared_width() == width;
    }
    if (keep) {
      if (declared.shape() == LayoutShape::Sized) {
        VORTHAL_TRY(canon_check_text_length(declared, width, text.view()));
      }
      return CanonicalScalar{value, false};
    }
  }
  VORTHAL_ASSIGN_OR_RETURN(SmallString stored, canon_text_for_leaf(declared, width, text));
  return CanonicalScalar{Scalar::text(canon_string_scalar_tag(declared), std::move(stored), width),
                         true};
}

// ---------------------------------------------------------------------------
// Byte strings

Result<CanonicalScalar> canon_bytes(const DataType& type, const Scalar& value) {
  if (!is_byte_tag(value.tag())) return canonicalization_failure(type);
  const BytesLayout declared = BytesLayout::of_tag(type.tag());
  const std::uint32_t width = declared.is_bounded() ? type.width() : 0;
  // The one copy of the bytes the answer needs, checked on the way.
  VORTHAL_ASSIGN_OR_RETURN(SmallBytes bytes, fixed_width_slice(declared, width, value.small_bytes()));
  const auto declared_tag =
      static_cast<ScalarTag>(static_cast<std::uint8_t>(ScalarTag::Bytes) + declared.code());
  if (value.tag() == declared_tag && value.declared_width() == width) {
    return CanonicalScalar{Scalar::byte_string(declared_tag, std::move(bytes), width), false};
  }
  return CanonicalScalar{Scalar::byte_string(declared_tag, std::move(bytes), width), true};
}

// ---------------------------------------------------------------------------
// Coercion: the text of values for string datatypes

void canon_write_magnitude(std::string& out, bool negative, UInt128 magnitude) {
  if (negative) out += '-';
  Int256::write_magnitude(Int256(magnitude).limbs(), out);
}

template <class F>
void canon_write_float(std::string& out, F value) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  VORTHAL_CHECK(written.ec == std::errc(), "the shortest text of a float fits 64 bytes");
  out.append(buffer, written.ptr);
}

void canon_write_uuid(std::string& out, UInt128 value) {
  constexpr char DIGITS[] = "0123456789abcdef";
  for (int nibble = 31; nibble >= 0; --nibble) {
    out += DIGITS[static_cast<unsigned>(value >> (4 * nibble)) & 0x0F];
    if (nibble == 24 || nibble == 20 || nibble == 16 || nibble == 12) out += '-';
  }
}

// A "string" of the value's text, or none for the kinds without a text here.
Result<CanonCoerced> canon_value_text(const Scalar& value) {
  const ScalarTag tag = value.tag();
  std::string text;
  if (tag == ScalarTag::Side) {
    // Side names are static texts.
    return CanonCoerced(Scalar::string(SmallString::from_static(*value.as_str())));
  } else if (is_code_tag(tag)) {
    return CanonCoerced(Scalar::string(value.small_text()));
  } else if (is_byte_tag(tag)) {
    VORTHAL_TRY(Charset(Charset::Utf8).decode_into(value.small_bytes().as_bytes(), text));
  } else if (tag == ScalarTag::Boolean) {
    return CanonCoerced(
        Scalar::string(SmallString::from_static(value.boolean_value() ? "true" : "false")));
  } else if (is_integer_tag(tag)) {
    canon_write_magnitude(text, value.integer_is_negative(), value.integer_magnitude());
  } else if (tag == ScalarTag::F16) {
    canon_write_float(text, f16_to_f32(value.f16_bits_value()));
  } else if (tag == ScalarTag::F32) {
    canon_write_float(text, value.f32_value());
  } else if (tag == ScalarTag::F64) {
    canon_write_float(text, value.f64_value());
  } else if (is_decimal_tag(tag)) {
    Decimal::write_text(text, value.decimal_coefficient(), value.decimal_scale());
  } else if (tag == ScalarTag::Uuid) {
    canon_write_uuid(text, value.uuid_value());
  } else {
    return CanonCoerced();
  }
  return CanonCoerced(Scalar::string(SmallString(text)));
}

// ---------------------------------------------------------------------------
// Coercion: reading a string in the datatype's family

Result<Scalar> canon_parse_boolean(std::string_view text) {
  const auto is = [&](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      char c = text[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (is("true")) return Scalar::boolean(true);
  if (is("false")) return Scalar::boolean(false);
  return Error::parse("boolean", 0, expected_got("true or false", quoted(text)));
}

Result<Scalar> canon_parse_integer(DataTypeTag tag, std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    at = 1;
  }
  if (at == text.size()) return Error::parse("integer", at, "expected base-10 digits");
  constexpr UInt128 LIMIT = ~static_cast<UInt128>(0);
  UInt128 magnitude = 0;
  bool overflow = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return Error::parse("integer", at, "expected base-10 digits");
    const auto digit = static_cast<unsigned>(c - '0');
    if (magnitude > (LIMIT - digit) / 10) overflow = true;
    if (!overflow) magnitude = magnitude * 10 + digit;
  }
  if (overflow) return canon_refusal("integer does not fit declared width");
  return canon_integer_at_width(tag, negative && magnitude != 0, magnitude);
}

Result<Scalar> canon_parse_float(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits[0] == '+' && digits.size() > 1 && digits[1] != '-') {
    digits.remove_prefix(1);
  }
  double value = 0;
  const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (read.ec == std::errc::result_out_of_range) {
    return Error::parse("float", 0, expected_got("a number within the float64 range", quoted(text)));
  }
  if (read.ec != std::errc() || read.ptr != digits.data() + digits.size()) {
    const std::uint64_t position =
        read.ec == std::errc() ? static_cast<std::uint64_t>(read.ptr - text.data()) : 0;
    return Error::parse("float", position, "expected a decimal floating-point number");
  }
  return Scalar::f64(value);
}

Result<Scalar> canon_parse_decimal(const DataType& type, std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(DecimalTextValue read, parse_decimal_coefficient(type, text));
  if (read.is_decimal256) return Scalar::d256(read.coefficient, read.scale);
  return Scalar::d128(*read.coefficient.to_i128(), read.scale);
}

// Whether the text spells a base-10 integer: an optional sign, then digits.
bool canon_is_integer_text(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), is_ascii_digit);
}

// A temporal value of the datatype's family read from its text, at the
// text's own resolution and zone; the canonical form then restates it in the
// datatype's unit and checks its zone.
Result<Scalar> canon_read_temporal_text(DataTypeTag tag, std::string_view text) {
  switch (tag) {
    case DataTypeTag::Date32:
    case DataTypeTag::Date64: {
      VORTHAL_ASSIGN_OR_RETURN(const std::int32_t days, temporal::parse_date(text));
      return Scalar::temporal(ScalarTag::Date32, days, TimeUnit::Day, ZONE_NAIVE);
    }
    case DataTypeTag::Time32:
    case DataTypeTag::Time64: {
      VORTHAL_ASSIGN_OR_RETURN(const temporal::CountReading clock, temporal::parse_time(text));
      // Below one day, a count in seconds or milliseconds fits 32 bits.
      const bool narrow = clock.unit == TimeUnit::Second || clock.unit == TimeUnit::Millisecond;
      return Scalar::temporal(narrow ? ScalarTag::Time32 : ScalarTag::Time64, clock.count,
                              clock.unit, ZONE_NAIVE);
    }
    case DataTypeTag::DateTime64:
      return read_datetime_text(text);
    case DataTypeTag::Duration32:
    case DataTypeTag::Duration64: {
      VORTHAL_ASSIGN_OR_RETURN(const temporal::CountReading span, temporal::parse_duration(text));
      return Scalar::temporal(ScalarTag::Duration64, span.count, span.unit, ZONE_NAIVE);
    }
    default:
      break;
  }
  VORTHAL_CHECK(false, "a temporal text is read for a temporal datatype");
  return Scalar();
}

// The family's reading of the text; a text the reader refuses that spells an
// integer is a count in the declared unit, as an integer value is.
Result<Scalar> canon_parse_temporal(DataTypeTag tag, std::string_view text) {
  Result<Scalar> read = canon_read_temporal_text(tag, text);
  if (read.ok() || !canon_is_integer_text(text)) return read;
  return canon_parse_integer(DataTypeTag::Int64, text);
}

Result<CanonCoerced> canon_parse_in_family(const DataType& type, std::string_view text) {
  Result<Scalar> parsed = Scalar();
  switch (type.tag()) {
    case DataTypeTag::Boolean:
      parsed = canon_parse_boolean(text);
      break;
    case DataTypeTag::Int8:
    case DataTypeTag::Int16:
    case DataTypeTag::Int32:
    case DataTypeTag::Int64:
    case DataTypeTag::UInt8:
    case DataTypeTag::UInt16:
    case DataTypeTag::UInt32:
    case DataTypeTag::UInt64:
      parsed = canon_parse_integer(type.tag(), text);
      break;
    case DataTypeTag::Float16:
    case DataTypeTag::Float32:
    case DataTypeTag::Float64:
      parsed = canon_parse_float(text);
      break;
    case DataTypeTag::Decimal32:
    case DataTypeTag::Decimal64:
    case DataTypeTag::Decimal128:
    case DataTypeTag::Decimal256:
      parsed = canon_parse_decimal(type, text);
      break;
    case DataTypeTag::Date32:
    case DataTypeTag::Date64:
    case DataTypeTag::Time32:
    case DataTypeTag::Time64:
    case DataTypeTag::DateTime64:
    case DataTypeTag::Duration32:
    case DataTypeTag::Duration64:
      parsed = canon_parse_temporal(type.tag(), text);
      break;
    default:
      // Every other datatype (intervals included) takes a text as it is.
      return CanonCoerced();
  }
  VORTHAL_ASSIGN_OR_RETURN(Scalar value, std::move(parsed));
  return CanonCoerced(std::move(value));
}

// A record's fields as the entries of a "map": each name as a "string" key.
// The names are unique, so the keys are.
Result<Scalar> canon_record_mapping(const Scalar& record) {
  const RecordFields& fields = record.record_fields();
  MappingEntries entries;
  entries.reserve(fields.size());
  for (const RecordField& field : fields) {
    entries.emplace_back(Scalar::string(field.first), field.second);
  }
  return Scalar::mapping_from_entries(std::move(entries));
}

// Whether a variant value is decoded before the datatype's rule: not for a
// variant datatype, nor for the datatypes that hand the value to a declared
// datatype of their own (which may be a variant): dictionaries, run-end
// encoded values and unions.
bool canon_decodes_variant(DataTypeTag tag) {
  return tag != DataTypeTag::Variant && tag != DataTypeTag::Dictionary &&
         tag != DataTypeTag::RunEndEncoded && tag != DataTypeTag::Union;
}

// The conversions of a value that is no variant (or a decoded one).
Result<CanonCoerced> canon_coerce_content(const DataType& type, const Scalar& value) {
  if (value.id() == type.id()) return CanonCoerced();
  const ScalarTag tag = value.tag();
  if (type.is_string()) {
    if (is_string_tag(tag)) return CanonCoerced();
    return canon_value_text(value);
  }
  if (type.is_byte_layout()) {
    if (is_byte_tag(tag)) return CanonCoerced();
    if (std::optional<SmallBytes> bytes = value.payload_bytes()) {
      return CanonCoerced(Scalar::byte_string(ScalarTag::Bytes, std::move(*bytes)));
    }
    return CanonCoerced();
  }
  if (tag == ScalarTag::Struct &&
      (type.tag() == DataTypeTag::Map || type.tag() == DataTypeTag::SortedMap)) {
    VORTHAL_ASSIGN_OR_RETURN(Scalar mapping, canon_record_mapping(value));
    return CanonCoerced(std::move(mapping));
  }
  if (!is_string_tag(tag)) return CanonCoerced();
  return canon_parse_in_family(type, value.small_text().view());
}

}  // namespace

// ---------------------------------------------------------------------------

Result<std::optional<Scalar>> coerce_to_declared(const DataType& type, const Scalar& value) {
  if (value.tag() != ScalarTag::Variant || !canon_decodes_variant(type.tag())) {
    return canon_coerce_content(type, value);
  }
  // The content of a variant goes through the other conversions in turn.
  VORTHAL_ASSIGN_OR_RETURN(Scalar content, value.variant_value().decode());
  VORTHAL_ASSIGN_OR_RETURN(CanonCoerced converted, canon_coerce_content(type, content));
  if (converted) return converted;
  return CanonCoerced(std::move(content));
}

Result<CanonicalScalar> canonicalize_scalar(const DataType& type, const Scalar& value) {
  // A dictionary is canonical in its value datatype: the loop restarts there.
  const DataType* declared = &type;
  while (true) {
    VORTHAL_ASSIGN_OR_RETURN(CanonCoerced coerced, coerce_to_declared(*declared, value));
    if (coerced) {
      VORTHAL_ASSIGN_OR_RETURN(CanonicalScalar canonical, canonicalize_scalar(*declared, *coerced));
      canonical.changed = true;
      return canonical;
    }
    switch (declared->tag()) {
      case DataTypeTag::Null:
      case DataTypeTag::Boolean:
        return CanonicalScalar{value, false};
      case DataTypeTag::Int8:
      case DataTypeTag::Int16:
      case DataTypeTag::Int32:
      case DataTypeTag::Int64:
      case DataTypeTag::UInt8:
      case DataTypeTag::UInt16:
      case DataTypeTag::UInt32:
      case DataTypeTag::UInt64:
        return canon_integer(*declared, value);
      case DataTypeTag::Float16:
      case DataTypeTag::Float32:
      case DataTypeTag::Float64:
        return canon_float(*declared, value);
      case DataTypeTag::Decimal32:
      case DataTypeTag::Decimal64:
      case DataTypeTag::Decimal128:
      case DataTypeTag::Decimal256:
        return canon_decimal(*declared, value);
      case DataTypeTag::Utf8String:
      case DataTypeTag::LargeUtf8String:
      case DataTypeTag::Utf8StringView:
      case DataTypeTag::LargeUtf8StringView:
      case DataTypeTag::FixedUtf8String:
      case DataTypeTag::SizedUtf8String:
      case DataTypeTag::AsciiString:
      case DataTypeTag::LargeAsciiString:
      case DataTypeTag::AsciiStringView:
      case DataTypeTag::LargeAsciiStringView:
      case DataTypeTag::FixedAsciiString:
      case DataTypeTag::SizedAsciiString:
      case DataTypeTag::Cp1252String:
      case DataTypeTag::LargeCp1252String:
      case DataTypeTag::Cp1252StringView:
      case DataTypeTag::LargeCp1252StringView:
      case DataTypeTag::FixedCp1252String:
      case DataTypeTag::SizedCp1252String:
        return canon_string(*declared, value);
      case DataTypeTag::Binary:
      case DataTypeTag::LargeBinary:
      case DataTypeTag::BinaryView:
      case DataTypeTag::LargeBinaryView:
      case DataTypeTag::FixedBinary:
      case DataTypeTag::SizedBinary:
        return canon_bytes(*declared, value);
      case DataTypeTag::Dictionary:
        declared = &declared->dictionary_value();
        continue;
      case DataTypeTag::DateTime64:
      case DataTypeTag::Date32:
      case DataTypeTag::Date64:
      case DataTypeTag::Time32:
      case DataTypeTag::Time64:
      case DataTypeTag::Duration32:
      case DataTypeTag::Duration64:
      case DataTypeTag::Interval:
        return canonicalize_temporal(*declared, value);
      case DataTypeTag::Country:
      case DataTypeTag::Ccy:
      case DataTypeTag::MicCode:
      case DataTypeTag::CfiCode:
      case DataTypeTag::IsinCode:
      case DataTypeTag::Side:
      case DataTypeTag::State:
      case DataTypeTag::TimeInForce:
      case DataTypeTag::CusipCode:
      case DataTypeTag::SedolCode:
      case DataTypeTag::BloombergCode:
      case DataTypeTag::FIGICode:
      case DataTypeTag::Unit:
      case DataTypeTag::Uuid:
      case DataTypeTag::Version:
      case DataTypeTag::Url:
      case DataTypeTag::Urn:
      case DataTypeTag::Timezone:
      case DataTypeTag::MimeType:
      case DataTypeTag::MediaType:
      case DataTypeTag::Geometry:
      case DataTypeTag::Geography:
      case DataTypeTag::Variant:
        return canonicalize_identity(*declared, value);
      case DataTypeTag::Serie:
      case DataTypeTag::SerieView:
      case DataTypeTag::FixedSizeSerie:
      case DataTypeTag::LargeSerie:
      case DataTypeTag::LargeSerieView:
        return canonicalize_serie_value(*declared, value);
      case DataTypeTag::Struct:
        return canonicalize_struct_value(declared->children(), value);
      case DataTypeTag::Union:
        return canonicalize_union_value(declared->members(), value);
      case DataTypeTag::Map:
      case DataTypeTag::SortedMap: {
        VORTHAL_ASSIGN_OR_RETURN(
            CanonicalScalar canonical,
            canonicalize_map_value(declared->tag() == DataTypeTag::SortedMap, declared->entries(),
                                   value));
        retag_collection(declared->tag(), value.tag(), canonical);
        return canonical;
      }
      case DataTypeTag::RunEndEncoded:
        // A run-end value is canonical in its values field.
        return canonicalize_field_value(declared->run_values(), value);
    }
    VORTHAL_CHECK(false, "the canonical form treats every datatype variant");
  }
}

void retag_collection(DataTypeTag declared, ScalarTag input, CanonicalScalar& canonical) {
  Scalar& value = canonical.value;
  if (is_sequence_tag(value.tag())) {
    std::optional<ScalarTag> tag;
    switch (declared) {
      case DataTypeTag::Serie: tag = ScalarTag::Serie; break;
      case DataTypeTag::SerieView: tag = ScalarTag::SerieView; break;
      case DataTypeTag::FixedSizeSerie: tag = ScalarTag::FixedSizeSerie; break;
      case DataTypeTag::LargeSerie: tag = ScalarTag::LargeSerie; break;
      case DataTypeTag::LargeSerieView: tag = ScalarTag::LargeSerieView; break;
      default: break;
    }
    if (tag && *tag != value.tag()) value = Scalar::sequence(*tag, value.serie());
  } else if (is_mapping_tag(value.tag())) {
    const ScalarTag tag = declared == DataTypeTag::SortedMap ? ScalarTag::SortedMap : ScalarTag::Map;
    if (tag != value.tag()) value = Scalar::mapping(tag, value.shared_mapping_entries());
  }
  if (value.tag() != input) canonical.changed = true;
}

std::optional<Int256> decimal_for_scale(const Scalar& value, std::int8_t scale) {
  if (is_integer_tag(value.tag())) {
    const std::optional<Int128> integer = value.to_i128();
    if (!integer) return std::nullopt;
    return Int256::rescale(Int256(*integer), 0, scale);
  }
  if (is_decimal_tag(value.tag())) {
    return Int256::rescale(value.decimal_coefficient(), value.decimal_scale(), scale);
  }
  return std::nullopt;
}

bool decimal_eq(const Scalar& a, const Scalar& b) {
  return is_decimal_tag(a.tag()) && a.tag() == b.tag() && a.decimal_scale() == b.decimal_scale() &&
         a.decimal_coefficient() == b.decimal_coefficient();
}

Result<std::string_view> check_leaf_text(StringLayout layout, std::uint32_t width,
                                         std::string_view text) {
  if (layout.is_bounded() && width == 0) {
    return Error::invalid_data_type("string", "expected a width of at least one byte, got 0");
  }
  if (layout.shape() == LayoutShape::Fixed) {
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  }
  if (layout.charset() == Charset::UsAscii) {
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
      return canon_refusal(expected_got("US-ASCII text", "a NUL byte at " + std::to_string(nul)));
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<std::uint8_t>(text[i]);
      if (byte > 0x7F) {
        return canon_refusal(expected_got(
            "US-ASCII text", "a non-ASCII byte 0x" + canon_hex_byte(byte) + " at " + std::to_string(i)));
      }
    }
  }
  if (layout.is_bounded()) VORTHAL_TRY(canon_check_text_length(layout, width, text));
  return text;
}

}  // namespace vorthal
