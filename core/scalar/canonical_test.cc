#include "core/scalar/canonical.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/decimal/int256.h"
#include "core/error.h"
#include "core/scalar/record_value.h"
#include "core/scalar/scalar.h"
#include "core/scalar/serie.h"
#include "core/variant/variant.h"

namespace vorthal::scalar_canonical_test {
namespace {

constexpr UInt128 TWO_POW_127 = static_cast<UInt128>(1) << 127;

DataType plain(DataTypeTag tag) { return DataType(tag); }

DataType decimal(DataTypeTag tag, std::uint8_t precision, std::int8_t scale) {
  return DataType::decimal(tag, precision, scale).value();
}

DataType bounded(DataTypeTag tag, std::uint32_t width) { return DataType::bounded(tag, width); }

Scalar text(ScalarTag tag, std::string_view value, std::uint32_t width = 0) {
  return Scalar::text(tag, SmallString(value), width);
}

Scalar bytes(ScalarTag tag, std::string_view value, std::uint32_t width = 0) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(value.data());
  return Scalar::byte_string(tag, SmallBytes::copy_of({data, value.size()}), width);
}

// Whether two scalars hold the same kind and the same content, compared
// field by field (independently of the order of values).
::testing::AssertionResult same_scalar(const Scalar& actual, const Scalar& expected) {
  if (actual.tag() != expected.tag()) {
    return ::testing::AssertionFailure()
           << "kind " << actual.kind_name() << ", expected " << expected.kind_name();
  }
  const ScalarTag tag = actual.tag();
  bool same = true;
  if (tag == ScalarTag::Null) {
    same = true;
  } else if (tag == ScalarTag::Boolean) {
    same = actual.boolean_value() == expected.boolean_value();
  } else if (is_integer_tag(tag)) {
    same = actual.integer_is_negative() == expected.integer_is_negative() &&
           actual.integer_magnitude() == expected.integer_magnitude();
  } else if (is_float_tag(tag)) {
    same = *actual.as_f64() == *expected.as_f64();
  } else if (is_decimal_tag(tag)) {
    same = actual.decimal_coefficient() == expected.decimal_coefficient() &&
           actual.decimal_scale() == expected.decimal_scale();
    if (!same) {
      return ::testing::AssertionFailure()
             << "decimal " << actual.decimal_coefficient().to_string() << " at scale "
             << static_cast<int>(actual.decimal_scale());
    }
  } else if (is_string_tag(tag)) {
    same = actual.small_text().view() == expected.small_text().view() &&
           actual.declared_width() == expected.declared_width();
    if (!same) {
      return ::testing::AssertionFailure() << "text \"" << actual.small_text().view()
                                           << "\" of width " << actual.declared_width();
    }
  } else if (is_byte_tag(tag)) {
    const auto a = actual.small_bytes().as_bytes();
    const auto b = expected.small_bytes().as_bytes();
    same = std::vector<std::uint8_t>(a.begin(), a.end()) ==
               std::vector<std::uint8_t>(b.begin(), b.end()) &&
           actual.declared_width() == expected.declared_width();
  } else if (is_sequence_tag(tag)) {
    same = actual.serie().len() == expected.serie().len();
  } else if (is_mapping_tag(tag)) {
    same = &actual.mapping_entries() == &expected.mapping_entries();
  } else {
    return ::testing::AssertionFailure() << "no comparison for " << actual.kind_name();
  }
  if (!same) return ::testing::AssertionFailure() << "another " << actual.kind_name();
  return ::testing::AssertionSuccess();
}

// One case: a datatype, a value, and either the canonical value with its
// changed flag or the message of the refusal.
struct CanonCase {
  std::string_view name;
  DataType type;
  Scalar value;
  std::optional<Scalar> canonical;
  bool changed = false;
  std::string_view message = {};
};

CanonCase accepts(std::string_view name, DataType type, Scalar value, Scalar canonical,
                  bool changed) {
  return {name, std::move(type), std::move(value), std::move(canonical), changed, {}};
}

CanonCase refuses(std::string_view name, DataType type, Scalar value, std::string_view message) {
  return {name, std::move(type), std::move(value), std::nullopt, false, message};
}

void run_cases(const std::vector<CanonCase>& cases) {
  for (const CanonCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<CanonicalScalar> result = canonicalize_scalar(c.type, c.value);
    if (c.canonical) {
      ASSERT_TRUE(result.ok()) << result.error().message();
      EXPECT_TRUE(same_scalar(result->value, *c.canonical));
      EXPECT_EQ(result->changed, c.changed);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().message(), c.message);
    }
  }
}

TEST(CanonicalScalarTest, IntegersAreRestatedAtTheDeclaredWidth) {
  run_cases({
      accepts("u64 127 as int8", plain(DataTypeTag::Int8), Scalar::u64(127), Scalar::i8(127), true),
      accepts("i8 kept", plain(DataTypeTag::Int8), Scalar::i8(-128), Scalar::i8(-128), false),
      accepts("i128 minimum of int64", plain(DataTypeTag::Int64),
              Scalar::i128(std::numeric_limits<std::int64_t>::min()),
              Scalar::i64(std::numeric_limits<std::int64_t>::min()), true),
      accepts("u128 maximum of uint64", plain(DataTypeTag::UInt64),
              Scalar::u128(std::numeric_limits<std::uint64_t>::max()),
              Scalar::u64(std::numeric_limits<std::uint64_t>::max()), true),
      accepts("i64 255 as uint8", plain(DataTypeTag::UInt8), Scalar::i64(255), Scalar::u8(255),
              true),
      refuses("u64 128 as int8", plain(DataTypeTag::Int8), Scalar::u64(128),
              "invalid record value at $: integer does not fit declared width"),
      refuses("i16 -129 as int8", plain(DataTypeTag::Int8), Scalar::i16(-129),
              "invalid record value at $: integer does not fit declared width"),
      refuses("u128 2^64 as uint64", plain(DataTypeTag::UInt64),
              Scalar::u128(static_cast<UInt128>(1) << 64),
              "invalid record value at $: integer does not fit declared width"),
      refuses("u128 2^127 as int32", plain(DataTypeTag::Int32), Scalar::u128(TWO_POW_127),
              "invalid record value at $: validated signed value could not be canonicalized "
              "from u128"),
      refuses("f64 as int32", plain(DataTypeTag::Int32), Scalar::f64(1.0),
              "invalid record value at $: validated signed value could not be canonicalized "
              "from f64"),
      refuses("-1 as uint16", plain(DataTypeTag::UInt16), Scalar::i8(-1),
              "invalid record value at $: validated unsigned value could not be canonicalized"),
      refuses("null as uint16", plain(DataTypeTag::UInt16), Scalar::null(),
              "invalid record value at $: validated unsigned value could not be canonicalized"),
  });
}

TEST(CanonicalScalarTest, DecimalsAreRestatedExactlyAtTheDeclaredScaleAndWidth) {
  const Int256 huge = Int256::MAX;
  run_cases({
      accepts("integer 5 at scale 2", decimal(DataTypeTag::Decimal32, 9, 2), Scalar::i32(5),
              Scalar::d32(500, 2), true),
      accepts("kept", decimal(DataTypeTag::Decimal64, 18, 2), Scalar::d64(150, 2),
              Scalar::d64(150, 2), false),
      accepts("same value, another width", decimal(DataTypeTag::Decimal64, 18, 2),
              Scalar::d128(150, 2), Scalar::d64(150, 2), true),
      accepts("same width, another scale", decimal(DataTypeTag::Decimal64, 18, 2),
              Scalar::d64(15, 1), Scalar::d64(150, 2), true),
      accepts("negative scale", decimal(DataTypeTag::Decimal128, 38, -2), Scalar::i64(1500),
              Scalar::d128(15, -2), true),
      accepts("d32 to d256", decimal(DataTypeTag::Decimal256, 76, 4), Scalar::d32(-7, 0),
              Scalar::d256(Int256(-70000), 4), true),
      refuses("a remainder at scale 2", decimal(DataTypeTag::Decimal32, 9, 2),
              Scalar::d64(1234, 3),
              "invalid record value at $: expected a d32 representable at scale 2"),
      refuses("beyond 32 bits", decimal(DataTypeTag::Decimal32, 9, 2), Scalar::i64(30000000),
              "invalid record value at $: decimal32 coefficient does not fit signed 32 bits"),
      refuses("beyond 64 bits", decimal(DataTypeTag::Decimal64, 18, 2),
              Scalar::i64(std::numeric_limits<std::int64_t>::max()),
              "invalid record value at $: decimal64 coefficient does not fit signed 64 bits"),
      refuses("beyond 128 bits as d64", decimal(DataTypeTag::Decimal64, 18, 2),
              Scalar::d256(huge, 2),
              "invalid record value at $: expected a d64 representable at scale 2"),
      refuses("a remainder at scale -2", decimal(DataTypeTag::Decimal128, 38, -2),
              Scalar::i64(1501),
              "invalid record value at $: expected a d128 representable at scale -2"),
      refuses("beyond 128 bits as d128", decimal(DataTypeTag::Decimal128, 38, 0),
              Scalar::d256(huge, 0),
              "invalid record value at $: expected a d128 representable at scale 0"),
      refuses("a float", decimal(DataTypeTag::Decimal64, 18, 2), Scalar::f64(1.5),
              "invalid record value at $: expected a d64 representable at scale 2"),
      refuses("u128 of 2^127", decimal(DataTypeTag::Decimal256, 76, 0), Scalar::u128(TWO_POW_127),
              "invalid record value at $: expected a d256 representable at scale 0"),
      refuses("256-bit overflow", decimal(DataTypeTag::Decimal256, 76, 76), Scalar::i8(10),
              "invalid record value at $: expected a d256 representable at scale 76"),
  });
}

TEST(CanonicalScalarTest, StringsTakeTheDeclaredLayout) {
  run_cases({
      accepts("utf8 kept", plain(DataTypeTag::Utf8String), text(ScalarTag::String, "abc"),
              text(ScalarTag::String, "abc"), false),
      accepts("utf8 as large_utf8", plain(DataTypeTag::LargeUtf8String),
              text(ScalarTag::String, "abc"), text(ScalarTag::LargeUtf8, "abc"), true),
      accepts("sized_utf8 of one two-byte character", bounded(DataTypeTag::SizedUtf8String, 3),
              text(ScalarTag::SizedUtf8, "\xC3\xA9", 3), text(ScalarTag::SizedUtf8, "\xC3\xA9", 3),
              false),
      accepts("sized_utf8 of another width", bounded(DataTypeTag::SizedUtf8String, 3),
              text(ScalarTag::SizedUtf8, "ab", 4), text(ScalarTag::SizedUtf8, "ab", 3), true),
      accepts("fixed padding dropped", bounded(DataTypeTag::FixedAsciiString, 4),
              text(ScalarTag::FixedAscii, std::string_view("ab\0\0", 4), 4),
              text(ScalarTag::FixedAscii, "ab", 4), true),
      accepts("fixed kept", bounded(DataTypeTag::FixedAsciiString, 4),
              text(ScalarTag::FixedAscii, "abcd", 4), text(ScalarTag::FixedAscii, "abcd", 4),
              false),
      accepts("shorter fixed text", bounded(DataTypeTag::FixedUtf8String, 2),
              text(ScalarTag::String, "a"), text(ScalarTag::FixedUtf8, "a", 2), true),
      accepts("windows-1252 counts characters", bounded(DataTypeTag::SizedCp1252String, 2),
              text(ScalarTag::String, "\xC3\xA9\xC3\xA9"),
              text(ScalarTag::SizedCp1252, "\xC3\xA9\xC3\xA9", 2), true),
      refuses("sized_utf8 kept value too long", bounded(DataTypeTag::SizedUtf8String, 3),
              text(ScalarTag::SizedUtf8, "\xC3\xA9\xC3\xA9", 3),
              "invalid record value at $: expected at most 3 bytes of utf-8, got 4"),
      refuses("fixed text too long", bounded(DataTypeTag::FixedUtf8String, 2),
              text(ScalarTag::String, "abc"),
              "invalid record value at $: expected at most 2 bytes of utf-8, got 3"),
      refuses("sized_cp1252 too long", bounded(DataTypeTag::SizedCp1252String, 2),
              text(ScalarTag::String, "\xC3\xA9\xC3\xA9\xC3\xA9"),
              "invalid record value at $: expected at most 2 bytes of windows-1252, got 3"),
      refuses("sized_ascii too long", bounded(DataTypeTag::SizedAsciiString, 2),
              text(ScalarTag::String, "abc"),
              "invalid record value at $: expected at most 2 bytes of us-ascii, got 3"),
      refuses("NUL before a non-ASCII byte", plain(DataTypeTag::AsciiString),
              text(ScalarTag::String, std::string_view("\xC3\xA9x\0", 4)),
              "invalid record value at $: expected US-ASCII text, got a NUL byte at 3"),
      refuses("non-ASCII byte", plain(DataTypeTag::LargeAsciiString),
              text(ScalarTag::String, "a\xC3\xA9"),
              "invalid record value at $: expected US-ASCII text, got a non-ASCII byte 0xC3 at 1"),
      refuses("null", plain(DataTypeTag::Utf8String), Scalar::null(),
              "invalid record value at $: validated utf8 value could not be canonicalized"),
      refuses("a sequence", bounded(DataTypeTag::FixedAsciiString, 3),
              Scalar::sequence_from_rows({}),
              "invalid record value at $: validated fixed_ascii value could not be canonicalized"),
  });
}

TEST(CanonicalScalarTest, ByteStringsTakeTheDeclaredLayout) {
  const std::string long_bytes(40, 'x');
  run_cases({
      accepts("binary kept", plain(DataTypeTag::Binary), bytes(ScalarTag::Bytes, "ab"),
              bytes(ScalarTag::Bytes, "ab"), false),
      accepts("large_binary as binary", plain(DataTypeTag::Binary),
              bytes(ScalarTag::LargeBinary, long_bytes), bytes(ScalarTag::Bytes, long_bytes),
              true),
      accepts("fixed kept", bounded(DataTypeTag::FixedBinary, 4),
              bytes(ScalarTag::FixedBinary, "abcd", 4), bytes(ScalarTag::FixedBinary, "abcd", 4),
              false),
      accepts("binary as fixed", bounded(DataTypeTag::FixedBinary, 4),
              bytes(ScalarTag::Bytes, "abcd"), bytes(ScalarTag::FixedBinary, "abcd", 4), true),
      accepts("sized of another width", bounded(DataTypeTag::SizedBinary, 2),
              bytes(ScalarTag::SizedBinary, "ab", 3), bytes(ScalarTag::SizedBinary, "ab", 2), true),
      refuses("three bytes for four", bounded(DataTypeTag::FixedBinary, 4),
              bytes(ScalarTag::Bytes, "abc"),
              "invalid record value at $: expected exactly 4 bytes, got 3 bytes"),
      refuses("a kept layout is checked too", bounded(DataTypeTag::FixedBinary, 4),
              bytes(ScalarTag::FixedBinary, "abc", 4),
              "invalid record value at $: expected exactly 4 bytes, got 3 bytes"),
      refuses("sized too long", bounded(DataTypeTag::SizedBinary, 2),
              bytes(ScalarTag::Bytes, "abc"),
              "invalid record value at $: expected at most 2 bytes, got 3 bytes"),
      refuses("null", plain(DataTypeTag::LargeBinary), Scalar::null(),
              "invalid record value at $: validated large_binary value could not be "
              "canonicalized"),
  });
}

TEST(CanonicalScalarTest, NullsBooleansFloatsAndDictionaries) {
  const DataType utf8_dictionary =
      DataType::dictionary(plain(DataTypeTag::Int32), plain(DataTypeTag::Utf8String)).value();
  const DataType int16_dictionary =
      DataType::dictionary(plain(DataTypeTag::Int8), plain(DataTypeTag::Int16)).value();
  run_cases({
      accepts("null", plain(DataTypeTag::Null), Scalar::null(), Scalar::null(), false),
      accepts("boolean", plain(DataTypeTag::Boolean), Scalar::boolean(true),
              Scalar::boolean(true), false),
      accepts("f64 kept", plain(DataTypeTag::Float64), Scalar::f64(0.1), Scalar::f64(0.1), false),
      accepts("f32 widened", plain(DataTypeTag::Float64), Scalar::f32(1.5f), Scalar::f64(1.5),
              true),
      accepts("f64 narrowed to float32", plain(DataTypeTag::Float32), Scalar::f64(0.1),
              Scalar::f32(0.1f), true),
      accepts("f64 narrowed to float16", plain(DataTypeTag::Float16), Scalar::f64(1.5),
              Scalar::f16_bits(0x3E00), true),
      accepts("text read for float32", plain(DataTypeTag::Float32), text(ScalarTag::String, "0.1"),
              Scalar::f32(0.1f), true),
      refuses("an integer as a float", plain(DataTypeTag::Float32), Scalar::i32(1),
              "invalid record value at $: validated float value could not be canonicalized"),
      accepts("dictionary of utf8", utf8_dictionary, text(ScalarTag::LargeUtf8, "x"),
              text(ScalarTag::String, "x"), true),
      accepts("dictionary value kept", utf8_dictionary, text(ScalarTag::String, "x"),
              text(ScalarTag::String, "x"), false),
      accepts("dictionary coerces in its value type", int16_dictionary,
              text(ScalarTag::String, "-12"), Scalar::i16(-12), true),
      refuses("dictionary refuses in its value type", int16_dictionary, Scalar::i32(40000),
              "invalid record value at $: integer does not fit declared width"),
  });
}

TEST(CanonicalScalarTest, FloatsNarrowToNearestButNeverToAnInfinity) {
  const double infinity = std::numeric_limits<double>::infinity();
  constexpr std::string_view TOO_WIDE =
      "invalid record value at $: float does not fit declared width";
  run_cases({
      accepts("0.1 rounds into float16", plain(DataTypeTag::Float16), Scalar::f64(0.1),
              Scalar::f16_bits(0x2E66), true),
      accepts("largest float16", plain(DataTypeTag::Float16), Scalar::f64(65504.0),
              Scalar::f16_bits(0x7BFF), true),
      accepts("1e-300 rounds to zero in float32", plain(DataTypeTag::Float32), Scalar::f64(1e-300),
              Scalar::f32(0.0f), true),
      accepts("an infinity stays one", plain(DataTypeTag::Float32), Scalar::f64(-infinity),
              Scalar::f32(-std::numeric_limits<float>::infinity()), true),
      refuses("65520 into float16", plain(DataTypeTag::Float16), Scalar::f64(65520.0), TOO_WIDE),
      refuses("f32 1e10 into float16", plain(DataTypeTag::Float16), Scalar::f32(1e10f), TOO_WIDE),
      refuses("1e300 into float32", plain(DataTypeTag::Float32), Scalar::f64(1e300), TOO_WIDE),
      refuses("-1e300 into float32", plain(DataTypeTag::Float32), Scalar::f64(-1e300), TOO_WIDE),
      refuses("a text beyond float16", plain(DataTypeTag::Float16), text(ScalarTag::String, "7e4"),
              TOO_WIDE),
  });
}

TEST(CanonicalScalarTest, TextsAreReadInTheDeclaredFamily) {
  run_cases({
      accepts("signed integer", plain(DataTypeTag::Int32), text(ScalarTag::String, "-42"),
              Scalar::i32(-42), true),
      accepts("plus sign", plain(DataTypeTag::Int8), text(ScalarTag::LargeUtf8, "+7"),
              Scalar::i8(7), true),
      accepts("minus zero", plain(DataTypeTag::UInt8), text(ScalarTag::String, "-0"),
              Scalar::u8(0), true),
      accepts("largest uint64", plain(DataTypeTag::UInt64),
              text(ScalarTag::String, "18446744073709551615"),
              Scalar::u64(std::numeric_limits<std::uint64_t>::max()), true),
      refuses("integer too wide", plain(DataTypeTag::Int8), text(ScalarTag::String, "128"),
              "invalid record value at $: integer does not fit declared width"),
      refuses("integer beyond 128 bits", plain(DataTypeTag::UInt64),
              text(ScalarTag::String, "340282366920938463463374607431768211456"),
              "invalid record value at $: integer does not fit declared width"),
      refuses("integer with a letter", plain(DataTypeTag::Int16), text(ScalarTag::String, "1x"),
              "invalid integer expression at byte 1: expected base-10 digits"),
      refuses("lone sign", plain(DataTypeTag::Int16), text(ScalarTag::String, "-"),
              "invalid integer expression at byte 1: expected base-10 digits"),
      refuses("empty integer", plain(DataTypeTag::Int16), text(ScalarTag::String, ""),
              "invalid integer expression at byte 0: expected base-10 digits"),
      accepts("boolean in any case", plain(DataTypeTag::Boolean), text(ScalarTag::String, "TRUE"),
              Scalar::boolean(true), true),
      refuses("not a boolean", plain(DataTypeTag::Boolean), text(ScalarTag::String, "yes"),
              "invalid boolean expression at byte 0: expected true or false, got \"yes\""),
      accepts("decimal", decimal(DataTypeTag::Decimal64, 18, 2), text(ScalarTag::String, "1.5"),
              Scalar::d64(150, 2), true),
      refuses("decimal with too many digits", decimal(DataTypeTag::Decimal64, 18, 2),
              text(ScalarTag::String, "1.005"),
              "invalid record value at $: decimal has more fractional digits than the field "
              "allows"),
      refuses("decimal beyond the width", decimal(DataTypeTag::Decimal32, 9, 0),
              text(ScalarTag::String, "3000000000"),
              "invalid record value at $: decimal32 coefficient does not fit signed 32 bits"),
      accepts("float", plain(DataTypeTag::Float64), text(ScalarTag::String, "2.5e1"),
              Scalar::f64(25.0), true),
      refuses("not a float", plain(DataTypeTag::Float64), text(ScalarTag::String, "2.5x"),
              "invalid float expression at byte 3: expected a decimal floating-point number"),
      refuses("float out of range", plain(DataTypeTag::Float64), text(ScalarTag::String, "1e999"),
              "invalid float expression at byte 0: expected a number within the float64 range, "
              "got \"1e999\""),
  });
}

TEST(CanonicalScalarTest, ValuesBecomeTextsAndBytes) {
  run_cases({
      accepts("integer", plain(DataTypeTag::Utf8String), Scalar::i64(-12),
              text(ScalarTag::String, "-12"), true),
      accepts("u128", plain(DataTypeTag::LargeUtf8String),
              Scalar::u128(~static_cast<UInt128>(0)),
              text(ScalarTag::LargeUtf8, "340282366920938463463374607431768211455"), true),
      accepts("boolean", plain(DataTypeTag::Utf8String), Scalar::boolean(false),
              text(ScalarTag::String, "false"), true),
      accepts("decimal", plain(DataTypeTag::Utf8String), Scalar::d64(-5, 3),
              text(ScalarTag::String, "-0.005"), true),
      accepts("float", plain(DataTypeTag::Utf8String), Scalar::f64(0.1),
              text(ScalarTag::String, "0.1"), true),
      accepts("uuid", plain(DataTypeTag::Utf8String),
              Scalar::uuid((static_cast<UInt128>(0x0011223344556677ULL) << 64) |
                           0x8899AABBCCDDEEFFULL),
              text(ScalarTag::String, "00112233-4455-6677-8899-aabbccddeeff"), true),
      accepts("code", bounded(DataTypeTag::FixedAsciiString, 2), text(ScalarTag::Country, "US"),
              text(ScalarTag::FixedAscii, "US", 2), true),
      accepts("side", plain(DataTypeTag::Utf8String), Scalar::side(1),
              text(ScalarTag::String, "BUY"), true),
      accepts("UTF-8 bytes", plain(DataTypeTag::Utf8String), bytes(ScalarTag::Bytes, "h\xC3\xA9"),
              text(ScalarTag::String, "h\xC3\xA9"), true),
      refuses("bytes that are not UTF-8", plain(DataTypeTag::Utf8String),
              bytes(ScalarTag::Bytes, "a\xFF"),
              "invalid utf-8 data at byte 1: expected a byte this charset assigns, got 0xff"),
      refuses("no text form here", plain(DataTypeTag::Utf8String), Scalar::null(),
              "invalid record value at $: validated utf8 value could not be canonicalized"),
      accepts("text as bytes", plain(DataTypeTag::LargeBinary), text(ScalarTag::String, "h\xC3\xA9"),
              bytes(ScalarTag::LargeBinary, "h\xC3\xA9"), true),
      accepts("uuid as fixed bytes", bounded(DataTypeTag::FixedBinary, 16),
              Scalar::uuid(0x41), bytes(ScalarTag::FixedBinary, std::string(15, '\0') + "A", 16),
              true),
  });
}

Scalar variant_of(const Scalar& content) {
  return Scalar::variant(VariantValue::from_scalar(content).value());
}

Scalar entries_of(MappingEntries entries, ScalarTag tag = ScalarTag::Map) {
  const Scalar map = Scalar::mapping_from_entries(std::move(entries)).value();
  return Scalar::mapping(tag, map.shared_mapping_entries());
}

Scalar temporal_of(ScalarTag tag, std::int64_t count, TimeUnit unit,
                   std::uint32_t zone = ZONE_NAIVE) {
  return Scalar::temporal(tag, count, unit, zone);
}

// Variants are decoded, records become mappings and texts are read as
// temporals before the canonical form; both entry points agree on the result.
TEST(CanonicalScalarTest, ValuesAreConvertedBeforeTheirCanonicalForm) {
  const DataType int64 = plain(DataTypeTag::Int64);
  const DataType text_map = DataType::map_of(plain(DataTypeTag::Utf8String),
                                             plain(DataTypeTag::Int32), false).value();
  const DataType text_sorted_map = DataType::map_of(plain(DataTypeTag::Utf8String),
                                                    plain(DataTypeTag::Int32), true).value();
  const Scalar record_a1 =
      StructValue::from_pairs({{SmallString("a"), Scalar::i64(1)}}).value();
  const Scalar record_ba =
      StructValue::from_pairs(
          {{SmallString("b"), Scalar::i8(2)}, {SmallString("a"), Scalar::i8(1)}})
          .value();
  const Scalar string_a = Scalar::string(SmallString("a"));
  const Scalar string_b = Scalar::string(SmallString("b"));
  // 2020-01-02 is day 18263; 03:04:05 is second 11045 of the day.
  constexpr std::int64_t DAY = 18263;
  constexpr std::int64_t STAMP = DAY * 86400 + 11045;
  const struct {
    std::string_view name;
    DataType type;
    Scalar value;
    std::optional<Scalar> canonical;
    std::string_view message;
  } cases[] = {
      {"variant of 5 as int64", int64, variant_of(Scalar::i64(5)), Scalar::i64(5), {}},
      {"variant of 5 as int8", plain(DataTypeTag::Int8), variant_of(Scalar::i64(5)), Scalar::i8(5),
       {}},
      {"variant of a text as int16", plain(DataTypeTag::Int16),
       variant_of(Scalar::string(SmallString("-12"))), Scalar::i16(-12), {}},
      {"variant of a text as utf8", plain(DataTypeTag::Utf8String), variant_of(string_a), string_a,
       {}},
      {"variant of an object as a map", text_map, variant_of(record_a1),
       entries_of({{string_a, Scalar::i32(1)}}), {}},
      {"variant beyond the width", plain(DataTypeTag::Int8), variant_of(Scalar::i64(300)),
       std::nullopt, "integer does not fit declared width"},
      {"record as a map", text_map, record_a1, entries_of({{string_a, Scalar::i32(1)}}), {}},
      {"record as a sorted map", text_sorted_map, record_ba,
       entries_of({{string_a, Scalar::i32(1)}, {string_b, Scalar::i32(2)}}, ScalarTag::SortedMap),
       {}},
      {"record field beyond the value width", text_map,
       StructValue::from_pairs({{SmallString("a"), Scalar::i64(1LL << 40)}}).value(), std::nullopt,
       "integer does not fit declared width"},
      {"date32 text", plain(DataTypeTag::Date32), text(ScalarTag::String, "2020-01-02"),
       temporal_of(ScalarTag::Date32, DAY, TimeUnit::Day), {}},
      {"date64 text", plain(DataTypeTag::Date64), text(ScalarTag::LargeUtf8, "2020-01-02"),
       temporal_of(ScalarTag::Date64, DAY * 86'400'000, TimeUnit::Millisecond), {}},
      {"zoned datetime64 text", DataType::datetime64(TimeUnit::Microsecond, ZONE_UTC),
       text(ScalarTag::String, "2020-01-02T03:04:05Z"),
       temporal_of(ScalarTag::DateTime64, STAMP * 1'000'000, TimeUnit::Microsecond, ZONE_UTC), {}},
      {"naive datetime64 text", DataType::datetime64(TimeUnit::Millisecond, ZONE_NAIVE),
       text(ScalarTag::String, "2020-01-02 03:04:05.250"),
       temporal_of(ScalarTag::DateTime64, STAMP * 1000 + 250, TimeUnit::Millisecond), {}},
      {"time64 text", DataType::time64(TimeUnit::Nanosecond), text(ScalarTag::String, "01:02:03"),
       temporal_of(ScalarTag::Time64, 3723'000'000'000, TimeUnit::Nanosecond), {}},
      {"time32 text", DataType::time32(TimeUnit::Millisecond),
       text(ScalarTag::String, "01:02:03.5"),
       temporal_of(ScalarTag::Time32, 3'723'500, TimeUnit::Millisecond), {}},
      {"duration64 count text", DataType::duration64(TimeUnit::Second),
       text(ScalarTag::String, "5"),
       temporal_of(ScalarTag::Duration64, 5, TimeUnit::Second), {}},
      {"duration32 ISO text", DataType::duration32(TimeUnit::Millisecond),
       text(ScalarTag::String, "PT1.5S"),
       temporal_of(ScalarTag::Duration32, 1500, TimeUnit::Millisecond), {}},
      {"variant of a date text", plain(DataTypeTag::Date32),
       variant_of(Scalar::string(SmallString("2020-01-02"))),
       temporal_of(ScalarTag::Date32, DAY, TimeUnit::Day), {}},
      {"naive text for a zoned datetime64", DataType::datetime64(TimeUnit::Microsecond, ZONE_UTC),
       text(ScalarTag::String, "2020-01-02T03:04:05"), std::nullopt,
       "temporal family or timezone does not match the declared datatype"},
      {"a fraction the unit cannot hold", DataType::time32(TimeUnit::Second),
       text(ScalarTag::String, "01:02:03.5"), std::nullopt,
       "temporal count cannot be represented in the declared unit"},
      {"not a date", plain(DataTypeTag::Date32), text(ScalarTag::String, "2020-13-01"),
       std::nullopt, "month must be 01 to 12"},
      {"count beyond 64 bits", DataType::duration64(TimeUnit::Second),
       text(ScalarTag::String, "99999999999999999999"), std::nullopt,
       "integer does not fit declared width"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<CanonicalScalar> canonical = canonicalize_scalar(c.type, c.value);
    const Result<Scalar> value = c.type.canonical_value(c.value);
    if (c.canonical) {
      EXPECT_TRUE(canonical.ok()) << canonical.error().message();
      if (canonical.ok()) {
        EXPECT_EQ(canonical->value.debug_text(), c.canonical->debug_text());
        EXPECT_TRUE(canonical->changed);
      }
      EXPECT_TRUE(value.ok()) << value.error().message();
      if (value.ok()) {
        EXPECT_EQ(value->debug_text(), c.canonical->debug_text());
      }
    } else {
      EXPECT_FALSE(canonical.ok());
      if (!canonical.ok()) {
        EXPECT_NE(canonical.error().message().find(c.message), std::string::npos)
            << canonical.error().message();
      }
      EXPECT_FALSE(value.ok());
    }
  }
}

TEST(CanonicalScalarTest, TemporalAndIdentityFamiliesReachTheirOwnForms) {
  const struct {
    DataType type;
    Scalar value;
    std::string_view kind;
  } cases[] = {
      {plain(DataTypeTag::Date32), Scalar::temporal(ScalarTag::Date32, 1, TimeUnit::Day, ZONE_NAIVE),
       "date32"},
      {DataType::interval(TimeUnit::MonthDayNano),
       Scalar::interval(Interval{1, 2, 3, TimeUnit::MonthDayNano}), "interval"},
      {plain(DataTypeTag::Country), Scalar::string(SmallString("US")), "country"},
      {plain(DataTypeTag::Uuid), Scalar::uuid(0x41), "uuid"},
      {plain(DataTypeTag::Side), Scalar::string(SmallString("BUY")), "side"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.to_string());
    const Result<CanonicalScalar> result = canonicalize_scalar(c.type, c.value);
    ASSERT_TRUE(result.ok()) << result.error().message();
    EXPECT_EQ(result.value().value.kind_name(), c.kind);
  }
  // A value of the wrong family is refused by the family's own check.
  const Result<CanonicalScalar> refused =
      canonicalize_scalar(plain(DataTypeTag::Date32), Scalar::boolean(true));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind(), ErrorKind::InvalidRecord);
}

TEST(CanonicalScalarTest, RetagCollectionFollowsTheDeclaredLayout) {
  const Scalar serie = Scalar::sequence_from_rows({Scalar::i64(1)});
  const Scalar map = Scalar::mapping(ScalarTag::Map, std::make_shared<const MappingEntries>());
  const struct {
    std::string_view name;
    DataTypeTag declared;
    ScalarTag input;
    Scalar canonical;
    bool changed_before;
    ScalarTag tag;
    bool changed;
  } cases[] = {
      {"serie kept", DataTypeTag::Serie, ScalarTag::Serie, serie, false, ScalarTag::Serie, false},
      {"large serie", DataTypeTag::LargeSerie, ScalarTag::Serie, serie, false,
       ScalarTag::LargeSerie, true},
      {"fixed-size serie", DataTypeTag::FixedSizeSerie, ScalarTag::Serie, serie, false,
       ScalarTag::FixedSizeSerie, true},
      {"back to the input kind", DataTypeTag::SerieView, ScalarTag::SerieView, serie, false,
       ScalarTag::SerieView, false},
      {"changed stays changed", DataTypeTag::Serie, ScalarTag::Serie, serie, true,
       ScalarTag::Serie, true},
      {"a sequence under a struct stays", DataTypeTag::Struct, ScalarTag::Struct, serie, false,
       ScalarTag::Serie, true},
      {"sorted map", DataTypeTag::SortedMap, ScalarTag::Map, map, false, ScalarTag::SortedMap,
       true},
      {"map kept", DataTypeTag::Map, ScalarTag::Map, map, false, ScalarTag::Map, false},
      {"other values stay", DataTypeTag::LargeSerie, ScalarTag::I64, Scalar::i64(1), false,
       ScalarTag::I64, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CanonicalScalar canonical{c.canonical, c.changed_before};
    retag_collection(c.declared, c.input, canonical);
    EXPECT_EQ(canonical.value.tag(), c.tag);
    EXPECT_EQ(canonical.changed, c.changed);
    if (is_sequence_tag(c.tag)) {
      EXPECT_EQ(canonical.value.serie().shared_run(), c.canonical.serie().shared_run());
    }
    if (is_mapping_tag(c.tag)) {
      EXPECT_EQ(&canonical.value.mapping_entries(), &c.canonical.mapping_entries());
    }
  }
}

TEST(CanonicalScalarTest, DecimalForScaleAndDecimalEquality) {
  const struct {
    std::string_view name;
    Scalar value;
    std::int8_t scale;
    std::optional<Int256> coefficient;
  } rescaled[] = {
      {"d64 1.230 at scale 2", Scalar::d64(1230, 3), 2, Int256(123)},
      {"d64 1.230 at scale 5", Scalar::d64(1230, 3), 5, Int256(123000)},
      {"a remainder", Scalar::d64(1230, 3), 1, std::nullopt},
      {"integer", Scalar::i8(-3), 2, Int256(-300)},
      {"u128 below 2^127", Scalar::u128(TWO_POW_127 - 1), 0, Int256(TWO_POW_127 - 1)},
      {"u128 of 2^127", Scalar::u128(TWO_POW_127), 0, std::nullopt},
      {"zero lowered far", Scalar::d256(Int256(0), 100), -100, Int256(0)},
      {"overflow", Scalar::i8(1), 77, std::nullopt},
      {"not a number", text(ScalarTag::String, "1"), 0, std::nullopt},
      {"a float", Scalar::f64(1.0), 0, std::nullopt},
  };
  for (const auto& c : rescaled) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decimal_for_scale(c.value, c.scale), c.coefficient);
  }

  EXPECT_TRUE(decimal_eq(Scalar::d64(150, 2), Scalar::d64(150, 2)));
  EXPECT_FALSE(decimal_eq(Scalar::d64(150, 2), Scalar::d64(15, 1)));
  EXPECT_FALSE(decimal_eq(Scalar::d64(150, 2), Scalar::d128(150, 2)));
  EXPECT_FALSE(decimal_eq(Scalar::i64(150), Scalar::i64(150)));
}

}  // namespace
}  // namespace vorthal::scalar_canonical_test
