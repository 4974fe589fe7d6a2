#include "core/scalar/mapping.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace vorthal::scalar_mapping_test {
namespace {

Scalar text_value(std::string_view text) { return Scalar::string(SmallString(text)); }

// count entries keyed by the i64 0, 1, ...; the key at each listed index is
// replaced by an i8 or u64 (another width) copy of the key at its source index.
MappingEntries numbered_entries(std::size_t count,
                                std::vector<std::pair<std::size_t, std::size_t>> repeats = {}) {
  MappingEntries entries;
  for (std::size_t i = 0; i < count; ++i) {
    entries.emplace_back(Scalar::i64(static_cast<std::int64_t>(i)),
                         Scalar::u32(static_cast<std::uint32_t>(i)));
  }
  for (const auto& [at, source] : repeats) {
    entries[at].first = at % 2 == 0 ? Scalar::i8(static_cast<std::int8_t>(source))
                                    : Scalar::u64(source);
  }
  return entries;
}

void expect_codec_at(const Result<Scalar>& result, std::uint64_t position, std::string_view reason) {
  ASSERT_FALSE(result.ok());
  ASSERT_EQ(result.error().kind(), ErrorKind::Codec);
  const auto& fields = result.error().fields<ErrorKind::Codec>();
  EXPECT_EQ(fields.format.view(), "value");
  EXPECT_EQ(fields.position, position);
  EXPECT_EQ(fields.reason, reason);
}

TEST(MappingFromEntries, FindsTheFirstRepeatedKeyOnBothSidesOfThePairwiseLimit) {
  struct Case {
    std::string_view name;
    std::size_t count;
    std::vector<std::pair<std::size_t, std::size_t>> repeats;  // (index, repeated index)
    std::optional<std::uint64_t> position;
  };
  const Case cases[] = {
      {"two distinct", 2, {}, std::nullopt},
      {"second repeats first", 2, {{1, 0}}, 1},
      {"sixteen, entry 9 repeats entry 5", 16, {{9, 5}}, 9},
      {"sixteen, last repeats first", 16, {{15, 0}}, 15},
      {"entries 3 and 7 repeat entry 1", 16, {{3, 1}, {7, 1}}, 3},
      {"sixteen distinct", 16, {}, std::nullopt},
      {"seventeen distinct", 17, {}, std::nullopt},
      {"seventeen, last repeats entry 4", 17, {{16, 4}}, 16},
      {"forty, entry 17 repeats entry 2", 40, {{17, 2}}, 17},
      {"forty, last repeats entry 0", 40, {{39, 0}}, 39},
      {"forty, later repeat listed first", 40, {{39, 30}, {20, 10}}, 20},
      {"a thousand distinct", 1000, {}, std::nullopt},
      {"a thousand, entry 999 repeats entry 998", 1000, {{999, 998}}, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<Scalar> result = Scalar::mapping_from_entries(numbered_entries(c.count, c.repeats));
    if (c.position) {
      expect_codec_at(result, *c.position, "mapping contains a duplicate key");
      EXPECT_EQ(result.error().message(),
                "invalid value data at byte " + std::to_string(*c.position) +
                    ": mapping contains a duplicate key");
    } else {
      ASSERT_TRUE(result.ok()) << result.error().message();
      EXPECT_EQ(result->tag(), ScalarTag::Map);
      EXPECT_EQ(result->mapping_entries().size(), c.count);
    }
  }
}

TEST(MappingFromEntries, KeepsEntriesInInputOrderWithKeysOfMixedKinds) {
  for (const std::size_t count : {5u, 25u}) {
    SCOPED_TRACE(count);
    MappingEntries entries;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t j = count - 1 - i;  // descending, so nothing sorts them
      entries.emplace_back(j % 2 == 0 ? text_value("k" + std::to_string(j))
                                      : Scalar::i32(static_cast<std::int32_t>(j)),
                           Scalar::u64(j));
    }
    const Result<Scalar> result = Scalar::mapping_from_entries(entries);
    ASSERT_TRUE(result.ok()) << result.error().message();
    const MappingEntries& stored = result->mapping_entries();
    ASSERT_EQ(stored.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(stored[i].first, entries[i].first);
      EXPECT_EQ(stored[i].second, entries[i].second);
    }
  }
}

TEST(MappingFromEntries, EmptyMappingsShareOneList) {
  const Result<Scalar> first = Scalar::mapping_from_entries({});
  const Result<Scalar> second = Scalar::mapping_from_entries({});
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(first->tag(), ScalarTag::Map);
  EXPECT_TRUE(first->mapping_entries().empty());
  EXPECT_EQ(&first->mapping_entries(), &second->mapping_entries());
  EXPECT_EQ(&first->mapping_entries(), empty_mapping_entries().get());
}

TEST(MappingFromPairs, ChecksFixedArraysLikeLists) {
  const Result<Scalar> two = mapping_from_pairs(std::array<MappingEntry, 2>{
      MappingEntry{text_value("b"), Scalar::i8(1)}, MappingEntry{text_value("a"), Scalar::i8(2)}});
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(two->mapping_entries()[0].first, text_value("b"));
  EXPECT_EQ(two->mapping_entries()[1].first, text_value("a"));

  const Result<Scalar> three = mapping_from_pairs(std::array<MappingEntry, 3>{
      MappingEntry{Scalar::i8(1), Scalar()}, MappingEntry{Scalar::i8(2), Scalar()},
      MappingEntry{Scalar::u64(1), Scalar()}});
  expect_codec_at(three, 2, "mapping contains a duplicate key");

  const Result<Scalar> four = mapping_from_pairs(std::array<MappingEntry, 4>{
      MappingEntry{Scalar::i8(1), Scalar()}, MappingEntry{Scalar::i8(2), Scalar()},
      MappingEntry{Scalar::i8(3), Scalar()}, MappingEntry{Scalar::i8(4), Scalar()}});
  ASSERT_TRUE(four.ok());
  EXPECT_EQ(four->mapping_entries().size(), 4u);
}

Scalar abc_mapping() {
  MappingEntries entries;
  entries.emplace_back(text_value("a"), Scalar::i32(1));
  entries.emplace_back(Scalar::i32(7), Scalar::i32(2));
  entries.emplace_back(text_value("c"), Scalar::i32(3));
  return *Scalar::mapping_from_entries(std::move(entries));
}

TEST(SetKey, ReplacesInPlaceOrAppendsAndLeavesTheArgument) {
  struct Case {
    std::string_view key;
    std::vector<std::string_view> keys_after;  // "7" stands for the i32 key
    std::size_t changed;
  };
  const Case cases[] = {
      {"a", {"a", "7", "c"}, 0},
      {"c", {"a", "7", "c"}, 2},
      {"b", {"a", "7", "c", "b"}, 3},
      {"7", {"a", "7", "c", "7"}, 3},  // the text "7" is not the integer 7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const Scalar before = abc_mapping();
    const Result<Scalar> after = set_key(before, c.key, Scalar::i32(99));
    ASSERT_TRUE(after.ok()) << after.error().message();
    const MappingEntries& entries = after->mapping_entries();
    ASSERT_EQ(entries.size(), c.keys_after.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const bool integer_key = i == 1;
      EXPECT_EQ(entries[i].first, integer_key ? Scalar::i32(7) : text_value(c.keys_after[i]));
      EXPECT_EQ(entries[i].second, i == c.changed ? Scalar::i32(99)
                                                  : Scalar::i32(static_cast<std::int32_t>(i + 1)));
    }
    // The argument keeps its three entries and values.
    ASSERT_EQ(before.mapping_entries().size(), 3u);
    EXPECT_EQ(before.mapping_entries()[0].second, Scalar::i32(1));
    EXPECT_EQ(before.mapping_entries()[2].second, Scalar::i32(3));
  }
}

TEST(SetKey, MatchingKeyOfAnotherKindBecomesAStringKey) {
  MappingEntries entries;
  entries.emplace_back(Scalar::text(ScalarTag::LargeUtf8, SmallString("k")), Scalar::i8(1));
  const Scalar before = *Scalar::mapping_from_entries(std::move(entries));
  const Result<Scalar> after = set_key(before, "k", Scalar::i8(2));
  ASSERT_TRUE(after.ok());
  ASSERT_EQ(after->mapping_entries().size(), 1u);
  EXPECT_EQ(after->mapping_entries()[0].first.tag(), ScalarTag::String);
  EXPECT_EQ(after->mapping_entries()[0].second, Scalar::i8(2));
}

TEST(SetKey, SortedMapGivesMapAndOtherKindsFail) {
  MappingEntries entries;
  entries.emplace_back(text_value("x"), Scalar::i8(1));
  const Scalar sorted =
      Scalar::mapping(ScalarTag::SortedMap, std::make_shared<const MappingEntries>(entries));
  const Result<Scalar> from_sorted = set_key(sorted, "y", Scalar::i8(2));
  ASSERT_TRUE(from_sorted.ok());
  EXPECT_EQ(from_sorted->tag(), ScalarTag::Map);
  EXPECT_EQ(from_sorted->mapping_entries().size(), 2u);

  const Result<Scalar> from_empty = set_key(*Scalar::mapping_from_entries({}), "k", Scalar());
  ASSERT_TRUE(from_empty.ok());
  EXPECT_EQ(from_empty->mapping_entries().size(), 1u);

  const struct {
    Scalar argument;
    std::string_view kind;
  } failures[] = {
      {Scalar::record(std::make_shared<const RecordFields>()), "struct"},
      {Scalar(), "null"},
      {Scalar::i64(3), "i64"},
      {Scalar::sequence_from_rows({}), "serie"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.kind);
    const Result<Scalar> result = set_key(f.argument, "k", Scalar::i8(1));
    ASSERT_FALSE(result.ok());
    ASSERT_EQ(result.error().kind(), ErrorKind::InvalidRecord);
    EXPECT_EQ(result.error().message(),
              "invalid record value at $: expected a mapping to set a key on, got " +
                  std::string(f.kind));
  }
}

}  // namespace
}  // namespace vorthal::scalar_mapping_test
