#include "core/arrow/import.h"

#include <arrow/extension/bool8.h>
#include <arrow/extension/json.h>
#include <arrow/extension/opaque.h>
#include <arrow/extension/parquet_variant.h>
#include <arrow/extension/uuid.h>
#include <arrow/extension_type.h>
#include <arrow/io/memory.h>
#include <arrow/ipc/dictionary.h>
#include <arrow/ipc/reader.h>
#include <arrow/ipc/writer.h>
#include <arrow/type.h>
#include <arrow/util/key_value_metadata.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "core/arrow/extension.h"
#include "core/arrow/projection.h"
#include "core/arrow/schema.h"
#include "core/datatype/string_parameters.h"
#include "core/error.h"
#include "core/temporal/timezone.h"

namespace vorthal::arrow_import_test {
namespace {

using Tag = DataTypeTag;

std::shared_ptr<arrow::KeyValueMetadata> import_metadata(
    std::vector<std::pair<std::string, std::string>> pairs) {
  auto metadata = std::make_shared<arrow::KeyValueMetadata>();
  for (auto& [key, value] : pairs) metadata->Append(key, value);
  return metadata;
}

std::shared_ptr<arrow::KeyValueMetadata> extension_entries(std::string name,
                                                           std::optional<std::string> metadata) {
  auto entries = import_metadata({{"ARROW:extension:name", std::move(name)}});
  if (metadata) entries->Append("ARROW:extension:metadata", *metadata);
  return entries;
}

// The imported field as text: its datatype and the metadata keys it kept.
std::string import_outcome(const std::shared_ptr<arrow::Field>& arrow_field) {
  auto imported = field_from_arrow(arrow_field);
  if (!imported.ok()) return imported.error().message();
  std::string text = imported->datatype().to_string();
  for (const auto& [key, value] : imported->metadata()) text += " " + key + "=" + value;
  return text;
}

TEST(ArrowImportTest, DatatypesReadBackFromArrow) {
  const struct {
    std::shared_ptr<arrow::DataType> type;
    std::string_view outcome;
  } cases[] = {
      {arrow::duration(arrow::TimeUnit::SECOND), "duration64(s)"},
      {arrow::timestamp(arrow::TimeUnit::MICRO), "datetime64(us)"},
      {arrow::timestamp(arrow::TimeUnit::MICRO, "UTC"), "datetime64(us,\"UTC\")"},
      {arrow::timestamp(arrow::TimeUnit::NANO, "+05:30"), "datetime64(ns,\"+05:30\")"},
      {arrow::month_day_nano_interval(), "interval(month_day_nano)"},
      {arrow::fixed_size_binary(16), "fixed_binary(16)"},
      {arrow::utf8_view(), "utf8_view"},
      {arrow::decimal64(18, -2), "decimal64(18,-2)"},
      {arrow::map(arrow::utf8(), arrow::int32(), true),
       "map(field(\"entries\",struct(field(\"key\",utf8,nullable=false,metadata={}),"
       "field(\"value\",int32,nullable=true,metadata={})),nullable=false,metadata={}),"
       "keys_sorted=true)"},
      {arrow::fixed_size_list(arrow::field("x", arrow::int8()), 3),
       "fixed_size_serie(field(\"x\",int8,nullable=true,metadata={}),3)"},
      {arrow::sparse_union({arrow::field("a", arrow::int32()), arrow::field("b", arrow::utf8())},
                           {0, 5}),
       "union(sparse,0=field(\"a\",int32,nullable=true,metadata={}),"
       "5=field(\"b\",utf8,nullable=true,metadata={}))"},
      {arrow::fixed_size_binary(0),
       "invalid bytes datatype: expected a width of at least one byte, got 0"},
      {arrow::fixed_size_binary(-1), "invalid bytes datatype: width must be non-negative: -1"},
      {arrow::fixed_size_list(arrow::field("x", arrow::int8()), -1),
       "invalid FixedSizeSerie datatype: length must be non-negative: -1"},
      {arrow::struct_({arrow::field("a", arrow::int8()), arrow::field("a", arrow::int16())}),
       "invalid StructType datatype: duplicate field name \"a\""},
      {arrow::dense_union({arrow::field("a", arrow::int32()), arrow::field("a", arrow::int8())},
                          {0, 1}),
       "invalid Union datatype: duplicate field name \"a\""},
      {arrow::dictionary(arrow::int32(), arrow::utf8()), "dictionary(int32,utf8)"},
      {arrow::timestamp(arrow::TimeUnit::SECOND, "bad\x01zone"),
       "invalid timezone expression at byte 3: "},
      {arrow::extension::uuid(), "uuid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type->ToString());
    auto imported = datatype_from_arrow_type(*c.type, 0);
    const std::string outcome =
        imported.ok() ? imported->to_string() : imported.error().message();
    EXPECT_EQ(outcome.substr(0, c.outcome.size()), c.outcome);
  }
}

std::shared_ptr<arrow::DataType> nested_arrow_lists(int levels) {
  std::shared_ptr<arrow::DataType> type = arrow::int32();
  for (int i = 0; i < levels; ++i) type = arrow::list(arrow::field("item", type));
  return type;
}

TEST(ArrowImportTest, FieldNamesMustBeUtf8) {
  // Arrow leaves names unchecked and IPC bytes may carry any; a name that is
  // not UTF-8 is refused with the field's position in its parent.
  const std::string bad = "\xff";
  const auto int32 = arrow::int32();
  const struct {
    std::shared_ptr<arrow::Field> field;
    std::string_view outcome;
  } cases[] = {
      {arrow::field(bad, int32),
       "invalid ArrowImport datatype: field name at position 0 is not valid UTF-8"},
      {arrow::field("s", arrow::struct_({arrow::field("a", int32), arrow::field(bad, int32)})),
       "invalid ArrowImport datatype: field name at position 1 is not valid UTF-8"},
      {arrow::field("l", arrow::list(arrow::field("a\xc3", int32))),
       "invalid ArrowImport datatype: field name at position 0 is not valid UTF-8"},
      {arrow::field("u", arrow::dense_union({arrow::field("a", int32), arrow::field(bad, int32)},
                                            {0, 1})),
       "invalid ArrowImport datatype: field name at position 1 is not valid UTF-8"},
      {arrow::field("m", std::make_shared<arrow::MapType>(arrow::field("k", int32, false),
                                                          arrow::field(bad, int32))),
       "invalid ArrowImport datatype: field name at position 1 is not valid UTF-8"},
      {arrow::field("r", arrow::run_end_encoded(arrow::int16(), arrow::struct_({arrow::field(
                                                                   bad, int32)}))),
       "invalid ArrowImport datatype: field name at position 0 is not valid UTF-8"},
      {arrow::field("\xe2\x82\xac", int32), "int32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    EXPECT_EQ(import_outcome(c.field), c.outcome);
    auto borrowed = Field::from_arrow_field(*c.field, 0);
    EXPECT_EQ(borrowed.ok() ? borrowed->datatype().to_string() : borrowed.error().message(),
              c.outcome);
  }
  const auto schema = arrow::schema({arrow::field("a", int32), arrow::field(bad, int32)});
  auto imported = from_arrow_schema("row", *schema);
  ASSERT_FALSE(imported.ok());
  EXPECT_EQ(imported.error().message(),
            "invalid ArrowImport datatype: field name at position 1 is not valid UTF-8");
}

TEST(ArrowImportTest, NestingIsBoundedThroughFieldsAndDictionaries) {
  EXPECT_TRUE(datatype_from_arrow_type(*nested_arrow_lists(63), 0).ok());
  const std::string limit =
      "invalid ArrowImport datatype: datatype nesting exceeds the limit of 64";
  for (const int levels : {64, 10000}) {
    auto deep = datatype_from_arrow_type(*nested_arrow_lists(levels), 0);
    ASSERT_FALSE(deep.ok());
    EXPECT_EQ(deep.error().message(), limit);
  }
  auto at_limit = field_from_arrow(arrow::field("x", arrow::int8()), 64);
  ASSERT_FALSE(at_limit.ok());
  EXPECT_EQ(at_limit.error().message(), limit);

  auto dictionaries = [](int levels) {
    std::shared_ptr<arrow::DataType> type = arrow::int32();
    for (int i = 0; i < levels; ++i) type = arrow::dictionary(arrow::int8(), type);
    return type;
  };
  EXPECT_TRUE(datatype_from_arrow_type(*dictionaries(63), 0).ok());
  EXPECT_TRUE(datatype_from_arrow_type(*arrow::int32(), 63).ok());
  EXPECT_FALSE(datatype_from_arrow_type(*arrow::dictionary(arrow::int8(), arrow::int8()), 63).ok());
  auto too_deep = datatype_from_arrow_type(*dictionaries(64), 0);
  ASSERT_FALSE(too_deep.ok());
  EXPECT_EQ(too_deep.error().message(), limit);
}

TEST(ArrowImportTest, ExtensionsAreRecognisedOnTheirStorageOnly) {
  const struct {
    std::shared_ptr<arrow::Field> field;
    std::string_view outcome;
  } cases[] = {
      {arrow::field("f", arrow::utf8(), true, import_metadata({{"ARROW:extension:metadata", "x"}})),
       "utf8 ARROW:extension:metadata=x"},
      {arrow::field("f", arrow::fixed_size_binary(16), true, extension_entries("arrow.uuid", "")),
       "uuid"},
      {arrow::field("f", arrow::fixed_size_binary(16), true,
                    extension_entries("arrow.uuid", std::nullopt)),
       "uuid"},
      {arrow::field("f", arrow::fixed_size_binary(8), true, extension_entries("arrow.uuid", "")),
       "fixed_binary(8) ARROW:extension:metadata= ARROW:extension:name=arrow.uuid"},
      {arrow::field("f", arrow::fixed_size_binary(16), true, extension_entries("arrow.uuid", "v")),
       "fixed_binary(16) ARROW:extension:metadata=v ARROW:extension:name=arrow.uuid"},
      {arrow::field("f", arrow::utf8(), true, extension_entries("vorthal.ccy", "")), "ccy"},
      {arrow::field("f", arrow::large_utf8(), true, extension_entries("vorthal.ccy", "")),
       "large_utf8 ARROW:extension:metadata= ARROW:extension:name=vorthal.ccy"},
      {arrow::field("f", arrow::utf8(), true, extension_entries("vorthal.currency", "")),
       "invalid metadata value for \"ARROW:extension:name\": Arrow field f uses retired "
       "extension vorthal.currency; expected vorthal.ccy"},
      {arrow::field("f", arrow::dictionary(arrow::int32(), arrow::utf8(), true), true,
                    extension_entries("vorthal.url", "")),
       "dictionary(int32,url)"},
      {arrow::field("f", arrow::utf8(), true, extension_entries("vorthal.string", std::nullopt)),
       "utf8 ARROW:extension:name=vorthal.string"},
      {arrow::field("f", arrow::utf8(), true,
                    extension_entries("vorthal.string", R"({"layout":"ascii"})")),
       "ascii"},
      {arrow::field("f", arrow::large_utf8(), true,
                    extension_entries("vorthal.string", R"({"layout":"ascii"})")),
       "large_utf8 ARROW:extension:metadata={\"layout\":\"ascii\"} "
       "ARROW:extension:name=vorthal.string"},
      {arrow::field("f", arrow::utf8(), true, extension_entries("vorthal.string", "{")),
       "invalid metadata value for \"ARROW:extension:metadata\": invalid string datatype: "
       "expected string parameters, got expected an object key at byte 1"},
      {arrow::field("f", arrow::binary(), true,
                    extension_entries("vorthal.bytes", R"({"layout":"fixed_binary","fixed":0})")),
       "invalid metadata value for \"ARROW:extension:metadata\": invalid bytes datatype: expected "
       "a width of at least one byte, got 0"},
      {arrow::field("f", arrow::binary_view(), true,
                    extension_entries("vorthal.bytes", R"({"layout":"large_binary_view"})")),
       "large_binary_view"},
      {arrow::field("f", arrow::binary(), true,
                    extension_entries("vorthal.bytes", R"({"layout":"sized_binary","max":12})")),
       "sized_binary(12)"},
      {arrow::field("f", arrow::fixed_size_binary(10), true,
                    extension_entries("vorthal.bytes", R"({"layout":"fixed_binary","fixed":12})")),
       "fixed_binary(10) ARROW:extension:metadata={\"layout\":\"fixed_binary\",\"fixed\":12} "
       "ARROW:extension:name=vorthal.bytes"},
      {arrow::field("f", arrow::large_binary(), true, extension_entries("geoarrow.wkb", "")),
       "large_binary ARROW:extension:metadata= ARROW:extension:name=geoarrow.wkb"},
      {arrow::field("f", arrow::binary(), true, extension_entries("geoarrow.wkb", "[")),
       "invalid metadata value for \"ARROW:extension:metadata\": invalid geospatial datatype: "
       "expected a GeoArrow JSON metadata object, got unparsable JSON: expected a value, got "
       "the end of the document at byte 1"},
      {arrow::field("f", arrow::binary(), true,
                    extension_entries("geoarrow.wkb", R"({"crs":"EPSG:4326","edges":"karney"})")),
       "geography(\"EPSG:4326\",\"karney\")"},
      {arrow::field("f", arrow::binary(), true, extension_entries("geoarrow.wkb", std::nullopt)),
       "geometry"},
      {arrow::field("f",
                    arrow::struct_({arrow::field("metadata", arrow::binary(), true),
                                    arrow::field("value", arrow::binary())}),
                    true, extension_entries("arrow.parquet.variant", "")),
       "struct(field(\"metadata\",binary,nullable=true,metadata={}),"
       "field(\"value\",binary,nullable=true,metadata={})) "
       "ARROW:extension:metadata= ARROW:extension:name=arrow.parquet.variant"},
      {arrow::field("f",
                    arrow::struct_({arrow::field("value", arrow::large_binary()),
                                    arrow::field("extra", arrow::int8()),
                                    arrow::field("metadata", arrow::binary_view(), false)}),
                    true, extension_entries("arrow.parquet.variant", "")),
       "variant"},
      {arrow::field("f", arrow::utf8(), true, extension_entries("acme.thing", "p")),
       "utf8 ARROW:extension:metadata=p ARROW:extension:name=acme.thing"},
      // Extension types Arrow C++ registers arrive as arrow::ExtensionType.
      {arrow::field("f", arrow::extension::uuid(), true, import_metadata({{"x", "y"}})),
       "uuid x=y"},
      {arrow::field("f", arrow::extension::json(arrow::utf8())),
       "utf8 ARROW:extension:metadata= ARROW:extension:name=arrow.json"},
      {arrow::field("f", arrow::dictionary(arrow::int16(), arrow::extension::uuid())),
       "dictionary(int16,uuid)"},
      {arrow::field("f", arrow::list(arrow::field("u", arrow::extension::uuid()))),
       "serie(field(\"u\",uuid,nullable=true,metadata={}))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field->ToString(true));
    EXPECT_EQ(import_outcome(c.field), c.outcome);
  }
}

// The extension keys are metadata keys like any other: a namespace spelt in
// another case is the same key, read as the extension it names, never stored
// as a caller-set entry that the next export writes as the real one.
TEST(ArrowImportTest, ExtensionKeysMatchInAnyNamespaceCase) {
  const std::string duplicate = "duplicate metadata key \"ARROW:extension:name\"";
  const struct {
    std::shared_ptr<arrow::Field> field;
    std::string_view outcome;
  } cases[] = {
      {arrow::field("f", arrow::utf8(), true,
                    import_metadata({{"ArROW:extension:name", "vorthal.url"}})),
       "url"},
      {arrow::field("f", arrow::binary(), true,
                    import_metadata({{"arrow:extension:name", "geoarrow.wkb"},
                                     {"Arrow:extension:metadata", R"({"crs":"EPSG:4326"})"}})),
       "geometry(\"EPSG:4326\")"},
      {arrow::field("f", arrow::list(arrow::field("i", arrow::fixed_size_binary(16), true,
                                                  import_metadata({{"arrow:extension:name",
                                                                    "arrow.uuid"}})))),
       "serie(field(\"i\",uuid,nullable=true,metadata={}))"},
      {arrow::field("f", arrow::utf8(), true,
                    import_metadata({{"arrow:extension:name", "vorthal.currency"}})),
       "invalid metadata value for \"ARROW:extension:name\": Arrow field f uses retired "
       "extension vorthal.currency; expected vorthal.ccy"},
      // Extension metadata in another spelling still keeps the location
      // extension from the utf8 column.
      {arrow::field("f", arrow::utf8(), true,
                    import_metadata({{"ARROW:extension:name", "vorthal.url"},
                                     {"arrow:extension:metadata", "x"}})),
       "utf8 ARROW:extension:metadata=x ARROW:extension:name=vorthal.url"},
      // Two spellings of one key name the extension twice.
      {arrow::field("f", arrow::fixed_size_binary(16), true,
                    import_metadata({{"ARROW:extension:name", "arrow.uuid"},
                                     {"arrow:extension:name", "vorthal.url"}})),
       duplicate},
      {arrow::field("f", arrow::extension::uuid(), true,
                    import_metadata({{"arrow:extension:name", "arrow.uuid"}})),
       duplicate},
      // Only the namespace folds: these are other keys.
      {arrow::field("f", arrow::utf8(), true,
                    import_metadata({{"arrow:Extension:name", "vorthal.url"}})),
       "utf8 ARROW:Extension:name=vorthal.url"},
      {arrow::field("f", arrow::utf8(), true,
                    import_metadata({{"arrow_:extension:name", "vorthal.url"}})),
       "utf8 arrow_:extension:name=vorthal.url"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field->ToString(true));
    EXPECT_EQ(import_outcome(c.field), c.outcome);
    auto imported = field_from_arrow(c.field);
    if (!imported.ok()) continue;
    // What was imported projects, and its projection imports as itself.
    Field rebuilt = Field::from_parts(imported->name(), imported->datatype(),
                                      imported->nullable(), imported->metadata());
    auto projected = arrow_field(rebuilt);
    ASSERT_TRUE(projected.ok()) << projected.error().message();
    auto again = field_from_arrow(*projected);
    ASSERT_TRUE(again.ok()) << again.error().message();
    EXPECT_TRUE(*again == *imported) << again->to_string() << "\n" << imported->to_string();
  }
}

TEST(ArrowImportTest, ArrowFieldIsKeptAsProjectionOnlyWhenItIsOne) {
  auto plain = arrow::field("s", arrow::struct_({arrow::field("a", arrow::int8())}), false,
                            import_metadata({{"FIX:tag", "1"}}));
  auto imported = field_from_arrow(plain);
  ASSERT_TRUE(imported.ok());
  EXPECT_EQ(arrow_field(*imported)->get(), plain.get());

  // A recognised extension's field lost its extension entries: projected anew.
  auto uuid = arrow::field("u", arrow::fixed_size_binary(16), true,
                           extension_entries("arrow.uuid", ""));
  auto from_uuid = field_from_arrow(uuid);
  ASSERT_TRUE(from_uuid.ok());
  EXPECT_NE(arrow_field(*from_uuid)->get(), uuid.get());
  EXPECT_TRUE((*arrow_field(*from_uuid))->Equals(*uuid, true));

  // Keys that validation restates, and Arrow extension types below, are not
  // what the projection writes.
  auto json =
      arrow::field("s", arrow::struct_({arrow::field("j", arrow::extension::json(arrow::utf8()))}));
  for (const auto& changed :
       {arrow::field("l", arrow::int8(), true, import_metadata({{"fix:tag", "1"}})), json}) {
    auto from_changed = field_from_arrow(changed);
    ASSERT_TRUE(from_changed.ok());
    auto projected = arrow_field(*from_changed);
    ASSERT_TRUE(projected.ok());
    EXPECT_NE(projected->get(), changed.get());
  }
  auto projected = arrow_field(*field_from_arrow(json));
  EXPECT_EQ((*projected)->type()->field(0)->type()->id(), arrow::Type::STRING);
  EXPECT_EQ(*(*projected)->type()->field(0)->metadata()->Get("ARROW:extension:name"), "arrow.json");
}

// An extension type no registry knows: it reaches the import as an
// arrow::ExtensionType instance, as one registered by a host application does.
class ImportTestExtension : public arrow::ExtensionType {
 public:
  ImportTestExtension(std::string name, std::shared_ptr<arrow::DataType> storage,
                      std::string serialized)
      : arrow::ExtensionType(std::move(storage)),
        name_(std::move(name)),
        serialized_(std::move(serialized)) {}

  std::string extension_name() const override { return name_; }
  bool ExtensionEquals(const arrow::ExtensionType& other) const override {
    return other.extension_name() == name_ && other.Serialize() == serialized_;
  }
  std::shared_ptr<arrow::Array> MakeArray(std::shared_ptr<arrow::ArrayData> data) const override {
    return std::make_shared<arrow::ExtensionArray>(std::move(data));
  }
  arrow::Result<std::shared_ptr<arrow::DataType>> Deserialize(
      std::shared_ptr<arrow::DataType> storage, const std::string& serialized) const override {
    return std::make_shared<ImportTestExtension>(name_, std::move(storage), serialized);
  }
  std::string Serialize() const override { return serialized_; }

 private:
  std::string name_;
  std::string serialized_;
};

std::shared_ptr<arrow::DataType> test_extension(std::string name,
                                                std::shared_ptr<arrow::DataType> storage,
                                                std::string serialized = "") {
  return std::make_shared<ImportTestExtension>(std::move(name), std::move(storage),
                                               std::move(serialized));
}

TEST(ArrowImportTest, ExtensionFallbacksAndExtensionTypeInstances) {
  const auto opaque = arrow::extension::opaque(arrow::binary(), "point", "acme");
  const std::string opaque_metadata =
      static_cast<const arrow::ExtensionType&>(*opaque).Serialize();
  const auto variant_storage = arrow::struct_({arrow::field("metadata", arrow::binary(), false),
                                               arrow::field("value", arrow::binary(), false)});
  const std::string retired =
      "invalid metadata value for \"ARROW:extension:name\": Arrow field f uses retired "
      "extension vorthal.currency; expected vorthal.ccy";
  const struct {
    std::shared_ptr<arrow::Field> field;
    std::string outcome;
  } cases[] = {
      // Listed names on the wrong storage, or with metadata where none belongs.
      {arrow::field("f", arrow::utf8_view(), true, extension_entries("vorthal.ccy", "")),
       "utf8_view ARROW:extension:metadata= ARROW:extension:name=vorthal.ccy"},
      {arrow::field("f", arrow::utf8(), true, extension_entries("vorthal.ccy", "x")),
       "utf8 ARROW:extension:metadata=x ARROW:extension:name=vorthal.ccy"},
      {arrow::field("f", arrow::large_utf8(), true, extension_entries("vorthal.url", "")),
       "large_utf8 ARROW:extension:metadata= ARROW:extension:name=vorthal.url"},
      {arrow::field("f", arrow::utf8(), true, extension_entries("vorthal.timezone", std::nullopt)),
       "timezone"},
      {arrow::field("f", arrow::utf8(), true, extension_entries("arrow.uuid", "")),
       "utf8 ARROW:extension:metadata= ARROW:extension:name=arrow.uuid"},
      {arrow::field("f", arrow::binary(), true, extension_entries("vorthal.bytes", std::nullopt)),
       "binary ARROW:extension:name=vorthal.bytes"},
      {arrow::field("f", arrow::binary(), true, extension_entries("vorthal.bytes", "")),
       "binary ARROW:extension:metadata= ARROW:extension:name=vorthal.bytes"},
      {arrow::field("f", arrow::int32(), false, extension_entries("acme.point", "p")),
       "int32 ARROW:extension:metadata=p ARROW:extension:name=acme.point"},
      {arrow::field("f", arrow::utf8(), true, extension_entries("Vorthal.ccy", "")),
       "utf8 ARROW:extension:metadata= ARROW:extension:name=Vorthal.ccy"},
      // Only the two exact extension keys are dropped.
      {arrow::field("f", arrow::utf8(), true,
                    import_metadata({{"ARROW:extension:name", "vorthal.urn"},
                                     {"ARROW:extension:other", "o"}})),
       "urn ARROW:extension:other=o"},
      {arrow::field("f", arrow::binary(), true, extension_entries("vorthal.currency", "")),
       retired},
      // Metadata entries are checked on both paths.
      {arrow::field("f", arrow::fixed_size_binary(16), true,
                    import_metadata({{"ARROW:extension:name", "arrow.uuid"}, {"", "v"}})),
       "metadata keys must not be empty"},
      {arrow::field("f", arrow::int8(), true, import_metadata({{"", "v"}})),
       "metadata keys must not be empty"},
      // Instances of Arrow's own extension types and of others'.
      {arrow::field("f", arrow::extension::bool8()),
       "int8 ARROW:extension:metadata= ARROW:extension:name=arrow.bool8"},
      {arrow::field("f", opaque),
       "binary ARROW:extension:metadata=" + opaque_metadata + " ARROW:extension:name=arrow.opaque"},
      {arrow::field("f", arrow::extension::variant(variant_storage)), "variant"},
      {arrow::field("f", test_extension("vorthal.url", arrow::utf8())), "url"},
      {arrow::field("f", test_extension("vorthal.mic", arrow::utf8()), true,
                    import_metadata({{"FIX:tag", "30"}})),
       "mic FIX:tag=30"},
      {arrow::field("f", test_extension("vorthal.string", arrow::utf8(),
                                        R"({"layout":"sized_ascii","max":4})")),
       "sized_ascii(4)"},
      {arrow::field("f", test_extension("acme.point", arrow::int32(), "p")),
       "int32 ARROW:extension:metadata=p ARROW:extension:name=acme.point"},
      {arrow::field("f", test_extension("vorthal.currency", arrow::utf8())), retired},
      {arrow::field("f", arrow::struct_({arrow::field("c", test_extension("vorthal.isin",
                                                                          arrow::utf8()))})),
       "struct(field(\"c\",isin,nullable=true,metadata={}))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field->ToString(true));
    EXPECT_EQ(import_outcome(c.field), c.outcome);
  }
}

TEST(ArrowImportTest, DictionaryFieldsTakeTheArrowOrderedFlag) {
  const struct {
    std::shared_ptr<arrow::Field> field;
    std::string_view datatype;
    bool ordered;
  } cases[] = {
      {arrow::field("f", arrow::dictionary(arrow::int32(), arrow::utf8(), true), true,
                    extension_entries("vorthal.url", "")),
       "dictionary(int32,url)", true},
      {arrow::field("f", arrow::dictionary(arrow::int32(), arrow::utf8(), false), true,
                    extension_entries("vorthal.url", "")),
       "dictionary(int32,url)", false},
      {arrow::field("f", arrow::dictionary(arrow::int8(), arrow::utf8(), true)),
       "dictionary(int8,utf8)", true},
      {arrow::field("f", arrow::dictionary(arrow::uint16(), arrow::extension::uuid(), true)),
       "dictionary(uint16,uuid)", true},
      {arrow::field("f", arrow::dictionary(arrow::int16(), arrow::large_utf8(), true), true,
                    extension_entries("vorthal.url", "")),
       "dictionary(int16,large_utf8)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field->ToString(true));
    auto imported = Field::from_arrow_field(*c.field, 0);
    ASSERT_TRUE(imported.ok()) << imported.error().message();
    EXPECT_EQ(imported->datatype().to_string(), c.datatype);
    EXPECT_EQ(imported->dictionary_ordered(), c.ordered);
    // Arrow C++ fields carry no dictionary id; the schema sidecar sets it.
    EXPECT_EQ(imported->dictionary_id(), 0);
  }
}

TEST(ArrowImportTest, StorageChecksOfTheExtensions) {
  const auto shape = [](LayoutShape s) { return BytesLayout::of_shape(s); };
  const std::string zero_width =
      "invalid bytes datatype: expected a width of at least one byte, got 0";
  const struct {
    BytesParameters parameters;
    std::shared_ptr<arrow::DataType> storage;
    std::string outcome;
  } bytes_cases[] = {
      {{shape(LayoutShape::Plain), 0}, arrow::binary(), "true"},
      {{shape(LayoutShape::Plain), 0}, arrow::large_binary(), "false"},
      {{shape(LayoutShape::Large), 0}, arrow::large_binary(), "true"},
      {{shape(LayoutShape::View), 0}, arrow::binary_view(), "true"},
      {{shape(LayoutShape::LargeView), 0}, arrow::binary_view(), "true"},
      {{shape(LayoutShape::LargeView), 0}, arrow::large_binary(), "false"},
      {{shape(LayoutShape::Fixed), 12}, arrow::fixed_size_binary(12), "true"},
      {{shape(LayoutShape::Fixed), 12}, arrow::fixed_size_binary(10), "false"},
      {{shape(LayoutShape::Fixed), 12}, arrow::binary(), "false"},
      {{shape(LayoutShape::Sized), 12}, arrow::binary(), "true"},
      {{shape(LayoutShape::Sized), 4294967295u}, arrow::binary(), "true"},
      {{shape(LayoutShape::Sized), 12}, arrow::fixed_size_binary(12), "false"},
      {{shape(LayoutShape::Fixed), 0}, arrow::fixed_size_binary(1), zero_width},
      {{shape(LayoutShape::Sized), 0}, arrow::binary(), zero_width},
      {{shape(LayoutShape::Fixed), 2147483647u}, arrow::binary(), "false"},
      {{shape(LayoutShape::Fixed), 2147483648u}, arrow::fixed_size_binary(16),
       "invalid bytes datatype: fixed width 2147483648 is outside the i32 range Arrow counts in"},
  };
  for (const auto& c : bytes_cases) {
    SCOPED_TRACE(std::string(c.parameters.layout.name()) + " " +
                 std::to_string(c.parameters.width) + " on " + c.storage->ToString());
    auto matches = bytes_storage_matches(c.parameters, *c.storage);
    EXPECT_EQ(matches.ok() ? (*matches ? "true" : "false") : matches.error().message(),
              c.outcome);
  }

  auto string_zero = string_storage_matches(
      StringParameters{StringLayout::of_tag(Tag::FixedUtf8String), 0}, *arrow::utf8());
  ASSERT_FALSE(string_zero.ok());
  EXPECT_EQ(string_zero.error().message(),
            "invalid string datatype: expected a width of at least one byte, got 0");
  auto ascii = string_storage_matches(StringParameters{StringLayout::of_tag(Tag::AsciiString), 0},
                                      *arrow::utf8());
  ASSERT_TRUE(ascii.ok());
  EXPECT_TRUE(*ascii);

  const auto child = [](std::string name, std::shared_ptr<arrow::DataType> type,
                        bool nullable = true) {
    return arrow::field(std::move(name), std::move(type), nullable);
  };
  const struct {
    std::shared_ptr<arrow::DataType> type;
    bool variant;
  } variant_cases[] = {
      {arrow::struct_({child("metadata", arrow::binary(), false), child("value", arrow::binary())}),
       true},
      {arrow::struct_({child("value", arrow::binary_view(), false), child("x", arrow::int8()),
                       child("metadata", arrow::large_binary(), false)}),
       true},
      {arrow::struct_({child("metadata", arrow::binary()), child("value", arrow::binary())}),
       false},
      {arrow::struct_({child("metadata", arrow::binary(), false)}), false},
      {arrow::struct_({child("value", arrow::binary())}), false},
      {arrow::struct_({child("metadata", arrow::binary(), false), child("value", arrow::utf8())}),
       false},
      {arrow::struct_({child("metadata", arrow::utf8(), false), child("value", arrow::binary())}),
       false},
      {arrow::struct_({child("metadata", arrow::binary(), false), child("value", arrow::binary()),
                       child("value", arrow::binary())}),
       false},
      {arrow::struct_({child("Metadata", arrow::binary(), false), child("value", arrow::binary())}),
       false},
      {arrow::struct_({}), false},
      {arrow::binary(), false},
  };
  for (const auto& c : variant_cases) {
    SCOPED_TRACE(c.type->ToString());
    EXPECT_EQ(is_variant_storage(*c.type), c.variant);
  }

  const struct {
    std::shared_ptr<arrow::DataType> type;
    std::string_view outcome;
  } boolean_cases[] = {
      {arrow::null(), "null"},
      {arrow::boolean(), "boolean"},
      {arrow::int8(),
       "invalid Boolean datatype: expected a null or boolean storage, got int8"},
  };
  for (const auto& c : boolean_cases) {
    auto type = boolean_from_arrow(*c.type);
    EXPECT_EQ(type.ok() ? type->to_string() : type.error().message(), c.outcome);
  }
}

TEST(ArrowImportTest, ReusesArrowFieldOnlyWithTheSameEntriesAndChildren) {
  const struct {
    std::shared_ptr<arrow::Field> field;
    bool reuses;
  } cases[] = {
      {arrow::field("f", arrow::int32()), true},
      {arrow::field("f", arrow::int32(), true, import_metadata({{"b", "2"}, {"a", "1"}})), true},
      {arrow::field("f", arrow::list(arrow::field("i", arrow::int8()))), true},
      {arrow::field("f", arrow::dictionary(arrow::int8(),
                                           arrow::struct_({arrow::field("a", arrow::int8())}))),
       true},
      // Recognised extensions lost their entries.
      {arrow::field("f", arrow::utf8(), true, extension_entries("vorthal.ccy", "")), false},
      {arrow::field("f", arrow::fixed_size_binary(16), true,
                    extension_entries("arrow.uuid", std::nullopt)),
       false},
      // A plain fallback keeps them, and the Arrow field with them.
      {arrow::field("f", arrow::large_utf8(), true, extension_entries("vorthal.ccy", "")), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field->ToString(true));
    auto imported = Field::from_arrow_field(*c.field, 0);
    ASSERT_TRUE(imported.ok()) << imported.error().message();
    EXPECT_EQ(imported->reuses_arrow_field(*c.field), c.reuses);
    if (c.reuses) {
      // What is reused is exactly what the projection would build.
      Field rebuilt = Field::from_parts(imported->name(), imported->datatype(),
                                        imported->nullable(), imported->metadata());
      EXPECT_TRUE((*arrow_field(rebuilt))->Equals(*c.field, true));
    }
  }

  // One Arrow entry more, or the same count with one value or key changed.
  auto field = Field::from_arrow_field(
      *arrow::field("f", arrow::int32(), true, import_metadata({{"a", "1"}})), 0);
  ASSERT_TRUE(field.ok());
  for (const auto& other : {import_metadata({{"a", "1"}, {"b", "2"}}),
                            import_metadata({{"a", "2"}}), import_metadata({{"b", "1"}}),
                            import_metadata({})}) {
    SCOPED_TRACE(other->ToString());
    EXPECT_FALSE(field->reuses_arrow_field(*arrow::field("f", arrow::int32(), true, other)));
  }
  // A child that is not the Arrow child (it came from elsewhere) is no reuse.
  auto parent = Field::from_arrow_field(
      *arrow::field("s", arrow::struct_({arrow::field("a", arrow::int8())})), 0);
  ASSERT_TRUE(parent.ok());
  EXPECT_FALSE(parent->reuses_arrow_field(
      *arrow::field("s", arrow::struct_({arrow::field("a", arrow::int8())}))));
}

TEST(ArrowImportTest, SchemasNestedPastTheLimitAreRefused) {
  const std::string limit =
      "invalid ArrowImport datatype: datatype nesting exceeds the limit of 64";
  // The columns sit one below the root: 62 lists put the innermost item at 63.
  const auto schema_of = [](std::shared_ptr<arrow::DataType> type) {
    return arrow::schema({arrow::field("c", std::move(type))});
  };
  auto deepest = from_arrow_schema("row", *schema_of(nested_arrow_lists(62)));
  ASSERT_TRUE(deepest.ok()) << deepest.error().message();
  // What is read back projects again: the two limits agree.
  EXPECT_TRUE(into_arrow_schema(*deepest).ok());

  auto structs = [](int levels) {
    std::shared_ptr<arrow::DataType> type = arrow::utf8();
    for (int i = 0; i < levels; ++i) {
      type = arrow::struct_({arrow::field("s", type, true, extension_entries("vorthal.url", ""))});
    }
    return type;
  };
  auto extension_leaves = [](int levels) {
    std::shared_ptr<arrow::DataType> type = arrow::extension::uuid();
    for (int i = 0; i < levels; ++i) type = arrow::list(arrow::field("u", type));
    return type;
  };
  for (const auto& type : {nested_arrow_lists(63), nested_arrow_lists(5000), structs(63),
                           extension_leaves(63)}) {
    auto refused = from_arrow_schema("row", *schema_of(type));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), limit);
  }
  EXPECT_TRUE(from_arrow_schema("row", *schema_of(extension_leaves(62))).ok());
}

// Random datatypes of every kind, nested a few levels, that project onto Arrow
// without loss (no duration32, geometries with the default edges, run-end
// encodings with the children Arrow C++ names itself).
class RandomSchemas {
 public:
  explicit RandomSchemas(std::uint64_t seed) : rng_(seed) {}

  Field root() {
    std::vector<Field> columns;
    const int count = 1 + pick(4);
    for (int i = 0; i < count; ++i) columns.push_back(field("c" + std::to_string(i), 0));
    return Field("row", DataType::struct_unchecked(std::move(columns)), false);
  }

 private:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  bool chance(int n) { return pick(n) == 0; }

  Field field(std::string name, int depth) {
    DataType type = datatype(depth);
    FieldMetadata metadata;
    if (chance(4)) {
      metadata = *FieldMetadata::from_text_pairs({{"FIX:tag", std::to_string(pick(999))}});
    }
    if (chance(6)) metadata = *FieldMetadata::from_text_pairs({{"comment", "é \"q\""}, {"x", ""}});
    Field result =
        Field::from_parts(std::move(name), std::move(type), !chance(3), std::move(metadata));
    if (result.datatype().tag() == Tag::Dictionary) {
      const std::int64_t id = chance(3) ? 0 : static_cast<std::int64_t>(rng_() % 2000) - 1000;
      (void)result.set_dictionary_options(id, chance(2));
    }
    return result;
  }

  DataType leaf() {
    static const Tag plain[] = {
        Tag::Null, Tag::Boolean, Tag::Int8, Tag::Int16, Tag::Int32, Tag::Int64, Tag::UInt8,
        Tag::UInt16, Tag::UInt32, Tag::UInt64, Tag::Float16, Tag::Float32, Tag::Float64,
        Tag::Date32, Tag::Date64, Tag::Binary, Tag::LargeBinary, Tag::BinaryView,
        Tag::LargeBinaryView, Tag::Country, Tag::Ccy, Tag::MicCode, Tag::CfiCode, Tag::IsinCode,
        Tag::Side, Tag::State, Tag::TimeInForce, Tag::CusipCode, Tag::SedolCode,
        Tag::BloombergCode, Tag::FIGICode, Tag::Unit, Tag::Uuid, Tag::Version, Tag::Url, Tag::Urn,
        Tag::Timezone, Tag::MimeType, Tag::MediaType, Tag::Variant};
    static const TimeUnit resolutions[] = {TimeUnit::Second, TimeUnit::Millisecond,
                                           TimeUnit::Microsecond, TimeUnit::Nanosecond};
    switch (pick(12)) {
      case 0: {
        static const char* zones[] = {"NAIVE", "UTC", "Europe/Paris", "+05:30", "Mars/Olympus"};
        const auto zone = *Timezone::from_str(zones[pick(5)]);
        return DataType::datetime64(resolutions[pick(4)], zone.code());
      }
      case 1:
        return pick(2) == 0 ? DataType::time32(resolutions[pick(2)])
                            : DataType::time64(resolutions[2 + pick(2)]);
      case 2: return DataType::duration64(resolutions[pick(4)]);
      case 3: return DataType::interval(static_cast<TimeUnit>(5 + pick(3)));
      case 4: {
        const Tag tag = static_cast<Tag>(static_cast<int>(Tag::Utf8String) + pick(18));
        const StringLayout layout = StringLayout::of_tag(tag);
        return layout.is_bounded() ? DataType::bounded(tag, 1 + pick(300)) : DataType(tag);
      }
      case 5:
        return DataType::bounded(pick(2) == 0 ? Tag::FixedBinary : Tag::SizedBinary, 1 + pick(64));
      case 6: {
        static const struct { Tag tag; int max; } widths[] = {
            {Tag::Decimal32, 9},
            {Tag::Decimal64, 18},
            {Tag::Decimal128, 38},
            {Tag::Decimal256, 76}};
        const auto width = widths[pick(4)];
        const int precision = 1 + pick(width.max);
        return *DataType::decimal(width.tag, static_cast<std::uint8_t>(precision),
                                  static_cast<std::int8_t>(pick(precision + 6) - 5));
      }
      case 7: {
        static const char* crs[] = {"OGC:CRS84", "EPSG:4326", "urn \"q\""};
        if (chance(2)) return DataType::geometry({crs[pick(3)], EdgeAlgorithm::Spherical});
        return DataType::geography({crs[pick(3)], static_cast<EdgeAlgorithm>(pick(5))});
      }
      default:
        return DataType(plain[pick(std::size(plain))]);
    }
  }

  DataType integer() {
    static const Tag keys[] = {Tag::Int8, Tag::Int16, Tag::Int32, Tag::Int64,
                               Tag::UInt8, Tag::UInt16, Tag::UInt32, Tag::UInt64};
    return DataType(keys[pick(8)]);
  }

  DataType datatype(int depth) {
    if (depth >= 3 || chance(2)) return leaf();
    switch (pick(9)) {
      case 0: return DataType::serie(field("item", depth + 1));
      case 1: return DataType::serie_view(field("element", depth + 1));
      case 2: return DataType::large_serie(field("item", depth + 1));
      case 3: return DataType::large_serie_view(field("item", depth + 1));
      case 4: return *DataType::fixed_size_serie(field("item", depth + 1), pick(5));
      case 5: {
        std::vector<Field> children;
        const int count = pick(4);
        for (int i = 0; i < count; ++i) {
          children.push_back(field("s" + std::to_string(i), depth + 1));
        }
        return DataType::struct_unchecked(std::move(children));
      }
      case 6: {
        std::vector<UnionMember> members;
        std::set<int> ids;
        const int count = pick(4);
        while (static_cast<int>(ids.size()) < count) ids.insert(pick(128));
        int i = 0;
        for (const int id : ids) {
          members.push_back(
              {static_cast<std::int8_t>(id), field("m" + std::to_string(i++), depth + 1)});
        }
        const UnionMode mode = chance(2) ? UnionMode::Sparse : UnionMode::Dense;
        return *DataType::new_union(std::move(members), mode);
      }
      case 7: {
        if (chance(2)) return *DataType::dictionary(integer(), datatype(depth + 1));
        std::vector<Field> entries;
        Field key = field("key", depth + 2);
        key.set_nullable(false);
        entries.push_back(std::move(key));
        entries.push_back(field("value", depth + 2));
        Field entries_field("entries", DataType::struct_unchecked(std::move(entries)), false);
        return *DataType::new_map(std::move(entries_field), chance(2));
      }
      default: {
        static const Tag run_ends[] = {Tag::Int16, Tag::Int32, Tag::Int64};
        Field values_field("values", datatype(depth + 1), true);
        if (values_field.datatype().tag() == Tag::Dictionary) {
          (void)values_field.set_dictionary_options(chance(2) ? 0 : 9, chance(2));
        }
        return *DataType::run_end_encoded(Field("run_ends", DataType(run_ends[pick(3)]), false),
                                          std::move(values_field));
      }
    }
  }

  std::mt19937_64 rng_;
};

// What Arrow IPC cannot carry, whoever writes it: a dictionary of a
// dictionary (the format encodes fields, and the inner dictionary has none),
// a dictionary of a type Arrow C++ registers as an extension ("arrow.uuid"),
// which its reader builds as that extension over the dictionary and the
// extension refuses, and run-end values of an extension Arrow C++'s registry
// does not know, which its reader cannot hold.
bool lost_in_arrow_ipc(const DataType& type) {
  if (type.tag() == Tag::Dictionary) {
    if (type.dictionary_value().tag() == Tag::Dictionary) return true;
    const auto extension = arrow_extension(type);
    if (extension && extension->name == "arrow.uuid") return true;
    return lost_in_arrow_ipc(type.dictionary_value());
  }
  std::vector<const Field*> children;
  switch (type.tag()) {
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::FixedSizeSerie:
    case Tag::LargeSerie:
    case Tag::LargeSerieView: children.push_back(&type.item()); break;
    case Tag::Struct:
      for (const Field& child : type.children()) children.push_back(&child);
      break;
    case Tag::Union:
      for (const UnionMember& member : type.members()) children.push_back(&member.field);
      break;
    case Tag::Map:
    case Tag::SortedMap: children.push_back(&type.entries()); break;
    case Tag::RunEndEncoded: {
      // Arrow C++ keeps the values' extension as its extension type, which
      // its readers rebuild only for a name in their registry.
      const auto extension = arrow_extension(type.run_values().datatype());
      if (extension && !arrow::GetExtensionType(std::string(extension->name))) return true;
      children.push_back(&type.run_ends());
      children.push_back(&type.run_values());
      break;
    }
    default: break;
  }
  for (const Field* child : children) {
    if (lost_in_arrow_ipc(child->datatype())) return true;
  }
  return false;
}

std::shared_ptr<arrow::Schema> through_ipc(const arrow::Schema& schema) {
  auto buffer = arrow::ipc::SerializeSchema(schema);
  EXPECT_TRUE(buffer.ok()) << buffer.status().ToString();
  arrow::io::BufferReader reader(*buffer);
  arrow::ipc::DictionaryMemo memo;
  auto read = arrow::ipc::ReadSchema(&reader, &memo);
  EXPECT_TRUE(read.ok()) << read.status().ToString();
  return read.ok() ? *read : arrow::schema({});
}

TEST(ArrowImportTest, RandomSchemasRoundTripThroughArrowAndIpc) {
  for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
    const Field root = RandomSchemas(seed).root();
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + root.to_string());
    ASSERT_TRUE(root.validate().ok());
    auto schema = into_arrow_schema(root);
    ASSERT_TRUE(schema.ok()) << schema.error().message();

    auto back = from_arrow_schema("row", **schema);
    ASSERT_TRUE(back.ok()) << back.error().message();
    EXPECT_EQ(*back, root) << back->to_string();

    if (!lost_in_arrow_ipc(root.datatype())) {
      auto from_ipc = from_arrow_schema("row", *through_ipc(**schema));
      ASSERT_TRUE(from_ipc.ok()) << from_ipc.error().message();
      EXPECT_EQ(*from_ipc, root) << from_ipc->to_string();
    }

    // What came back projects onto the same Arrow schema.
    auto again = into_arrow_schema(*back);
    ASSERT_TRUE(again.ok()) << again.error().message();
    EXPECT_TRUE((*again)->Equals(**schema, true));
  }
}

// The Arrow field of run-end values is Arrow C++'s own and keeps no
// metadata: the extension of the values travels as an Arrow extension type.
TEST(ArrowImportTest, RunEndValuesKeepTheirExtension) {
  const auto run_ends_over = [](Field values) {
    return *DataType::run_end_encoded(Field("run_ends", DataType(Tag::Int32), false),
                                      std::move(values));
  };
  const auto values_of = [](DataType type) { return Field("values", std::move(type), true); };
  const DataType values[] = {
      DataType(Tag::Uuid),
      DataType(Tag::Url),
      DataType(Tag::IsinCode),
      DataType(Tag::Variant),
      DataType::geometry(GeospatialParams{"EPSG:4326"}),
      DataType::geography(GeospatialParams{"OGC:CRS84", EdgeAlgorithm::Karney}),
      DataType::bounded(Tag::FixedAsciiString, 12),
      DataType::bounded(Tag::SizedBinary, 64),
      *DataType::dictionary(DataType(Tag::Int16), DataType(Tag::Url)),
  };
  for (const DataType& value : values) {
    const DataType type = run_ends_over(values_of(value));
    SCOPED_TRACE(type.to_string());
    auto projected = to_arrow_type(type);
    ASSERT_TRUE(projected.ok()) << projected.error().message();
    const auto& run_end = static_cast<const arrow::RunEndEncodedType&>(**projected);
    const arrow::DataType* stored = run_end.value_type().get();
    while (stored->id() == arrow::Type::DICTIONARY) {
      stored = static_cast<const arrow::DictionaryType&>(*stored).value_type().get();
    }
    ASSERT_EQ(stored->id(), arrow::Type::EXTENSION) << stored->ToString();
    const auto& extension = static_cast<const arrow::ExtensionType&>(*stored);
    EXPECT_EQ(extension.extension_name(), arrow_extension(value)->name);
    EXPECT_EQ(extension.Serialize(), arrow_extension(value)->metadata);

    auto back = datatype_from_arrow_type(**projected, 0);
    ASSERT_TRUE(back.ok()) << back.error().message();
    EXPECT_EQ(*back, type) << back->to_string();
  }

  // Arrow's own registered types are the ones its readers rebuild.
  const DataType uuids = run_ends_over(values_of(DataType(Tag::Uuid)));
  EXPECT_TRUE((*to_arrow_type(uuids))
                  ->Equals(*arrow::run_end_encoded(arrow::int32(), arrow::extension::uuid())));
  const auto column = [](const DataType& type) {
    return Field("row", DataType::struct_unchecked({Field("c", type, true)}), false);
  };
  auto from_ipc = from_arrow_schema("row", *through_ipc(**into_arrow_schema(column(uuids))));
  ASSERT_TRUE(from_ipc.ok()) << from_ipc.error().message();
  EXPECT_EQ(*from_ipc, column(uuids));

  // Extension entries the import kept as metadata, of extensions that are
  // not ours, go back as they came.
  auto foreign = arrow::run_end_encoded(arrow::int16(), arrow::extension::json(arrow::utf8()));
  auto from_foreign = datatype_from_arrow_type(*foreign, 0);
  ASSERT_TRUE(from_foreign.ok()) << from_foreign.error().message();
  EXPECT_EQ(from_foreign->run_values().metadata().size(), 2u);
  EXPECT_TRUE((*to_arrow_type(*from_foreign))->Equals(*foreign));
  const DataType points = run_ends_over(
      Field::from_parts("values", DataType(Tag::Int32), true,
                        *FieldMetadata::from_text_pairs({{"ARROW:extension:name", "acme.point"},
                                                         {"ARROW:extension:metadata", "p"}})));
  EXPECT_EQ(*datatype_from_arrow_type(**to_arrow_type(points), 0), points);
}

}  // namespace
}  // namespace vorthal::arrow_import_test
