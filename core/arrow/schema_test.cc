#include "core/arrow/schema.h"

#include <arrow/type.h>
#include <arrow/util/key_value_metadata.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/arrow/dictionary_ids.h"
#include "core/arrow/projection.h"
#include "core/error.h"

namespace vorthal::arrow_schema_test {
namespace {

using Tag = DataTypeTag;

Field column_field(std::string name, DataType type, bool nullable = true) {
  return Field(std::move(name), std::move(type), nullable);
}

Field id_dictionary_field(std::string name, std::int64_t id, bool ordered = false) {
  Field f = column_field(std::move(name),
                         *DataType::dictionary(DataType(Tag::Int32), DataType(Tag::Utf8String)));
  EXPECT_TRUE(f.set_dictionary_options(id, ordered).ok());
  return f;
}

Field root_with(std::vector<Field> columns) {
  return Field("row", DataType::struct_unchecked(std::move(columns)), false);
}

std::string sidecar_of(const arrow::Schema& schema) {
  if (!schema.metadata()) return "none";
  auto value = schema.metadata()->Get(std::string(IPC_DICTIONARY_IDS_KEY));
  return value.ok() ? *value : "none";
}

std::shared_ptr<arrow::Schema> with_sidecar(arrow::FieldVector fields, std::string sidecar) {
  return arrow::schema(std::move(fields),
                       arrow::key_value_metadata({std::string(IPC_DICTIONARY_IDS_KEY), "origin"},
                                                 {std::move(sidecar), "test"}));
}

TEST(DictionaryIdSidecarTest, ValuesAreReadStrictly) {
  const std::string_view key = "invalid metadata value for \"VORTHAL:ipc:dictionary-ids\": ";
  const struct {
    std::string_view value;
    std::string_view outcome;
  } cases[] = {
      {"v1;0=42;1.0=-7", "v1;0=42;1.0=-7"},
      {"v1;0=5;0.0=6", "v1;0=5;0.0=6"},
      {"v1;18446744073709551615=-9223372036854775808",
       "v1;18446744073709551615=-9223372036854775808"},
      {"v2;0=1", "expected canonical v1 dictionary-ID entries such as v1;0=42;1.0=-7"},
      {"v1", "expected canonical v1 dictionary-ID entries such as v1;0=42;1.0=-7"},
      {"v1;", "expected at least one non-zero dictionary-ID entry after v1;"},
      {"v1;0=42;", "expected one path=id entry, got \"\""},
      {"v1;0", "expected one path=id entry, got \"0\""},
      {"v1;=5", "expected one non-empty path=id entry, got \"=5\""},
      {"v1;0=", "expected one non-empty path=id entry, got \"0=\""},
      {"v1;0=1=2", "expected one non-empty path=id entry, got \"0=1=2\""},
      {"v1;1=5;0=6", "expected strictly increasing unique positional paths, got \"0\" after \"1\""},
      {"v1;0=5;0=6", "expected strictly increasing unique positional paths, got \"0\" after \"0\""},
      {"v1;01=5", "expected a canonical unsigned positional path, got \"01\""},
      {"v1;+1=5", "expected a canonical unsigned positional path, got \"+1\""},
      {"v1;-1=5", "expected an unsigned positional path, got \"-1\""},
      {"v1;a=5", "expected an unsigned positional path, got \"a\""},
      {"v1;1..2=5", "expected an unsigned positional path, got \"1..2\""},
      {"v1;+=5", "expected an unsigned positional path, got \"+\""},
      {"v1;18446744073709551616=5",
       "expected an unsigned positional path, got \"18446744073709551616\""},
      {"v1;0=+5", "expected a canonical non-zero dictionary ID, got \"+5\" at path 0"},
      {"v1;0=05", "expected a canonical non-zero dictionary ID, got \"05\" at path 0"},
      {"v1;0=0", "expected a canonical non-zero dictionary ID, got \"0\" at path 0"},
      {"v1;2.1=-0", "expected a canonical non-zero dictionary ID, got \"-0\" at path 2.1"},
      {"v1;0=9223372036854775808",
       "expected a signed 64-bit dictionary ID, got \"9223372036854775808\" at path 0"},
      {"v1;0=x", "expected a signed 64-bit dictionary ID, got \"x\" at path 0"},
      {"v1;0=+-5", "expected a signed 64-bit dictionary ID, got \"+-5\" at path 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto ids = parse_dictionary_ids(c.value);
    if (ids.ok()) {
      EXPECT_EQ(render_dictionary_ids(*ids), c.outcome);
    } else {
      EXPECT_EQ(ids.error().kind(), ErrorKind::InvalidMetadataValue);
      EXPECT_EQ(ids.error().message(), std::string(key) + std::string(c.outcome));
    }
  }
}

TEST(DictionaryIdSidecarTest, IdsTravelWithTheSchema) {
  Field nested =
      column_field("inner", DataType::struct_unchecked({id_dictionary_field("deep", 3, true)}));
  const Field root = root_with({
      id_dictionary_field("d", 42),
      column_field("s", DataType::serie(id_dictionary_field("item", -7))),
      id_dictionary_field("unset", 0),
      column_field("v", *DataType::dictionary(DataType(Tag::Int8),
                                              DataType::struct_unchecked({nested}))),
  });
  auto schema = into_arrow_schema(root);
  ASSERT_TRUE(schema.ok()) << schema.error().message();
  // The dictionary is no level: "deep" is child 0 of child 0 of column 3.
  EXPECT_EQ(sidecar_of(**schema), "v1;0=42;1.0=-7;3.0.0=3");
  auto back = from_arrow_schema("row", **schema);
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(*back, root);
  EXPECT_FALSE(back->metadata().get(IPC_DICTIONARY_IDS_KEY));

  auto plain = to_arrow_schema(root);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(sidecar_of(**plain), "none");
  auto none = into_arrow_schema(
      root_with({id_dictionary_field("d", 0), column_field("i", DataType(Tag::Int8))}));
  ASSERT_TRUE(none.ok());
  EXPECT_EQ((*none)->metadata(), nullptr);
}

TEST(DictionaryIdSidecarTest, IdsMustNameDictionaryFields) {
  const arrow::FieldVector fields = {
      arrow::field("d", arrow::dictionary(arrow::int32(), arrow::utf8())),
      arrow::field("i", arrow::int64()),
      arrow::field("l", arrow::list(arrow::field(
                            "item", arrow::dictionary(arrow::int8(), arrow::utf8())))),
  };
  const std::string_view key = "invalid metadata value for \"VORTHAL:ipc:dictionary-ids\": ";
  const struct {
    std::string sidecar;
    std::string_view outcome;
  } cases[] = {
      {"v1;0=1;2.0=2", "ok"},
      {"v1;1=5", "positional path 1 names a int64 field, not a dictionary field"},
      {"v1;0=1;3=5", "positional path 3 does not name an existing dictionary field"},
      {"v1;0.0=5", "positional path 0.0 does not name an existing dictionary field"},
      {"v1;2=5", "positional path 2 names a serie field, not a dictionary field"},
      {"v1;0=", "expected one non-empty path=id entry, got \"0=\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sidecar);
    auto root = from_arrow_schema("row", *with_sidecar(fields, c.sidecar));
    if (c.outcome == "ok") {
      ASSERT_TRUE(root.ok()) << root.error().message();
      EXPECT_EQ(root->datatype().children()[0].dictionary_id(), 1);
      EXPECT_EQ(root->datatype().children()[2].datatype().item().dictionary_id(), 2);
      EXPECT_EQ(root->metadata().get("origin"), "test");
    } else {
      ASSERT_FALSE(root.ok());
      EXPECT_EQ(root.error().message(), std::string(key) + std::string(c.outcome));
    }
  }

  // A dictionary that already carries an id keeps it only when the sidecar
  // agrees.
  const DataType datatype = DataType::struct_unchecked({id_dictionary_field("d", 7)});
  for (const auto& [value, outcome] :
       {std::pair{"v1;0=7", "ok"},
        std::pair{"v1;0=8",
                  "positional path 0 carries dictionary ID 7 in Arrow but 8 in the sidecar"}}) {
    auto ids = parse_dictionary_ids(value);
    ASSERT_TRUE(ids.ok());
    PositionalPath path;
    auto applied = apply_dictionary_ids(datatype, path, *ids);
    EXPECT_EQ(applied.ok() ? std::string("ok") : applied.error().message(),
              std::string_view(outcome) == "ok" ? std::string("ok") : std::string(key) + outcome);
  }
}

// The sidecar key is a metadata key like any other: spelt with its namespace
// in another case it is still the sidecar, never an entry of the root that
// the next export refuses as transport-owned.
TEST(DictionaryIdSidecarTest, KeyMatchesInAnyNamespaceCase) {
  const arrow::FieldVector fields = {
      arrow::field("d", arrow::dictionary(arrow::int32(), arrow::utf8()))};
  const auto schema_with = [&](std::vector<std::pair<std::string, std::string>> entries) {
    auto metadata = std::make_shared<arrow::KeyValueMetadata>();
    for (auto& [key, value] : entries) metadata->Append(std::move(key), std::move(value));
    return arrow::schema(fields, std::move(metadata));
  };
  const struct {
    std::vector<std::pair<std::string, std::string>> entries;
    std::string_view outcome;  // the dictionary id and the root's keys, or the error
  } cases[] = {
      {{{"vorthal:ipc:dictionary-ids", "v1;0=42"}}, "42"},
      {{{"VORTHAl:ipc:dictionary-ids", "v1;0=42"}, {"origin", "test"}}, "42 origin"},
      {{{"Vorthal:ipc:dictionary-ids", "v1;3=5"}},
       "invalid metadata value for \"VORTHAL:ipc:dictionary-ids\": positional path 3 does not "
       "name an existing dictionary field"},
      {{{"VORTHAL:ipc:dictionary-ids", "v1;0=42"}, {"vorthal:ipc:dictionary-ids", "v1;0=42"}},
       "duplicate metadata key \"VORTHAL:ipc:dictionary-ids\""},
      // Only the namespace folds: another key, kept on the root.
      {{{"vorthal:IPC:dictionary-ids", "v1;0=42"}}, "0 VORTHAL:IPC:dictionary-ids"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    auto root = from_arrow_schema("row", *schema_with(c.entries));
    if (!root.ok()) {
      EXPECT_EQ(root.error().message(), c.outcome);
      continue;
    }
    std::string outcome = std::to_string(root->datatype().children()[0].dictionary_id());
    for (const auto& [key, value] : root->metadata()) outcome += " " + key;
    EXPECT_EQ(outcome, c.outcome);
    // The root exports with the sidecar written under its own key, and
    // comes back as itself.
    auto schema = into_arrow_schema(*root);
    ASSERT_TRUE(schema.ok()) << schema.error().message();
    auto back = from_arrow_schema("row", **schema);
    ASSERT_TRUE(back.ok()) << back.error().message();
    EXPECT_TRUE(*back == *root) << back->to_string() << "\n" << root->to_string();
  }
}

TEST(ArrowSchemaTest, RootsThatAreNoTabularRootAreNotExported) {
  const struct {
    Field root;
    std::string_view message;
  } cases[] = {
      {Field("row", DataType::struct_unchecked({column_field("a", DataType(Tag::Int8))}), true),
       "incompatible Arrow record schema: tabular root Struct Field must be non-nullable"},
      {Field("x\"", DataType(Tag::Int8), false),
       "incompatible Arrow record schema: tabular field \"x\\\"\" must have a Struct datatype"},
      {root_with({column_field("w", DataType::bounded(Tag::FixedUtf8String, 0))}),
       "invalid string datatype: expected a width of at least one byte, got 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto schema = into_arrow_schema(c.root);
    ASSERT_FALSE(schema.ok());
    EXPECT_EQ(schema.error().message(), c.message);
  }

  Field owned = root_with({id_dictionary_field("d", 4)});
  owned.set_metadata(
      *FieldMetadata::from_text_pairs({{std::string(IPC_DICTIONARY_IDS_KEY), "v1;0=9"}}));
  auto copied = to_arrow_schema(owned);
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(sidecar_of(**copied), "v1;0=9");
  auto refused = into_arrow_schema(owned);
  ASSERT_FALSE(refused.ok());
  ASSERT_NE(refused.error().core(), nullptr);
  EXPECT_EQ(refused.error().message(),
            "invalid metadata value for \"VORTHAL:ipc:dictionary-ids\": this key is "
            "transport-owned; remove the caller-set root metadata entry");
}

TEST(ArrowSchemaTest, SchemasComeBackAsRootsThatReuseTheirArrowFields) {
  auto schema = arrow::schema({arrow::field("a", arrow::int32(), false),
                               arrow::field("s",
                                            arrow::struct_({arrow::field("x", arrow::utf8())})),
                               arrow::field("u", arrow::fixed_size_binary(16), true,
                                            arrow::key_value_metadata({"ARROW:extension:name"},
                                                                      {"arrow.uuid"}))},
                              arrow::key_value_metadata({"comment"}, {"table"}));
  auto root = from_arrow_schema("rows", *schema);
  ASSERT_TRUE(root.ok()) << root.error().message();
  EXPECT_EQ(root->name(), "rows");
  EXPECT_FALSE(root->nullable());
  EXPECT_EQ(root->metadata().get("comment"), "table");
  EXPECT_EQ(root->datatype().children()[2].datatype(), DataType(Tag::Uuid));

  auto back = to_arrow_schema(*root);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ((*back)->field(0).get(), schema->field(0).get());
  EXPECT_EQ((*back)->field(1).get(), schema->field(1).get());
  EXPECT_NE((*back)->field(2).get(), schema->field(2).get());
  EXPECT_EQ(*(*back)->field(2)->metadata()->Get("ARROW:extension:name"), "arrow.uuid");

  const struct {
    std::shared_ptr<arrow::Schema> schema;
    std::string_view message;
  } refusals[] = {
      {arrow::schema({arrow::field("a", arrow::int8()), arrow::field("a", arrow::int16())}),
       "invalid StructType datatype: duplicate field name \"a\""},
      {arrow::schema({arrow::field("a", arrow::int8())},
                     arrow::key_value_metadata({"fix:tag", "FIX:tag"}, {"1", "2"})),
       "duplicate metadata key \"FIX:tag\""},
      {arrow::schema({arrow::field("a", arrow::int8())},
                     arrow::key_value_metadata({std::string(IPC_DICTIONARY_IDS_KEY),
                                                std::string(IPC_DICTIONARY_IDS_KEY)},
                                               {"v1;0=1", "v1;0=1"})),
       "duplicate metadata key \"VORTHAL:ipc:dictionary-ids\""},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.message);
    auto refused = from_arrow_schema("row", *c.schema);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), c.message);
  }
}

std::shared_ptr<arrow::DataType> lists_around_int32(int levels) {
  std::shared_ptr<arrow::DataType> type = arrow::int32();
  for (int i = 0; i < levels; ++i) type = arrow::list(arrow::field("item", type));
  return type;
}

DataType series_around_int32(int levels) {
  DataType type(Tag::Int32);
  for (int i = 0; i < levels; ++i) type = DataType::serie(column_field("item", std::move(type)));
  return type;
}

TEST(ArrowSchemaTest, NestingLimitCountsFromTheRoot) {
  // A column sits one level below the root: 62 list levels put its leaf at
  // depth 63, the deepest allowed.
  auto deepest =
      from_arrow_schema("row", *arrow::schema({arrow::field("c", lists_around_int32(62))}));
  ASSERT_TRUE(deepest.ok()) << deepest.error().message();
  EXPECT_TRUE(into_arrow_schema(*deepest).ok());

  for (const int levels : {63, 5000}) {
    auto too_deep =
        from_arrow_schema("row", *arrow::schema({arrow::field("c", lists_around_int32(levels))}));
    ASSERT_FALSE(too_deep.ok());
    EXPECT_EQ(too_deep.error().message(),
              "invalid ArrowImport datatype: datatype nesting exceeds the limit of 64");
  }
  auto export_too_deep = into_arrow_schema(root_with({column_field("c", series_around_int32(63))}));
  ASSERT_FALSE(export_too_deep.ok());
  EXPECT_EQ(export_too_deep.error().message(),
            "invalid Field datatype: $: schema nesting exceeds the hard limit of 64");
}

}  // namespace
}  // namespace vorthal::arrow_schema_test
