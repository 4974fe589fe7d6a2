#include "core/metadata/field_metadata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"

namespace vorthal::metadata_field_metadata_test {
namespace {

FieldMetadata metadata_of(std::vector<std::pair<std::string, std::string>> pairs) {
  Result<FieldMetadata> metadata = FieldMetadata::from_text_pairs(std::move(pairs));
  EXPECT_TRUE(metadata.ok()) << metadata.error().message();
  return std::move(metadata).value();
}

std::vector<std::string> keys_of(const FieldMetadata& metadata) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : metadata) keys.push_back(key);
  return keys;
}

TEST(FieldMetadataTest, EmptyMetadataIsTheSharedInstance) {
  const FieldMetadata metadata;
  EXPECT_TRUE(metadata.empty());
  EXPECT_EQ(metadata.get("FIX:tag"), std::nullopt);
  EXPECT_EQ(metadata.get(""), std::nullopt);
  EXPECT_TRUE(metadata.same_instance(FieldMetadata()));
  EXPECT_TRUE(FieldMetadata::from_entries({}).value().same_instance(metadata));
  EXPECT_TRUE(FieldMetadata::from_text_pairs({}).value().same_instance(metadata));

  FieldMetadata moved = metadata_of({{"a:b", "1"}});
  const FieldMetadata taken = std::move(moved);
  EXPECT_TRUE(moved.same_instance(metadata));  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(taken.size(), 1u);
}

TEST(FieldMetadataTest, KeysAreStoredCanonicalAndFoundInAnySpelling) {
  FieldMetadata metadata;
  const Result<MetadataInsert> inserted = metadata.insert("fix:tag", "35");
  ASSERT_TRUE(inserted.ok());
  EXPECT_TRUE(inserted->changed);
  EXPECT_EQ(inserted->previous, std::nullopt);
  EXPECT_EQ(keys_of(metadata), std::vector<std::string>{"FIX:tag"});
  for (const std::string_view key : {"fix:tag", "Fix:tag", "FIX:tag"}) {
    EXPECT_EQ(metadata.get(key), "35") << key;
  }
  EXPECT_EQ(metadata.get("FIX:Tag"), std::nullopt);

  ASSERT_TRUE(metadata.insert("HTTPS:Content-Type", "text/plain").ok());
  EXPECT_EQ(metadata.get("HTTP:content-type"), "text/plain");
  EXPECT_EQ(metadata.get_property(KnownScheme::Https, "CONTENT-TYPE"), "text/plain");
  EXPECT_EQ(metadata.get_property(KnownScheme::Http, "content-type"), "text/plain");
}

TEST(FieldMetadataTest, PropertiesOutsideHttpKeepTheirCase) {
  const std::string long_name(140, 'n');
  const FieldMetadata metadata =
      metadata_of({{"FIX:tag", "35"}, {"acme:Rate", "2"}, {"FIX:" + long_name, "long"}});
  EXPECT_EQ(metadata.get_property(KnownScheme::Fix, "tag"), "35");
  EXPECT_EQ(metadata.get_property(KnownScheme::Fix, "Tag"), std::nullopt);
  EXPECT_EQ(metadata.get_property(KnownScheme::Fix, long_name), "long");  // beyond 128 bytes
  EXPECT_EQ(metadata.get_property(KnownScheme::Field, "tag"), std::nullopt);
  const Scheme acme = parse_scheme("Acme").value();
  EXPECT_EQ(metadata.get_property(acme, "Rate"), "2");
  EXPECT_EQ(metadata.get_property(acme, "rate"), std::nullopt);
}

TEST(FieldMetadataTest, WritesCopyASharedMapOnlyWhenTheyChangeIt) {
  FieldMetadata first = metadata_of({{"FIX:tag", "35"}});
  FieldMetadata second = first;

  // The stored value again: unchanged, still shared.
  Result<MetadataInsert> same = second.insert("fix:tag", "35");
  ASSERT_TRUE(same.ok());
  EXPECT_FALSE(same->changed);
  EXPECT_EQ(same->previous, "35");
  EXPECT_TRUE(second.same_instance(first));

  // A refused write changes nothing.
  EXPECT_EQ(second.insert("FIX:", "x").error().kind(), ErrorKind::InvalidMetadataValue);
  EXPECT_TRUE(second.same_instance(first));

  // A new value: the writer's copy changes, the other holder keeps its map.
  Result<MetadataInsert> changed = second.insert("FIX:tag", "49");
  ASSERT_TRUE(changed.ok());
  EXPECT_TRUE(changed->changed);
  EXPECT_EQ(changed->previous, "35");
  EXPECT_FALSE(second.same_instance(first));
  EXPECT_EQ(first.get("FIX:tag"), "35");
  EXPECT_EQ(second.get("FIX:tag"), "49");

  // The only holder writes in place: its entries stay where they are.
  FieldMetadata only = metadata_of({{"FIX:tag", "35"}});
  const auto* entry_before = &*only.begin();
  ASSERT_TRUE(only.insert("FIX:zz", "1").ok());
  EXPECT_EQ(&*only.begin(), entry_before);
  EXPECT_EQ(only.size(), 2u);
}

TEST(FieldMetadataTest, CheckedInsertStoresAsGiven) {
  constexpr std::string_view KEY = "VORTHAL:ipc:dictionary-ids";
  FieldMetadata metadata;
  const MetadataInsert inserted = metadata_insert_checked(metadata, std::string(KEY), "[1]");
  EXPECT_TRUE(inserted.changed);
  EXPECT_EQ(keys_of(metadata), std::vector<std::string>{std::string(KEY)});
  EXPECT_EQ(metadata.get(KEY), "[1]");

  const FieldMetadata shared = metadata;
  const MetadataInsert again = metadata_insert_checked(metadata, std::string(KEY), "[1]");
  EXPECT_FALSE(again.changed);
  EXPECT_TRUE(metadata.same_instance(shared));
  EXPECT_TRUE(FieldMetadata().empty());  // the shared empty map was never written
}

TEST(FieldMetadataTest, BuildsRefuseKeysThatComeOutAlike) {
  const Result<FieldMetadata> duplicate =
      FieldMetadata::from_entries({{"fix:tag", "1"}, {"FIX:tag", "2"}});
  ASSERT_FALSE(duplicate.ok());
  EXPECT_EQ(duplicate.error().kind(), ErrorKind::DuplicateMetadataKey);
  EXPECT_EQ(duplicate.error().message(), "duplicate metadata key \"FIX:tag\"");

  // Entries are taken in order: the first failure decides.
  const Result<FieldMetadata> duplicate_first = FieldMetadata::from_text_pairs(
      {{"HTTP:a", "1"}, {"http:A", "2"}, {"alias", ""}});
  ASSERT_FALSE(duplicate_first.ok());
  EXPECT_EQ(duplicate_first.error().message(), "duplicate metadata key \"HTTP:a\"");
  const Result<FieldMetadata> invalid_first = FieldMetadata::from_text_pairs(
      {{"alias", ""}, {"HTTP:a", "1"}, {"http:A", "2"}});
  ASSERT_FALSE(invalid_first.ok());
  EXPECT_EQ(invalid_first.error().message(),
            "invalid metadata value for \"alias\": value must not be empty");
  const Result<FieldMetadata> empty_key = FieldMetadata::from_text_pairs({{"", "x"}});
  ASSERT_FALSE(empty_key.ok());
  EXPECT_EQ(empty_key.error().kind(), ErrorKind::EmptyMetadataKey);
}

TEST(FieldMetadataTest, BuildsStoreCanonicalEntriesInByteOrder) {
  const FieldMetadata metadata = metadata_of({{"zeta", "1"},
                                              {"parquet:field_id", "+07"},
                                              {"FIX", "2"},
                                              {"FIX:a", "3"},
                                              {"FIX-x:c", "4"},
                                              {"\xc3\xa9", "5"},
                                              {"FIXED:d", "6"}});
  EXPECT_EQ(keys_of(metadata), (std::vector<std::string>{"FIX", "FIX-X:c", "FIX:a", "FIXED:d",
                                                         "PARQUET:field_id", "zeta", "\xc3\xa9"}));
  EXPECT_EQ(metadata.get("PARQUET:field_id"), "7");
  EXPECT_EQ(metadata, metadata_of({{"FIXED:d", "6"},
                                   {"FIX-X:c", "4"},
                                   {"PARQUET:field_id", "7"},
                                   {"FIX:a", "3"},
                                   {"zeta", "1"},
                                   {"FIX", "2"},
                                   {"\xc3\xa9", "5"}}));
  EXPECT_LT(metadata_of({{"a", "1"}}), metadata_of({{"a", "2"}}));
}

TEST(FieldMetadataTest, NextPropertyWalksOneNamespace) {
  FieldMetadata metadata = metadata_of(
      {{"FIX:a", "1"}, {"FIX:b", "2"}, {"FIX-x:c", "3"}, {"FIXED:d", "4"}, {"FIX", "5"}});
  std::vector<std::string> names;
  std::optional<std::string> after;
  while (const auto property = metadata.next_property(KnownScheme::Fix, after)) {
    names.emplace_back(property->name);
    after = std::string(property->name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(metadata.next_property(KnownScheme::Fix, "a")->name, "b");
  EXPECT_EQ(metadata.next_property(KnownScheme::Fix, "a")->value, "2");
  EXPECT_EQ(metadata.next_property(KnownScheme::Fix, "b"), std::nullopt);
  EXPECT_EQ(metadata.next_property(KnownScheme::Field, std::nullopt), std::nullopt);

  // A cursor sees what was written between its steps.
  ASSERT_TRUE(metadata.insert("FIX:aa", "6").ok());
  EXPECT_EQ(metadata.next_property(KnownScheme::Fix, "a")->name, "aa");

  // HTTP names are compared in lower case.
  const FieldMetadata http = metadata_of({{"HTTP:accept", "1"}, {"HTTP:etag", "2"}});
  EXPECT_EQ(http.next_property(KnownScheme::Https, std::nullopt)->name, "accept");
  EXPECT_EQ(http.next_property(KnownScheme::Http, "Accept")->name, "etag");
}

TEST(FieldMetadataTest, ClearPropertiesRemovesOneNamespace) {
  FieldMetadata only_fix = metadata_of({{"FIX:a", "1"}, {"fix:b", "2"}});
  EXPECT_TRUE(only_fix.clear_properties(KnownScheme::Fix));
  EXPECT_TRUE(only_fix.same_instance(FieldMetadata()));

  FieldMetadata mixed = metadata_of(
      {{"FIX", "0"}, {"FIX:a", "1"}, {"FIX-x:c", "3"}, {"FIXED:d", "4"}, {"FIX:b", "2"}});
  const FieldMetadata shared = mixed;
  EXPECT_FALSE(mixed.clear_properties(KnownScheme::Digest));
  EXPECT_TRUE(mixed.same_instance(shared));  // nothing to clear: nothing copied
  EXPECT_TRUE(mixed.clear_properties(KnownScheme::Fix));
  EXPECT_EQ(keys_of(mixed), (std::vector<std::string>{"FIX", "FIX-X:c", "FIXED:d"}));
  EXPECT_EQ(shared.size(), 5u);  // the other holder keeps its map
  EXPECT_FALSE(mixed.clear_properties(KnownScheme::Fix));

  FieldMetadata custom = metadata_of({{"acme:x", "1"}, {"ACME-2:y", "2"}});
  EXPECT_TRUE(custom.clear_properties(parse_scheme("ACME").value()));
  EXPECT_EQ(keys_of(custom), std::vector<std::string>{"ACME-2:y"});
}

}  // namespace
}  // namespace vorthal::metadata_field_metadata_test
