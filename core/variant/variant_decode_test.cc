#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/scalar/scalar.h"
#include "core/variant/variant.h"

namespace vorthal::variant_variant_decode_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Metadata without keys, and metadata of the sorted keys "a" and "b".
const Bytes NO_KEYS = {0x01, 0x00, 0x00};
const Bytes KEYS_AB = {0x11, 0x02, 0x00, 0x01, 0x02, 'a', 'b'};

Result<Scalar> decode(const Bytes& metadata, const Bytes& value) {
  VORTHAL_ASSIGN_OR_RETURN(VariantValue variant, variant_value_new(metadata, value));
  return variant.decode();
}

std::string decode_error(const Bytes& metadata, const Bytes& value) {
  const Result<Scalar> decoded = decode(metadata, value);
  return decoded.ok() ? std::string("(decoded ") + std::string(decoded->kind_name()) + ")"
                      : decoded.error().message();
}

TEST(VariantDecodeTest, PrimitivesDecodeToTheirScalars) {
  const Result<Scalar> null = decode(NO_KEYS, {0x00});
  ASSERT_TRUE(null.ok());
  EXPECT_TRUE(null->is_null());

  const Result<Scalar> text = decode(NO_KEYS, {0x01});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text->tag(), ScalarTag::String);
  EXPECT_EQ(*text->as_str(), "");

  const Result<Scalar> decimal = decode(NO_KEYS, {0x20, 0x02, 0x39, 0x30, 0x00, 0x00});
  ASSERT_TRUE(decimal.ok());
  EXPECT_TRUE(*decimal == Scalar::d32(12345, 2));
  EXPECT_EQ(decimal->tag(), ScalarTag::D32);

  const Result<Scalar> negative = decode(NO_KEYS, {0x10, 0xFE, 0xFF});
  ASSERT_TRUE(negative.ok());
  EXPECT_TRUE(*negative == Scalar::i16(-2));

  const Result<Scalar> timestamp = decode(NO_KEYS, {0x30, 1, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(timestamp.ok());
  EXPECT_EQ(timestamp->temporal_value().unit, TimeUnit::Microsecond);
  EXPECT_EQ(timestamp->temporal_value().zone, ZONE_UTC);

  // Every NaN becomes the quiet NaN.
  const Result<Scalar> nan = decode(NO_KEYS, {0x1C, 0x01, 0, 0, 0, 0, 0, 0xF0, 0x7F});
  ASSERT_TRUE(nan.ok());
  EXPECT_EQ(std::bit_cast<std::uint64_t>(nan->f64_value()), 0x7FF8000000000000ULL);
  const Result<Scalar> nan32 = decode(NO_KEYS, {0x38, 0x01, 0x00, 0x80, 0xFF});
  ASSERT_TRUE(nan32.ok());
  EXPECT_EQ(std::bit_cast<std::uint32_t>(nan32->f32_value()), 0x7FC00000u);
}

TEST(VariantDecodeTest, MalformedValuesFailAtTheirByte) {
  const Bytes deep_value = [] {
    Bytes value = {0x00};
    for (int i = 0; i < 64; ++i) {
      Bytes outer = {0x03, 0x01, 0x00, static_cast<std::uint8_t>(value.size())};
      outer.insert(outer.end(), value.begin(), value.end());
      value = std::move(outer);
    }
    return value;
  }();
  std::string deep_message = "invalid variant data at byte 256: ";
  for (int i = 0; i < 64; ++i) deep_message += "array entry 0: ";
  deep_message += "a value nested deeper than the parse limit";

  const struct {
    std::string_view name;
    Bytes metadata;
    Bytes value;
    std::string message;
  } cases[] = {
      {"bytes after the value", NO_KEYS, {0x00, 0x00},
       "invalid variant data at byte 1: 1 bytes left after the value"},
      {"primitive 21", NO_KEYS, {0x54},
       "invalid variant data at byte 1: primitive type 21 is not one version 1 names"},
      {"short int32", NO_KEYS, {0x14, 0x01},
       "invalid variant data at byte 1: 4 bytes announced, fewer held"},
      {"decimal4 of scale 39", NO_KEYS, {0x20, 39, 0, 0, 0, 0},
       "invalid variant data at byte 2: a scale of 39, past the 38 a variant holds"},
      {"decimal without a scale", NO_KEYS, {0x20},
       "invalid variant data at byte 1: the payload ends before its value does"},
      {"decimal4 of ten digits", NO_KEYS, {0x20, 0x00, 0x00, 0xCA, 0x9A, 0x3B},
       "invalid variant data at byte 6: decimal4 holds at most 9 digits; its coefficient has 10"},
      {"short string not UTF-8", NO_KEYS, {0x05, 0xFF},
       "invalid variant data at byte 2: text that is not UTF-8"},
      {"fields out of order", KEYS_AB, {0x02, 0x02, 0x01, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00},
       "invalid variant data at byte 3: object fields are not in unsigned UTF-8 name order at "
       "\"a\""},
      {"a field named twice", KEYS_AB, {0x02, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00},
       "invalid variant data at byte 3: object fields are not in unsigned UTF-8 name order at "
       "\"a\""},
      {"a field id past the keys", KEYS_AB, {0x02, 0x01, 0x05, 0x00, 0x01, 0x00},
       "invalid variant data at byte 2: field id 5 is past the 2 keys the dictionary holds"},
      {"two children at one offset", KEYS_AB,
       {0x02, 0x02, 0x00, 0x01, 0x00, 0x00, 0x03, 0x0C, 0x05, 0x00},
       "invalid variant data at byte 4: two children have the same physical offset"},
      {"values before the first offset", KEYS_AB,
       {0x02, 0x02, 0x00, 0x01, 0x01, 0x02, 0x03, 0x0C, 0x05, 0x00},
       "invalid variant data at byte 4: the value bytes start before the first offset"},
      {"a child offset past the values", NO_KEYS, {0x03, 0x01, 0x01, 0x01, 0x00},
       "invalid variant data at byte 2: a child offset at or past the end of the values"},
      {"a child shorter than its segment", NO_KEYS, {0x03, 0x01, 0x00, 0x02, 0x00, 0x00},
       "invalid variant data at byte 5: array entry 0 does not fill its declared physical "
       "segment"},
      {"an error inside an object field", KEYS_AB,
       {0x02, 0x01, 0x01, 0x00, 0x02, 0x05, 0xFF},
       "invalid variant data at byte 7: object field \"b\": text that is not UTF-8"},
      {"an empty array with values", NO_KEYS, {0x03, 0x00, 0x01, 0x00},
       "invalid variant data at byte 2: an empty container whose final offset is not zero"},
      {"values not held", NO_KEYS, {0x03, 0x00, 0x01},
       "invalid variant data at byte 3: 1 value bytes announced, 0 held"},
      {"sixty-four nested arrays", NO_KEYS, deep_value, deep_message},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_error(c.metadata, c.value), c.message);
  }
}

TEST(VariantDecodeTest, ChildrenMayLieInAnyPhysicalOrder) {
  // Field a's one-byte value lies after field b's two-byte value.
  const Result<Scalar> object =
      decode(KEYS_AB, {0x02, 0x02, 0x00, 0x01, 0x02, 0x00, 0x03, 0x0C, 0x05, 0x00});
  ASSERT_TRUE(object.ok()) << object.error().message();
  ASSERT_EQ(object->tag(), ScalarTag::Struct);
  const RecordFields& fields = object->record_fields();
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].first.view(), "a");
  EXPECT_TRUE(fields[0].second.is_null());
  EXPECT_EQ(fields[1].first.view(), "b");
  EXPECT_TRUE(fields[1].second == Scalar::i8(5));
}

TEST(VariantDecodeTest, EmptyContainersAndDeepNesting) {
  const Result<Scalar> array = decode(NO_KEYS, {0x03, 0x00, 0x00});
  ASSERT_TRUE(array.ok());
  EXPECT_EQ(array->tag(), ScalarTag::Serie);
  EXPECT_EQ(array->serie().len(), 0u);
  const Result<Scalar> object = decode(NO_KEYS, {0x02, 0x00, 0x00});
  ASSERT_TRUE(object.ok());
  EXPECT_EQ(object->tag(), ScalarTag::Struct);
  EXPECT_TRUE(object->record_fields().empty());

  Bytes value = {0x00};
  for (int i = 0; i < 63; ++i) {
    Bytes outer = {0x03, 0x01, 0x00, static_cast<std::uint8_t>(value.size())};
    outer.insert(outer.end(), value.begin(), value.end());
    value = std::move(outer);
  }
  const Result<Scalar> nested = decode(NO_KEYS, value);
  ASSERT_TRUE(nested.ok()) << nested.error().message();
  EXPECT_EQ(nested->tag(), ScalarTag::Serie);
}

}  // namespace
}  // namespace vorthal::variant_variant_decode_test
