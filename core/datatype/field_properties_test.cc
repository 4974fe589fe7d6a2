#include "core/datatype/field_properties.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "core/metadata/field_metadata.h"

namespace vorthal::datatype_field_properties_test {
namespace {

using Tag = DataTypeTag;
using PropertyEntries = std::vector<std::pair<std::string, std::string>>;

std::shared_ptr<const arrow::Field> property_projection_marker() {
  static int anchor = 0;
  return std::shared_ptr<const arrow::Field>(std::shared_ptr<int>(),
                                             reinterpret_cast<const arrow::Field*>(&anchor));
}

// Metadata as given, without the checks of the validated builders: how
// entries written by other layers (Arrow imports) may reach a field.
FieldMetadata property_raw_metadata(std::vector<std::pair<std::string, std::string>> pairs) {
  FieldMetadata metadata;
  for (auto& [key, value] : pairs) {
    (void)metadata_insert_checked(metadata, std::move(key), std::move(value));
  }
  return metadata;
}

Field property_field(std::vector<std::pair<std::string, std::string>> pairs,
                     DataType type = DataType(Tag::Int32)) {
  Field field = Field::from_parts("x", std::move(type), true,
                                  property_raw_metadata(std::move(pairs)));
  field.projection().fill(property_projection_marker());
  return field;
}

bool property_projection_kept(const Field& field) { return field.projection().get() != nullptr; }

std::vector<std::pair<std::string, std::string>> property_entries(const Field& field) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [key, value] : field.metadata()) entries.emplace_back(key, value);
  return entries;
}

// --- Keys and reads ---------------------------------------------------------------

TEST(ProtocolFieldTest, KeysJoinTheNamespaceTextAndTheNameUnchanged) {
  const struct {
    Scheme scheme;
    std::string_view name;
    std::string_view key;
  } cases[] = {
      {Scheme::custom("myns"), "Color", "MYNS:Color"},
      {KnownScheme::Fix, "tag", "FIX:tag"},
      {KnownScheme::Https, "Content-Type", "HTTP:Content-Type"},
      {KnownScheme::S3tables, "x", "S3TABLES:x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProtocolField::key(c.scheme, c.name), c.key);
}

TEST(ProtocolFieldTest, ReadsSeeOnlyTheirNamespaceButCommentAndDisplayFallBack) {
  const Field field = property_field(
      {{"comment", "plain"}, {"display", "Plain"}, {"FIX:display", "Fix"}, {"FIX:tag", "35"}});
  const ProtocolField fix(KnownScheme::Fix, field);
  EXPECT_EQ(fix.get("tag"), "35");
  EXPECT_EQ(fix.get("Tag"), std::nullopt);  // names keep their case
  EXPECT_EQ(fix.get("comment"), std::nullopt);
  EXPECT_EQ(fix.comment(), "plain");
  EXPECT_EQ(fix.display(), "Fix");
  const ProtocolField digest(KnownScheme::Digest, field);
  EXPECT_EQ(digest.display(), "Plain");
  const Field plain = property_field({});
  const ProtocolField bare(KnownScheme::Digest, plain);
  EXPECT_EQ(bare.comment(), std::nullopt);
}

TEST(ProtocolFieldTest, HttpPropertiesAreStoredAndFoundLowerCased) {
  Field field = property_field({});
  ASSERT_TRUE(
      ProtocolField::insert(field, KnownScheme::Https, "Content-Type", "text/plain").ok());
  EXPECT_EQ(property_entries(field), (PropertyEntries{{"HTTP:content-type", "text/plain"}}));
  EXPECT_EQ(ProtocolField(KnownScheme::Http, field).get("CONTENT-TYPE"), "text/plain");
  EXPECT_EQ(ProtocolField::remove(field, KnownScheme::Https, "Content-Type"), "text/plain");
  EXPECT_TRUE(field.metadata().empty());
}

// --- Writes ---------------------------------------------------------------------------

TEST(ProtocolFieldTest, InsertAnswersThePreviousValueAndKeepsTheProjectionWhenUnchanged) {
  Field field = property_field({{"FIX:tag", "35"}});
  const Result<std::optional<std::string>> same =
      ProtocolField::insert(field, KnownScheme::Fix, "tag", "35");
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(*same, "35");
  EXPECT_TRUE(property_projection_kept(field));

  const Result<std::optional<std::string>> changed =
      ProtocolField::insert_owned(field, KnownScheme::Fix, "tag", "36");
  ASSERT_TRUE(changed.ok());
  EXPECT_EQ(*changed, "35");
  EXPECT_FALSE(property_projection_kept(field));
  EXPECT_EQ(field.metadata().get("FIX:tag"), "36");

  field.projection().fill(property_projection_marker());
  const Result<std::optional<std::string>> refused =
      ProtocolField::insert(field, KnownScheme::Fix, "", "1");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "invalid metadata value for \"FIX:\": property name must not be empty");
  EXPECT_TRUE(property_projection_kept(field));
}

TEST(ProtocolFieldTest, RemoveTakesOnePropertyOfTheNamespace) {
  Field field = property_field({{"FIX:tag", "35"}, {"tag", "bare"}});
  EXPECT_EQ(ProtocolField::remove(field, KnownScheme::Fix, "counter"), std::nullopt);
  EXPECT_TRUE(property_projection_kept(field));
  EXPECT_EQ(ProtocolField::remove(field, KnownScheme::Fix, "tag"), "35");
  EXPECT_FALSE(property_projection_kept(field));
  EXPECT_EQ(property_entries(field),
            (PropertyEntries{{"tag", "bare"}}));
}

TEST(ProtocolFieldTest, SetReplacesOnlyItsNamespace) {
  Field field = property_field({{"display", "Price"},
                                {"FIX:tag", "44"},
                                {"FIX:counter", "1"},
                                {"FIXED:x", "y"},
                                {"HTTP:content-type", "text/plain"}});
  ASSERT_TRUE(ProtocolField::set(field, KnownScheme::Fix, {{"tag", "35"}}).ok());
  EXPECT_EQ(property_entries(field), (PropertyEntries{
                                         {"FIX:tag", "35"},
                                         {"FIXED:x", "y"},
                                         {"HTTP:content-type", "text/plain"},
                                         {"display", "Price"}}));
  EXPECT_FALSE(property_projection_kept(field));

  // The same properties again change nothing.
  field.projection().fill(property_projection_marker());
  ASSERT_TRUE(ProtocolField::set(field, KnownScheme::Fix, {{"tag", "35"}}).ok());
  EXPECT_TRUE(property_projection_kept(field));

  // Two names that come out alike fail the call; nothing changes.
  const Result<void> refused =
      ProtocolField::set(field, KnownScheme::Http, {{"Accept", "a"}, {"accept", "b"}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind(), ErrorKind::DuplicateMetadataKey);
  EXPECT_EQ(field.metadata().get("HTTP:content-type"), "text/plain");
  EXPECT_TRUE(property_projection_kept(field));

  // No pairs clear the namespace.
  ASSERT_TRUE(ProtocolField::set(field, KnownScheme::Fix, {}).ok());
  EXPECT_EQ(field.metadata().get("FIX:tag"), std::nullopt);
  EXPECT_EQ(field.metadata().size(), 3u);
}

TEST(ProtocolFieldTest, IsDerivedLooksAtTheViewAndThePartitionNamespace) {
  const struct {
    std::vector<std::pair<std::string, std::string>> metadata;
    KnownScheme view;
    bool derived;
  } cases[] = {
      {{{"DIGEST:sources", "[]"}}, KnownScheme::Digest, true},
      {{{"TRANSFORM:expression", "a + 1"}}, KnownScheme::Transform, true},
      {{{"TRANSFORM:function", "f"}}, KnownScheme::Transform, true},
      {{{"PARTITION:transform", "year"}}, KnownScheme::Fix, true},
      {{{"PARTITION:sources", "a"}}, KnownScheme::Digest, true},
      {{{"TRANSFORM:expression", "a + 1"}}, KnownScheme::Digest, false},
      {{{"PARTITION:expression", "a"}}, KnownScheme::Fix, false},
      {{}, KnownScheme::Partition, false},
  };
  for (const auto& c : cases) {
    const Field field = property_field(c.metadata);
    EXPECT_EQ(ProtocolField(c.view, field).is_derived(), c.derived)
        << c.metadata.size() << " " << static_cast<int>(c.view);
  }
}

TEST(ProtocolFieldTest, PartitionPropertiesBelongToThePartitionView) {
  EXPECT_EQ(ProtocolField::require_partition_view(KnownScheme::Partition, "term"), std::nullopt);
  EXPECT_EQ(ProtocolField::require_partition_view(Scheme::custom("partition"), "term"),
            std::nullopt);
  EXPECT_EQ(ProtocolField::require_partition_view(KnownScheme::Fix, "term"),
            "term is a partition property, and this is a fix view");
  EXPECT_EQ(ProtocolField::require_partition_view(Scheme::custom("acme"), "transform"),
            "transform is a partition property, and this is a acme view");
}

// --- Field metadata setters -------------------------------------------------------

TEST(FieldSetterTest, NewFieldsShareTheEmptyMetadataUntilOneWrites) {
  Field first("a", DataType(Tag::Int32), true);
  const Field second("b", DataType(Tag::Int32), true);
  EXPECT_TRUE(first.metadata().same_instance(second.metadata()));
  ASSERT_TRUE(first.set_display("A").ok());
  EXPECT_EQ(first.metadata().get("display"), "A");
  EXPECT_TRUE(second.metadata().empty());
}

TEST(FieldSetterTest, TextSettersCompareBeforeTheyWrite) {
  Field field = property_field({{"display", "Price"}});
  ASSERT_TRUE(field.set_display("Price").ok());
  EXPECT_TRUE(property_projection_kept(field));
  ASSERT_TRUE(field.set_display("Cost").ok());
  EXPECT_FALSE(property_projection_kept(field));
  EXPECT_EQ(field.metadata().get("display"), "Cost");

  field.projection().fill(property_projection_marker());
  ASSERT_TRUE(field.set_description("What it costs").ok());
  EXPECT_FALSE(property_projection_kept(field));
  EXPECT_EQ(field.metadata().get("description"), "What it costs");

  const Result<std::optional<std::string>> first = field.set_fix_alias("Px");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(*first, std::nullopt);
  const Result<std::optional<std::string>> second = field.set_fix_alias("LastPx");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, "Px");
  EXPECT_EQ(field.metadata().get("FIX:alias"), "LastPx");
}

TEST(FieldSetterTest, RefusedTextsLeaveTheFieldUnchanged) {
  const struct {
    Result<void> (Field::*setter)(std::string);
    std::string text;
    std::string_view message;
  } cases[] = {
      {&Field::set_display, "", "invalid metadata value for \"display\": value must not be empty"},
      {&Field::set_description, "a\nb",
       "invalid metadata value for \"description\": value must not contain control characters"},
  };
  for (const auto& c : cases) {
    Field field = property_field({{"display", "Price"}});
    const Result<void> refused = (field.*c.setter)(c.text);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), c.message);
    EXPECT_EQ(field.metadata().get("display"), "Price");
    EXPECT_TRUE(property_projection_kept(field));
  }
}

TEST(FieldSetterTest, MetadataReplacementChangesOnlyOnDifference) {
  Field field = property_field({{"FIX:tag", "35"}, {"display", "Tag"}});
  const FieldMetadata before = field.metadata();

  ASSERT_TRUE(field.set_metadata_from_map({{"display", "Tag"}, {"fix:tag", "35"}}).ok());
  EXPECT_TRUE(property_projection_kept(field));
  EXPECT_TRUE(field.metadata().same_instance(before));

  const Result<void> wrong = field.set_metadata_from_map({{"display", ""}, {"FIX:tag", "1"}});
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error().kind(), ErrorKind::InvalidMetadataValue);
  const Result<void> twice = field.set_metadata_from_map({{"FIX:tag", "1"}, {"fix:tag", "2"}});
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error().message(), "duplicate metadata key \"FIX:tag\"");
  EXPECT_TRUE(field.metadata().same_instance(before));
  EXPECT_TRUE(property_projection_kept(field));

  ASSERT_TRUE(field.set_metadata_from_pair(std::pair<std::string, std::string>("comment", "c"))
                  .ok());
  EXPECT_EQ(property_entries(field),
            (PropertyEntries{{"comment", "c"}}));
  EXPECT_FALSE(property_projection_kept(field));

  ASSERT_TRUE(field.set_metadata_from_pair(std::nullopt).ok());
  EXPECT_TRUE(field.metadata().same_instance(FieldMetadata()));
}

TEST(FieldSetterTest, FieldIdOverflowErrorNamesTheField) {
  const Error error = field_id_overflow_error(Field("id", DataType(Tag::Int32), true));
  EXPECT_EQ(error.kind(), ErrorKind::InvalidRecord);
  EXPECT_EQ(error.message(),
            "invalid record value at $.id: expected a field identifier below 2147483647, got an "
            "overflow");
}

// --- Reserved properties -------------------------------------------------------------

TEST(ReservedPropertyTest, InitIsStoredOnlyWhenFalse) {
  Field field = property_field({});
  field.set_init(true);
  EXPECT_TRUE(field.metadata().empty());
  EXPECT_TRUE(property_projection_kept(field));
  EXPECT_EQ(field.is_init().value(), true);

  field.set_init(false);
  EXPECT_EQ(field.metadata().get("FIELD:init"), "false");
  EXPECT_FALSE(property_projection_kept(field));
  field.projection().fill(property_projection_marker());
  field.set_init(false);
  EXPECT_TRUE(property_projection_kept(field));
  EXPECT_EQ(field.is_init().value(), false);

  field.set_init(true);
  EXPECT_TRUE(field.metadata().empty());
  EXPECT_FALSE(property_projection_kept(field));
}

TEST(ReservedPropertyTest, InitReadsExactlyTrueOrFalse) {
  EXPECT_EQ(property_field({{"FIELD:init", "true"}}).is_init().value(), true);
  for (const std::string_view stored : {"False", "", "yes"}) {
    const Field field = property_field({{"FIELD:init", std::string(stored)}});
    const Result<bool> read = field.is_init();
    ASSERT_FALSE(read.ok()) << stored;
    EXPECT_EQ(read.error().message(), "invalid metadata value for \"FIELD:init\": expected true "
                                      "or false, got \"" + std::string(stored) + "\"");
  }
}

TEST(ReservedPropertyTest, ParquetFieldIdIsRemovedEvenWhenItDoesNotRead) {
  const struct {
    std::string_view stored;
    std::optional<std::int32_t> id;  // none: the read fails
  } cases[] = {
      {"+12", 12},
      {"-2147483648", -2147483647 - 1},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Field field = property_field({{"PARQUET:field_id", std::string(c.stored)}, {"a", "b"}});
    const Result<std::optional<std::int32_t>> removed = field.remove_parquet_field_id();
    if (c.id) {
      ASSERT_TRUE(removed.ok());
      EXPECT_EQ(*removed, c.id);
    } else {
      ASSERT_FALSE(removed.ok());
      EXPECT_EQ(removed.error().message(),
                "invalid metadata value for \"PARQUET:field_id\": must be a signed 32-bit decimal "
                "integer");
    }
    EXPECT_EQ(field.metadata().get("PARQUET:field_id"), std::nullopt);
    EXPECT_EQ(field.metadata().size(), 1u);
    EXPECT_FALSE(property_projection_kept(field));
  }
  Field without = property_field({});
  EXPECT_EQ(without.remove_parquet_field_id().value(), std::nullopt);
  EXPECT_TRUE(property_projection_kept(without));
}

TEST(ReservedPropertyTest, DigestFieldLenCountsChildrenThatAreNoHolders) {
  std::vector<Field> children;
  children.push_back(property_field({{"DIGEST:role", "holder"}}));
  children.push_back(property_field({{"DIGEST:role", "Holder"}}));
  children.push_back(property_field({}));
  for (std::size_t i = 0; i < children.size(); ++i) children[i].set_name(std::to_string(i));
  const Field record("r", DataType::struct_unchecked(std::move(children)), false);
  EXPECT_EQ(record.digest_field_len(), 2u);
  EXPECT_EQ(property_field({{"DIGEST:role", "holder"}}).digest_field_len(), 0u);
  EXPECT_EQ(Field("e", DataType::struct_unchecked({}), false).digest_field_len(), 0u);
}

}  // namespace
}  // namespace vorthal::datatype_field_properties_test
