#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace vorthal::variant_variant_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

template <class T>
std::string message_of(const Result<T>& result) {
  if (result.ok()) return "<ok>";
  EXPECT_EQ(result.error().kind(), ErrorKind::Codec);
  return result.error().message();
}

std::vector<std::string_view> keys_of(const VariantMetadata& metadata) {
  std::vector<std::string_view> keys;
  for (std::uint64_t id = 0; id < metadata.dictionary_size(); ++id) {
    keys.push_back(*metadata.key(id, 0));
  }
  return keys;
}

TEST(VariantMetadataTest, ParsesWellFormedDictionaries) {
  const struct {
    const char* name;
    Bytes bytes;
    std::uint8_t width;
    std::vector<std::string_view> keys;
  } cases[] = {
      {"empty sorted", {0x11, 0x00, 0x00}, 1, {}},
      {"empty unsorted", {0x01, 0x00, 0x00}, 1, {}},
      {"bit 5 not interpreted", {0x31, 0x00, 0x00}, 1, {}},
      {"sorted prefix first", {0x11, 0x02, 0x00, 0x02, 0x05, 'a', 'b', 'a', 'b', 'c'}, 1, {"ab", "abc"}},
      {"unsorted repeated", {0x01, 0x02, 0x00, 0x01, 0x02, 'a', 'a'}, 1, {"a", "a"}},
      {"unsorted descending", {0x01, 0x02, 0x00, 0x01, 0x02, 'b', 'a'}, 1, {"b", "a"}},
      {"unsorted prefix last", {0x01, 0x02, 0x00, 0x03, 0x04, 'a', 'b', 'c', 'a'}, 1, {"abc", "a"}},
      {"empty key at the end", {0x01, 0x02, 0x00, 0x01, 0x01, 'a'}, 1, {"a", ""}},
      {"empty key first, sorted", {0x11, 0x03, 0x00, 0x00, 0x01, 0x02, 'a', 'b'}, 1, {"", "a", "b"}},
      {"only empty keys, unsorted", {0x01, 0x02, 0x00, 0x00, 0x00}, 1, {"", ""}},
      // Unsigned byte order: 0xC3 sorts after 'z'.
      {"sorted beyond ascii", {0x11, 0x02, 0x00, 0x01, 0x03, 'z', 0xC3, 0xA9}, 1, {"z", "\xC3\xA9"}},
      {"width 2",
       {0x51, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 'x', 0xE2, 0x82, 0xAC},
       2,
       {"x", "\xE2\x82\xAC"}},
      {"width 3", {0x91, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 'k'}, 3, {"k"}},
      {"width 4, four-byte character",
       {0xF1, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xF0, 0x9F,
        0x98, 0x80},
       4,
       {"\xF0\x9F\x98\x80"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = VariantMetadata::parse(c.bytes);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message();
    EXPECT_EQ(parsed->width(), c.width);
    EXPECT_EQ(parsed->dictionary_size(), c.keys.size());
    EXPECT_EQ(parsed->offsets_length(), (c.keys.size() + 1) * c.width);
    EXPECT_EQ(parsed->offsets().data(), c.bytes.data() + 1 + c.width);  // borrowed
    EXPECT_EQ(keys_of(*parsed), c.keys);
  }
}

TEST(VariantMetadataTest, RefusesMalformedDictionaries) {
  const struct {
    Bytes bytes;
    std::string_view message;
  } cases[] = {
      {{}, "invalid variant data at byte 0: metadata of no bytes"},
      {{0x02, 0x00, 0x00}, "invalid variant data at byte 0: version 2 is not the 1 this reads"},
      {{0x10, 0x00, 0x00}, "invalid variant data at byte 0: version 0 is not the 1 this reads"},
      {{0xFF}, "invalid variant data at byte 0: version 15 is not the 1 this reads"},
      {{0x01}, "invalid variant data at byte 1: a dictionary size the metadata ends before"},
      {{0xC1, 0x00, 0x00, 0x00},
       "invalid variant data at byte 1: a dictionary size the metadata ends before"},
      {{0x41, 0x02, 0x00}, "invalid variant data at byte 3: 3 dictionary offsets are not held"},
      {{0x01, 0x02, 0x00, 0x01}, "invalid variant data at byte 2: 3 dictionary offsets are not held"},
      {{0xC1, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},
       "invalid variant data at byte 5: 4294967296 dictionary offsets are not held"},
      {{0x01, 0x01, 0x01, 0x01, 'a'},
       "invalid variant data at byte 2: the first dictionary offset is not zero"},
      {{0x01, 0x02, 0x00, 0x02, 0x01, 'a', 'b'},
       "invalid variant data at byte 4: a dictionary offset before the one before it"},
      {{0x41, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 'a', 'b'},
       "invalid variant data at byte 7: a dictionary offset before the one before it"},
      {{0x01, 0x01, 0x00, 0x01, 'a', 'b'},
       "invalid variant data at byte 4: 1 key bytes announced, 2 held exactly"},
      {{0x01, 0x01, 0x00, 0x03, 'a'},
       "invalid variant data at byte 4: 3 key bytes announced, 1 held exactly"},
      {{0x01, 0x01, 0x00, 0x03, 'a', 0xFF, 'b'},
       "invalid variant data at byte 5: dictionary key bytes are not UTF-8"},
      {{0x01, 0x01, 0x00, 0x03, 'a', 0xC0, 0x80},  // overlong
       "invalid variant data at byte 5: dictionary key bytes are not UTF-8"},
      {{0x01, 0x01, 0x00, 0x04, 'a', 0xED, 0xA0, 0x80},  // surrogate
       "invalid variant data at byte 5: dictionary key bytes are not UTF-8"},
      {{0x01, 0x01, 0x00, 0x04, 'a', 0xF4, 0x90, 0x80},  // truncated, above U+10FFFF
       "invalid variant data at byte 5: dictionary key bytes are not UTF-8"},
      {{0x01, 0x01, 0x00, 0x02, 'a', 0xC3},  // cut short
       "invalid variant data at byte 5: dictionary key bytes are not UTF-8"},
      {{0x01, 0x02, 0x00, 0x01, 0x02, 0xC3, 0xA9},
       "invalid variant data at byte 5: dictionary key 0 offsets split UTF-8 text"},
      {{0x01, 0x03, 0x00, 0x01, 0x02, 0x03, 'a', 0xC3, 0xA9},
       "invalid variant data at byte 7: dictionary key 1 offsets split UTF-8 text"},
      {{0x11, 0x02, 0x00, 0x01, 0x02, 'a', 'a'},
       "invalid variant data at byte 6: a dictionary claiming sorted strings has keys that are not "
       "unique"},
      {{0x11, 0x02, 0x00, 0x00, 0x00},
       "invalid variant data at byte 5: a dictionary claiming sorted strings has keys that are not "
       "unique"},
      {{0x11, 0x02, 0x00, 0x01, 0x02, 'b', 'a'},
       "invalid variant data at byte 6: a dictionary claiming sorted strings has keys out of sorted "
       "order"},
      {{0x11, 0x02, 0x00, 0x02, 0x03, 'a', 'b', 'a'},
       "invalid variant data at byte 7: a dictionary claiming sorted strings has keys out of sorted "
       "order"},
      {{0x11, 0x02, 0x00, 0x02, 0x03, 0xC3, 0xA9, 'z'},
       "invalid variant data at byte 7: a dictionary claiming sorted strings has keys out of sorted "
       "order"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(message_of(VariantMetadata::parse(c.bytes)), c.message);
  }
}

TEST(VariantMetadataTest, KeyRefusesIdsPastTheDictionaryAtTheCallersPosition) {
  const Bytes bytes = {0x11, 0x03, 0x00, 0x01, 0x02, 0x03, 'a', 'b', 'c'};
  const auto metadata = VariantMetadata::parse(bytes);
  ASSERT_TRUE(metadata.ok());
  EXPECT_EQ(*metadata->key(2, 0), "c");
  const struct {
    std::uint64_t id;
    std::string_view message;
  } cases[] = {
      {3, "invalid variant data at byte 42: field id 3 is past the 3 keys the dictionary holds"},
      {7, "invalid variant data at byte 42: field id 7 is past the 3 keys the dictionary holds"},
      {UINT64_MAX,
       "invalid variant data at byte 42: field id 18446744073709551615 is past the 3 keys the "
       "dictionary holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(message_of(metadata->key(c.id, 42)), c.message);
  }
}

const Bytes VALID_METADATA = {0x11, 0x01, 0x00, 0x01, 'a'};
const Bytes INVALID_METADATA = {0x02, 0x00, 0x00};
const Bytes VALUE = {0x0C, 0x2A};

TEST(VariantValueTest, BorrowedBytesAreCopiedOnce) {
  Bytes metadata = VALID_METADATA;
  Bytes value = VALUE;
  const auto built = variant_value_new(std::span<const std::uint8_t>(metadata),
                                       std::span<const std::uint8_t>(value));
  ASSERT_TRUE(built.ok()) << built.error().message();
  metadata[4] = 'z';
  value[1] = 0;
  EXPECT_EQ(Bytes(built->metadata().as_bytes().begin(), built->metadata().as_bytes().end()),
            VALID_METADATA);
  EXPECT_EQ(Bytes(built->value().as_bytes().begin(), built->value().as_bytes().end()), VALUE);
  EXPECT_EQ(built->metadata().use_count(), 1u);

  const VariantValue copy = *built;  // copies share the blocks
  EXPECT_EQ(copy.value().data(), built->value().data());
  EXPECT_EQ(built->value().use_count(), 2u);
}

TEST(VariantValueTest, SharedBytesAreKeptWithoutCopying) {
  const SharedBytes metadata = SharedBytes::copy_of(VALID_METADATA);
  const SharedBytes value = SharedBytes::copy_of(VALUE);
  const auto built = variant_value_new(metadata, value);
  ASSERT_TRUE(built.ok()) << built.error().message();
  EXPECT_EQ(built->metadata().data(), metadata.data());
  EXPECT_EQ(built->value().data(), value.data());
  EXPECT_EQ(metadata.use_count(), 2u);
}

TEST(VariantValueTest, RefusesBadMetadataFirstThenAnEmptyValue) {
  const Bytes empty;
  const struct {
    const Bytes& metadata;
    const Bytes& value;
    std::string_view message;
  } cases[] = {
      {VALID_METADATA, empty, "invalid variant data at byte 0: a value payload of no bytes"},
      {INVALID_METADATA, empty, "invalid variant data at byte 0: version 2 is not the 1 this reads"},
      {INVALID_METADATA, VALUE, "invalid variant data at byte 0: version 2 is not the 1 this reads"},
      {empty, VALUE, "invalid variant data at byte 0: metadata of no bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(message_of(variant_value_new(std::span<const std::uint8_t>(c.metadata),
                                           std::span<const std::uint8_t>(c.value))),
              c.message);
    const SharedBytes metadata = SharedBytes::copy_of(c.metadata);
    const SharedBytes value = SharedBytes::copy_of(c.value);
    EXPECT_EQ(message_of(variant_value_new(metadata, value)), c.message);
    EXPECT_EQ(metadata.use_count(), 1u);  // released on failure
  }
}

}  // namespace
}  // namespace vorthal::variant_variant_test
