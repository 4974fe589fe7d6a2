#include "core/scalar/key_edit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/scalar/mapping.h"
#include "core/scalar/record_value.h"

namespace vorthal::scalar_key_edit_test {
namespace {

Scalar text_value(std::string_view text) { return Scalar::string(SmallString(text)); }

Scalar mapping_of(ScalarTag tag, MappingEntries entries) {
  return Scalar::mapping(tag, std::make_shared<const MappingEntries>(std::move(entries)));
}

Scalar record_of(RecordFields fields) { return StructValue::from_pairs(std::move(fields)).value(); }

// {1: "x", "1": "y", "EUR" (ccy): 2, "EUR": 3, "a": 4}
Scalar mixed_mapping(ScalarTag tag = ScalarTag::Map) {
  return mapping_of(tag, {{Scalar::i64(1), text_value("x")},
                          {text_value("1"), text_value("y")},
                          {Scalar::text(ScalarTag::Ccy, SmallString("EUR")), Scalar::i64(2)},
                          {text_value("EUR"), Scalar::i64(3)},
                          {text_value("a"), Scalar::i64(4)}});
}

void expect_invalid_record(const Result<Scalar>& result, std::string_view message) {
  ASSERT_FALSE(result.ok());
  ASSERT_EQ(result.error().kind(), ErrorKind::InvalidRecord);
  EXPECT_EQ(result.error().fields<ErrorKind::InvalidRecord>().path, "$");
  EXPECT_EQ(result.error().fields<ErrorKind::InvalidRecord>().reason, message);
}

TEST(ScalarGet, FindsRecordFieldsByTheirExactBytes) {
  const Scalar record = record_of({{SmallString("ab"), Scalar::i64(2)},
                                   {SmallString("a"), Scalar::i64(1)},
                                   {SmallString("b"), Scalar::i64(3)}});
  const struct {
    std::string_view name;
    std::optional<std::int64_t> found;
  } cases[] = {{"a", 1}, {"ab", 2}, {"b", 3}, {"A", std::nullopt}, {"", std::nullopt},
               {"abc", std::nullopt}, {"c", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Scalar* child = scalar_get(record, c.name);
    if (!c.found) {
      EXPECT_EQ(child, nullptr);
      continue;
    }
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(*child, Scalar::i64(*c.found));
  }
  // The child is borrowed from the record's storage.
  EXPECT_EQ(scalar_get(record, "b"), &record.record_fields()[2].second);
  EXPECT_EQ(scalar_get(empty_record(), "a"), nullptr);
}

TEST(ScalarGet, MatchesOnlyMappingKeysThatHaveText) {
  for (const ScalarTag tag : {ScalarTag::Map, ScalarTag::SortedMap}) {
    const Scalar mapping = mixed_mapping(tag);
    const struct {
      std::string_view name;
      std::optional<Scalar> found;
    } cases[] = {
        {"1", text_value("y")},   // the integer key 1 never matches
        {"EUR", Scalar::i64(2)},  // the first of the entries with that text
        {"a", Scalar::i64(4)},
        {"x", std::nullopt},
        {"eur", std::nullopt},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const Scalar* child = scalar_get(mapping, c.name);
      if (!c.found) {
        EXPECT_EQ(child, nullptr);
        continue;
      }
      ASSERT_NE(child, nullptr);
      EXPECT_EQ(*child, *c.found);
    }
    EXPECT_EQ(scalar_get(mapping, "a"), &mapping.mapping_entries()[4].second);
  }
  EXPECT_EQ(scalar_get(text_value("a"), "a"), nullptr);
  EXPECT_EQ(scalar_get(Scalar::i64(1), "1"), nullptr);
}

TEST(ScalarRemoveKey, DropsEveryEntryWithTheKeyTextAndAnswersAMap) {
  for (const ScalarTag tag : {ScalarTag::Map, ScalarTag::SortedMap}) {
    const Scalar mapping = mixed_mapping(tag);
    const Result<Scalar> removed = scalar_remove_key(mapping, "EUR");
    ASSERT_TRUE(removed.ok());
    EXPECT_EQ(removed->tag(), ScalarTag::Map);
    EXPECT_EQ(*removed, mapping_of(ScalarTag::Map, {{Scalar::i64(1), text_value("x")},
                                                    {text_value("1"), text_value("y")},
                                                    {text_value("a"), Scalar::i64(4)}}));
    // The input is untouched.
    EXPECT_EQ(mapping.mapping_entries().size(), 5u);
    EXPECT_EQ(mapping, mixed_mapping(tag));

    // The integer key stays when its text form is asked for.
    const Result<Scalar> text_one = scalar_remove_key(mapping, "1");
    ASSERT_TRUE(text_one.ok());
    EXPECT_EQ(text_one->mapping_entries().size(), 4u);
    EXPECT_EQ(text_one->mapping_entries()[0].first, Scalar::i64(1));
  }
}

TEST(ScalarRemoveKey, AnAbsentKeyGivesAnEqualMapInNewStorage) {
  const Scalar mapping = mixed_mapping();
  const Result<Scalar> removed = scalar_remove_key(mapping, "missing");
  ASSERT_TRUE(removed.ok());
  EXPECT_EQ(*removed, mapping);
  EXPECT_NE(removed->shared_mapping_entries(), mapping.shared_mapping_entries());
}

TEST(ScalarRemoveKey, TheLastKeyLeavesTheSharedEmptyMap) {
  const Scalar mapping = mapping_of(ScalarTag::SortedMap, {{text_value("k"), Scalar::i64(1)}});
  const Result<Scalar> removed = scalar_remove_key(mapping, "k");
  ASSERT_TRUE(removed.ok());
  EXPECT_EQ(removed->tag(), ScalarTag::Map);
  EXPECT_EQ(removed->shared_mapping_entries(), empty_mapping_entries());
}

TEST(ScalarRemoveKey, KeepsOrderAboveThePairwiseCheckLimit) {
  MappingEntries entries;
  for (int i = 0; i < 40; ++i) {
    entries.emplace_back(text_value("k" + std::to_string(i)), Scalar::i64(i));
  }
  const Scalar mapping = mapping_of(ScalarTag::Map, entries);
  const Result<Scalar> removed = scalar_remove_key(mapping, "k17");
  ASSERT_TRUE(removed.ok());
  entries.erase(entries.begin() + 17);
  EXPECT_EQ(*removed, mapping_of(ScalarTag::Map, entries));
}

TEST(ScalarRemoveField, RemovesOneFieldIntoNewStorage) {
  const Scalar record = record_of({{SmallString("a"), Scalar::i64(1)},
                                   {SmallString("b"), Scalar::i64(2)},
                                   {SmallString("c"), Scalar::i64(3)}});
  const Scalar before = record;
  const Result<Scalar> removed = scalar_remove_field(record, "b");
  ASSERT_TRUE(removed.ok());
  EXPECT_EQ(*removed, record_of({{SmallString("a"), Scalar::i64(1)},
                                 {SmallString("c"), Scalar::i64(3)}}));
  EXPECT_EQ(record.record_fields().size(), 3u);
  EXPECT_EQ(record, before);
  EXPECT_EQ(scalar_get(record, "b"), &record.record_fields()[1].second);

  // Without the field, the record shares the same storage.
  const Result<Scalar> unchanged = scalar_remove_field(record, "B");
  ASSERT_TRUE(unchanged.ok());
  EXPECT_EQ(*unchanged, record);
  EXPECT_EQ(unchanged->shared_record_fields(), record.shared_record_fields());

  const Result<Scalar> emptied =
      scalar_remove_field(record_of({{SmallString("only"), Scalar::i64(1)}}), "only");
  ASSERT_TRUE(emptied.ok());
  EXPECT_EQ(emptied->shared_record_fields(), StructValue::empty());
}

TEST(KeyEdit, OtherKindsAreRefusedNamingTheKindMet) {
  const Scalar record = record_of({{SmallString("a"), Scalar::i64(1)}});
  expect_invalid_record(scalar_remove_key(record, "a"),
                        "expected a mapping to remove a key from, got struct");
  expect_invalid_record(scalar_remove_key(Scalar::i64(5), "a"),
                        "expected a mapping to remove a key from, got i64");
  expect_invalid_record(scalar_remove_field(mixed_mapping(), "a"),
                        "expected a record to remove a field from, got map");
  expect_invalid_record(scalar_remove_field(Scalar::null(), "a"),
                        "expected a record to remove a field from, got null");
  EXPECT_EQ(scalar_remove_field(text_value("a"), "a").error().message(),
            "invalid record value at $: expected a record to remove a field from, got string");
}

}  // namespace
}  // namespace vorthal::scalar_key_edit_test
