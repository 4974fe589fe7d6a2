#include "core/variant/variant_encode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/scalar/scalar.h"
#include "core/temporal/timezone.h"
#include "core/variant/variant.h"
#include "core/version/version_value.h"

namespace vorthal::variant_variant_encode_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The value bytes of a scalar against the dictionary of its own keys, or the
// encoder's message.
struct Encoded {
  Bytes bytes;
  std::string message;
};

Encoded encode_value(const Scalar& value) {
  VariantEncoder::KeySet keys;
  Encoded out;
  if (Result<void> gathered = VariantEncoder::gather_keys(value, 0, keys); !gathered.ok()) {
    out.message = gathered.error().message();
    return out;
  }
  const std::vector<std::string> dictionary(keys.begin(), keys.end());
  if (Result<void> written = VariantEncoder::encode(value, dictionary, 0, out.bytes);
      !written.ok()) {
    out.message = written.error().message();
  }
  return out;
}

Bytes le(std::uint64_t value, unsigned width) {
  Bytes out;
  for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A short string's bytes.
Bytes text_bytes(std::string_view text) {
  Bytes out = {static_cast<std::uint8_t>((text.size() << 2) | 1)};
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

Scalar string(std::string_view text) { return Scalar::string(SmallString(text)); }

Scalar temporal(ScalarTag tag, std::int64_t count, TimeUnit unit, std::uint32_t zone = ZONE_NAIVE) {
  return Scalar::temporal(tag, count, unit, zone);
}

Scalar map_of(std::vector<std::pair<Scalar, Scalar>> entries) {
  return Scalar::mapping(ScalarTag::Map, std::make_shared<const MappingEntries>(std::move(entries)));
}

TEST(VariantEncoderTest, PrimitivesTakeTheNearestVariantType) {
  const std::uint32_t new_york = Timezone::from_str("America/New_York").value().code();
  const UInt128 two_pow_63 = static_cast<UInt128>(1) << 63;
  const struct {
    std::string_view name;
    Scalar value;
    Bytes bytes;
  } cases[] = {
      {"null", Scalar::null(), {0x00}},
      {"true", Scalar::boolean(true), {0x04}},
      {"i8", Scalar::i8(-2), {0x0C, 0xFE}},
      {"u8 widened to int16", Scalar::u8(200), {0x10, 0xC8, 0x00}},
      {"u16 widened to int32", Scalar::u16(65535), cat({{0x14}, le(65535, 4)})},
      {"u32 widened to int64", Scalar::u32(4000000000u), cat({{0x18}, le(4000000000u, 8)})},
      {"u64 of 2^63 as decimal16", Scalar::u64(std::uint64_t{1} << 63),
       cat({{0x28, 0x00}, le(std::uint64_t{1} << 63, 8), le(0, 8)})},
      {"i128 -1 as int64", Scalar::i128(-1), cat({{0x18}, le(~std::uint64_t{0}, 8)})},
      {"u128 of 2^63 as decimal16", Scalar::u128(two_pow_63),
       cat({{0x28, 0x00}, le(std::uint64_t{1} << 63, 8), le(0, 8)})},
      {"f64", Scalar::f64(1.0), cat({{0x1C}, le(0x3FF0000000000000ULL, 8)})},
      {"f16 widened to float", Scalar::f16_bits(0x3C00), cat({{0x38}, le(0x3F800000, 4)})},
      {"d64 1234.5", Scalar::d64(12345, 1), cat({{0x24, 0x01}, le(12345, 8)})},
      {"d32 of scale -2", Scalar::d32(1, -2), cat({{0x20, 0x00}, le(100, 4)})},
      {"d32 of ten digits", Scalar::d32(1000000000, 0), cat({{0x24, 0x00}, le(1000000000, 8)})},
      {"d128 of few digits", Scalar::d128(5, 2), cat({{0x28, 0x02}, le(5, 8), le(0, 8)})},
      {"date32", temporal(ScalarTag::Date32, -1, TimeUnit::Day), cat({{0x2C}, le(0xFFFFFFFF, 4)})},
      {"date64 of one day", temporal(ScalarTag::Date64, 86400000, TimeUnit::Millisecond),
       cat({{0x2C}, le(1, 4)})},
      {"time32 in seconds", temporal(ScalarTag::Time32, 2, TimeUnit::Second),
       cat({{0x44}, le(2000000, 8)})},
      {"zoned datetime in seconds", temporal(ScalarTag::DateTime64, 3, TimeUnit::Second, new_york),
       cat({{0x30}, le(3000000, 8)})},
      {"naive datetime in milliseconds",
       temporal(ScalarTag::DateTime64, 3, TimeUnit::Millisecond), cat({{0x34}, le(3000, 8)})},
      {"utc datetime in nanoseconds",
       temporal(ScalarTag::DateTime64, 7, TimeUnit::Nanosecond, ZONE_UTC),
       cat({{0x48}, le(7, 8)})},
      {"naive datetime in nanoseconds", temporal(ScalarTag::DateTime64, 7, TimeUnit::Nanosecond),
       cat({{0x4C}, le(7, 8)})},
      {"duration of 1500 ms", temporal(ScalarTag::Duration64, 1500, TimeUnit::Millisecond),
       cat({{(8 << 2) | 1}, {'P', 'T', '1', '.', '5', '0', '0', 'S'}})},
      {"negative duration in seconds", temporal(ScalarTag::Duration64, -5, TimeUnit::Second),
       cat({{(5 << 2) | 1}, {'-', 'P', 'T', '5', 'S'}})},
      {"most negative duration", temporal(ScalarTag::Duration64,
                                          std::numeric_limits<std::int64_t>::min(), TimeUnit::Second),
       text_bytes("-PT9223372036854775808S")},
      {"duration of one nanosecond", temporal(ScalarTag::Duration64, 1, TimeUnit::Nanosecond),
       text_bytes("PT0.000000001S")},
      {"duration in days", temporal(ScalarTag::Duration32, 3, TimeUnit::Day),
       cat({{0x18}, le(3, 8)})},
      {"year_month interval", Scalar::interval({14, 0, 0, TimeUnit::YearMonth}),
       cat({{0x14}, le(14, 4)})},
      {"day_time interval", Scalar::interval({0, 2, 1'500'000, TimeUnit::DayTime}),
       cat({{0x03, 0x02, 0x00, 0x09, 0x12, 0x18}, le(2, 8), {0x18}, le(1, 8)})},
      {"uuid", Scalar::uuid(static_cast<UInt128>(0x0102) << 112),
       cat({{0x50, 0x01, 0x02}, le(0, 8), le(0, 6)})},
      {"side", Scalar::side(2), {(4 << 2) | 1, 'S', 'E', 'L', 'L'}},
      {"bytes", Scalar::byte_string(ScalarTag::Bytes, SmallBytes::copy_of(Bytes{7, 8})),
       cat({{0x3C}, le(2, 4), {7, 8}})},
      {"version", Scalar::version(Version{1, 2, 0}), {(5 << 2) | 1, '1', '.', '2', '.', '0'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Encoded encoded = encode_value(c.value);
    EXPECT_EQ(encoded.message, "");
    EXPECT_EQ(encoded.bytes, c.bytes);
  }
}

TEST(VariantEncoderTest, TextsOfSixtyFourBytesOrMoreArePrimitiveStrings) {
  const Encoded short_text = encode_value(string(std::string(63, 'x')));
  ASSERT_EQ(short_text.bytes.size(), 64u);
  EXPECT_EQ(short_text.bytes[0], (63 << 2) | 1);
  const Encoded long_text = encode_value(string(std::string(64, 'x')));
  ASSERT_EQ(long_text.bytes.size(), 69u);
  EXPECT_EQ(Bytes(long_text.bytes.begin(), long_text.bytes.begin() + 5), cat({{0x40}, le(64, 4)}));
}

TEST(VariantEncoderTest, ValuesWithoutAVariantTypeAreRefused) {
  const struct {
    std::string_view name;
    Scalar value;
    std::string_view message;
  } cases[] = {
      {"u128 of 2^127", Scalar::u128(static_cast<UInt128>(1) << 127),
       "invalid variant data at byte 0: a uint128 past what 128 signed bits, the widest a variant "
       "holds, state"},
      {"d128 of scale 39", Scalar::d128(1, 39),
       "invalid variant data at byte 0: a scale of 39, past the 38 digits a variant holds"},
      {"d128 of 39 digits",
       Scalar::d128(static_cast<Int128>(~static_cast<UInt128>(0) >> 1), 0),
       "invalid variant data at byte 0: a coefficient of more than the 38 digits a variant holds"},
      {"d128 of scale -1 past 128 bits",
       Scalar::d128(static_cast<Int128>(~static_cast<UInt128>(0) >> 2), -1),
       "invalid variant data at byte 0: a decimal of scale -1 past what 128 bits hold at scale 0"},
      {"date64 inside a day", temporal(ScalarTag::Date64, 1, TimeUnit::Millisecond),
       "invalid variant data at byte 0: a date64 is not a whole d"},
      {"nanoseconds of a time", temporal(ScalarTag::Time64, 1, TimeUnit::Nanosecond),
       "invalid variant data at byte 0: a time64 is not a whole us"},
      {"map spelling a key twice", map_of({{string("a"), Scalar::i8(1)}, {string("a"), Scalar::i8(2)}}),
       "invalid variant data at byte 0: a mapping spelling the key \"a\" twice"},
      {"map with an integer key", map_of({{Scalar::i32(1), Scalar::i8(1)}}),
       "invalid variant data at byte 0: a variant object's keys are text; i32 is not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(encode_value(c.value).message, c.message);
  }
}

TEST(VariantEncoderTest, ObjectsStandInKeyOrder) {
  const Encoded encoded = encode_value(
      map_of({{string("b"), Scalar::i8(2)}, {string("a"), Scalar::i8(1)}}));
  ASSERT_EQ(encoded.message, "");
  // Header: field-id and offset widths 1, two fields (ids 0 then 1), offsets
  // 0, 2, 4, then a's value and b's.
  EXPECT_EQ(encoded.bytes, (Bytes{0x02, 0x02, 0x00, 0x01, 0x00, 0x02, 0x04, 0x0C, 0x01, 0x0C, 0x02}));
}

TEST(VariantEncoderTest, ArraysOfMoreThan255ElementsAreLarge) {
  for (const std::size_t count : {std::size_t{255}, std::size_t{300}}) {
    SCOPED_TRACE(count);
    const Encoded encoded =
        encode_value(Scalar::sequence_from_rows(std::vector<Scalar>(count, Scalar::null())));
    ASSERT_EQ(encoded.message, "");
    const bool large = count > 255;
    EXPECT_EQ(encoded.bytes[0], large ? ((0x04 | 0x01) << 2 | 3) : 0x03);
    const std::size_t count_bytes = large ? 4 : 1;
    EXPECT_EQ(Bytes(encoded.bytes.begin() + 1, encoded.bytes.begin() + 1 + count_bytes),
              le(count, count_bytes));
    // count + 1 two-byte offsets above 255 elements (the payload passes 255).
    EXPECT_EQ(encoded.bytes.size(), 1 + count_bytes + (count + 1) * (large ? 2 : 1) + count);
  }
}

TEST(VariantEncoderTest, NestingStopsAtDepthSixtyFour) {
  Scalar nested = Scalar::null();
  for (int i = 0; i < 64; ++i) nested = Scalar::sequence_from_rows({nested});
  VariantEncoder::KeySet keys;
  const Result<void> gathered = VariantEncoder::gather_keys(nested, 0, keys);
  ASSERT_FALSE(gathered.ok());
  EXPECT_EQ(gathered.error().message(),
            "invalid variant data at byte 0: a value nested deeper than the parse limit");
  Bytes out;
  const Result<void> written = VariantEncoder::encode(nested, {}, 0, out);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().message(),
            "invalid variant data at byte 0: a value nested deeper than the parse limit");

  Scalar shallow = Scalar::null();
  for (int i = 0; i < 63; ++i) shallow = Scalar::sequence_from_rows({shallow});
  EXPECT_EQ(encode_value(shallow).message, "");
}

TEST(VariantEncoderTest, FromScalarBuildsTheSortedDictionary) {
  RecordFields inner;
  inner.emplace_back(SmallString("zeta"), Scalar::i8(1));
  RecordFields outer;
  outer.emplace_back(SmallString("b"),
                     Scalar::record(std::make_shared<const RecordFields>(std::move(inner))));
  outer.emplace_back(SmallString("beta"), map_of({{string("a"), Scalar::null()}}));
  const Scalar value = Scalar::record(std::make_shared<const RecordFields>(std::move(outer)));
  const Result<VariantValue> variant = VariantValue::from_scalar(value);
  ASSERT_TRUE(variant.ok()) << variant.error().message();
  const auto metadata = variant->metadata().as_bytes();
  EXPECT_EQ(Bytes(metadata.begin(), metadata.end()),
            (Bytes{0x11, 4, 0, 1, 2, 6, 10, 'a', 'b', 'b', 'e', 't', 'a', 'z', 'e', 't', 'a'}));
  const Result<Scalar> decoded = variant->decode();
  ASSERT_TRUE(decoded.ok()) << decoded.error().message();
  EXPECT_EQ(decoded->tag(), ScalarTag::Struct);
  ASSERT_EQ(decoded->record_fields().size(), 2u);
  EXPECT_EQ(decoded->record_fields()[1].second.tag(), ScalarTag::Struct);  // the map, as an object

  // A variant nested in another value is re-encoded against the outer
  // dictionary.
  RecordFields wrapper;
  wrapper.emplace_back(SmallString("x"), Scalar::variant(*variant));
  const Result<VariantValue> rewrapped = VariantValue::from_scalar(
      Scalar::record(std::make_shared<const RecordFields>(std::move(wrapper))));
  ASSERT_TRUE(rewrapped.ok()) << rewrapped.error().message();
  const Result<Scalar> round = rewrapped->decode();
  ASSERT_TRUE(round.ok()) << round.error().message();
  EXPECT_TRUE(round->record_fields()[0].second == *decoded);
}

TEST(VariantEncoderTest, ManyKeysWidenTheDictionaryOffsets) {
  RecordFields fields;
  for (int i = 0; i < 300; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "k%03d", i);
    fields.emplace_back(SmallString(name), Scalar::i8(static_cast<std::int8_t>(i)));
  }
  const Result<VariantValue> variant = VariantValue::from_scalar(
      Scalar::record(std::make_shared<const RecordFields>(std::move(fields))));
  ASSERT_TRUE(variant.ok()) << variant.error().message();
  // 300 keys of 4 bytes: 1200 bytes of keys, two-byte offsets.
  EXPECT_EQ(variant->metadata().as_bytes()[0], 0x51);
  EXPECT_EQ(variant->metadata().size(), 1u + 2 + 301 * 2 + 1200);
  const Result<Scalar> decoded = variant->decode();
  ASSERT_TRUE(decoded.ok()) << decoded.error().message();
  ASSERT_EQ(decoded->record_fields().size(), 300u);
  EXPECT_EQ(decoded->record_fields()[299].first.view(), "k299");
}

}  // namespace
}  // namespace vorthal::variant_variant_encode_test
