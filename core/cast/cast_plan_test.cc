#include "core/cast/cast_plan.h"

#include <arrow/extension/uuid.h>
#include <arrow/type.h>
#include <arrow/util/key_value_metadata.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/arrow/projection.h"
#include "core/arrow/schema.h"
#include "core/error.h"
#include "core/parser/grammar_test_support.h"

namespace vorthal::cast_cast_plan_test {
namespace {

using Tag = DataTypeTag;
using Metadata = std::shared_ptr<arrow::KeyValueMetadata>;

constexpr std::uint32_t NAIVE_ZONE = 1;

Metadata extension(std::string name, std::optional<std::string> document = std::nullopt) {
  auto metadata = std::make_shared<arrow::KeyValueMetadata>();
  metadata->Append("ARROW:extension:name", std::move(name));
  if (document) metadata->Append("ARROW:extension:metadata", *document);
  return metadata;
}

DataType leaf(Tag tag) { return DataType(tag); }

DataType struct_of(std::vector<Field> children) {
  return *DataType::struct_of(std::move(children));
}

DataType dictionary_of(DataType value, Tag key = Tag::Int32) {
  return *DataType::dictionary(DataType(key), std::move(value));
}

DataType run_ends_of(DataType values, Tag run_ends = Tag::Int32) {
  return *DataType::run_end_encoded(Field("run_ends", DataType(run_ends), false),
                                    Field("values", std::move(values), true));
}

DataType union_of(std::vector<std::pair<std::int8_t, Field>> members, UnionMode mode) {
  std::vector<UnionMember> list;
  for (auto& [id, field] : members) list.push_back(UnionMember{id, std::move(field)});
  return *DataType::new_union(std::move(list), mode);
}

CastOptions bits() {
  CastOptions options;
  options.representation = CastRepresentation::Bits;
  return options;
}

CastOptions strict() {
  CastOptions options;
  options.nullability = CastNullability::Strict;
  return options;
}

Result<CastNode, CastError> plan(const DataType& target, std::shared_ptr<arrow::DataType> source,
                                 const Metadata& metadata = nullptr, CastOptions options = {},
                                 bool nullable = true) {
  const Field field("col", target, nullable);
  const PathNode root = PathNode::root();
  return CastPlan::plan_field(field, source, metadata.get(), options, root);
}

std::string refusal_text(const CastError& error) {
  switch (error.kind()) {
    case CastError::Kind::Core: return "error: " + error.message();
    case CastError::Kind::Unsupported:
      return "refused " + std::string(error.datatype()) + ": " + error.detail();
    case CastError::Kind::MissingMember: return "missing " + error.detail();
    case CastError::Kind::Message: return "refused: " + error.detail();
  }
  return {};
}

// A node as text: its path, its step and what the step carries, children
// in braces.
std::string describe(const CastNode& node) {
  const CastStep& step = node.step;
  std::string text = node.path + ":" + std::string(cast_step_kind_name(step.kind));
  auto nested = [&text](std::initializer_list<const CastNode*> children) {
    text += "{";
    bool first = true;
    for (const CastNode* child : children) {
      if (!first) text += ", ";
      first = false;
      text += describe(*child);
    }
    text += "}";
  };
  if (const auto* refuse = step.get_if<CastStep::Refuse>()) {
    text += "(" + refuse->message + ")";
  } else if (const auto* reading = step.get_if<CastStep::TextFromBytes>()) {
    using Read = CastStep::TextFromBytes::Read;
    switch (reading->read) {
      case Read::Plain: text += "(plain)"; break;
      case Read::Uuids: text += "(uuids)"; break;
      case Read::StringLayout:
        text += "(layout " + std::to_string(reading->string_layout_index) + ")";
        break;
      case Read::Code: text += "(code " + reading->code->to_string() + ")"; break;
    }
  } else if (const auto* members = step.get_if<CastStep::Struct>()) {
    text += "{";
    for (std::size_t i = 0; i < members->members.size(); ++i) {
      const CastStep::Member& member = members->members[i];
      if (i > 0) text += ", ";
      if (member.node) {
        text += describe(*member.node);
      } else {
        text += member.missing_default ? "missing with default" : "missing";
      }
    }
    text += "}";
  } else if (const auto* list = step.get_if<CastStep::List>()) {
    static constexpr std::string_view LAYOUTS[] = {"list", "large_list", "list_view",
                                                   "large_list_view", "fixed_size_list"};
    text += "(" + std::string(LAYOUTS[static_cast<int>(list->source_layout.kind)]) + ")";
    nested({list->item.get()});
  } else if (const auto* map = step.get_if<CastStep::Map>()) {
    if (map->source_keys_sorted) text += "(sorted)";
    nested({map->entries.get()});
  } else if (const auto* dictionary = step.get_if<CastStep::Dictionary>()) {
    text += "(" + dictionary->source_key->ToString() + ")";
    nested({dictionary->values.get()});
  } else if (const auto* child = step.get_if<CastStep::Child>()) {
    nested({child->node.get()});
  } else if (const auto* decoded = step.get_if<CastStep::DecodedChild>()) {
    text += "(" + decoded->child_source->ToString() + ")";
    nested({decoded->node.get()});
  } else if (const auto* members = step.get_if<CastStep::Union>()) {
    text += "{";
    for (std::size_t i = 0; i < members->members.size(); ++i) {
      if (i > 0) text += ", ";
      text += describe(*members->members[i]);
    }
    text += "}";
  } else if (const auto* run_end = step.get_if<CastStep::RunEnd>()) {
    text += "(" + run_end->source_run_ends->ToString() + ")";
    nested({run_end->values.get()});
  }
  return text;
}

std::string outcome(const Result<CastNode, CastError>& planned) {
  if (!planned.ok()) return refusal_text(planned.error());
  return describe(*planned);
}

std::shared_ptr<arrow::DataType> variant_storage() {
  return arrow::struct_({arrow::field("metadata", arrow::binary(), false),
                         arrow::field("value", arrow::binary())});
}

struct StepCase {
  std::shared_ptr<arrow::DataType> source;
  Metadata metadata;
  DataType target;
  std::string_view expected;
  CastOptions options = {};
};

void expect_steps(std::span<const StepCase> cases) {
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.source->ToString() + (c.metadata ? " " + c.metadata->ToString() : "") +
                 " into " + c.target.to_string());
    EXPECT_EQ(outcome(plan(c.target, c.source, c.metadata, c.options)), c.expected);
  }
}

TEST(CastPlanTest, SameLayoutsAndBitwiseReinterpretation) {
  const DataType micros = DataType::datetime64(TimeUnit::Microsecond, NAIVE_ZONE);
  const StepCase cases[] = {
      {arrow::int32(), nullptr, leaf(Tag::Int32), "$:Identity"},
      {arrow::int32(), nullptr, leaf(Tag::UInt32), "$:Reinterpret", bits()},
      {arrow::int32(), nullptr, leaf(Tag::UInt32), "$:ArrowCast"},
      {arrow::float64(), nullptr, micros, "$:Reinterpret", bits()},
      {arrow::float64(), nullptr, micros,
       "$:Refuse(Arrow cannot cast source datatype double to target datatype timestamp[us])"},
      // Widths must agree; bits never hides a conversion the target needs.
      {arrow::int64(), nullptr, leaf(Tag::Int32), "$:ArrowCast", bits()},
      {arrow::fixed_size_binary(16), nullptr, leaf(Tag::Uuid), "$:Uuid", bits()},
      {arrow::struct_({arrow::field("a", arrow::int32())}), nullptr, leaf(Tag::Int32),
       "$:Refuse(Arrow cannot cast source datatype struct<a: int32> to target datatype int32)"},
  };
  expect_steps(cases);
}

TEST(CastPlanTest, ExtensionTypesAndTheirOwnTargets) {
  const DataType dictionary_of_url = dictionary_of(leaf(Tag::Url));
  const StepCase cases[] = {
      // uuid: the extension makes the fixed binary a uuid already.
      {arrow::fixed_size_binary(16), nullptr, leaf(Tag::Uuid), "$:Uuid"},
      {arrow::fixed_size_binary(16), extension("arrow.uuid"), leaf(Tag::Uuid), "$:Identity"},
      {arrow::fixed_size_binary(16), extension("arrow.uuid", "{}"), leaf(Tag::Uuid), "$:Uuid"},
      {arrow::fixed_size_binary(7), nullptr, leaf(Tag::Uuid), "$:Uuid"},
      {arrow::utf8(), nullptr, leaf(Tag::Uuid), "$:Uuid"},
      {arrow::list(arrow::int8()), nullptr, leaf(Tag::Uuid),
       "$:Refuse(casting list<item: int8> to uuid is not supported)"},
      // Locations read Arrow text exactly; a dictionary is not looked through.
      {arrow::utf8(), nullptr, leaf(Tag::Url), "$:Url"},
      {arrow::utf8_view(), nullptr, leaf(Tag::MediaType), "$:MediaType"},
      {arrow::utf8(), extension("vorthal.url"), leaf(Tag::Url), "$:Identity"},
      {arrow::utf8(), extension("vorthal.urn"), leaf(Tag::Url),
       "refused urn: casting urn to url is not supported"},
      {arrow::utf8(), extension("vorthal.url"), leaf(Tag::Cp1252String),
       "refused url: casting url to cp1252 is not supported"},
      {arrow::utf8(), extension("vorthal.url"), leaf(Tag::LargeUtf8String), "$:ArrowCast"},
      {arrow::large_utf8(), extension("vorthal.url"), leaf(Tag::Cp1252String),
       "$:TextFromBytes(plain)"},
      {arrow::binary(), nullptr, leaf(Tag::Version),
       "$:Refuse(casting binary to version is not supported)"},
      {arrow::dictionary(arrow::int32(), arrow::utf8()), nullptr, leaf(Tag::Url),
       "$:Refuse(casting dictionary<values=string, indices=int32, ordered=0> to url is not "
       "supported)"},
      // A dictionary-encoded location cast into its own dictionary datatype.
      {arrow::dictionary(arrow::int32(), arrow::utf8()), extension("vorthal.url"),
       dictionary_of_url, "$:Dictionary(int32){$.dictionary_value:Identity}"},
      {arrow::dictionary(arrow::int32(), arrow::utf8()), extension("vorthal.url"),
       dictionary_of(leaf(Tag::Cp1252String)),
       "refused url: casting url to cp1252 is not supported"},
      // Variants.
      {variant_storage(), nullptr, leaf(Tag::Variant), "$:ArrowCast"},
      {variant_storage(), extension("arrow.parquet.variant"), leaf(Tag::Variant), "$:ArrowCast"},
      {variant_storage(), extension("arrow.parquet.variant"), leaf(Tag::Binary),
       "refused variant: casting variant to binary: a variant column holds the variant "
       "encoding of each value, which `Variant::scalar` reads"},
      {arrow::utf8(), nullptr, leaf(Tag::Variant),
       "refused variant: casting string to variant: a variant column is the struct of "
       "`metadata` and `value` binaries the variant encoding writes, which `Variant::encode` "
       "fills"},
      // Codes.
      {arrow::utf8(), nullptr, leaf(Tag::IsinCode), "$:Code"},
      {arrow::utf8(), extension("vorthal.isin"), leaf(Tag::IsinCode), "$:Identity"},
      {arrow::utf8(), extension("vorthal.cusip"), leaf(Tag::IsinCode), "$:Code"},
      {arrow::fixed_size_binary(3), nullptr, leaf(Tag::Ccy), "$:Code"},
      {arrow::list(arrow::utf8()), nullptr, leaf(Tag::Ccy),
       "refused ccy: expected a fixed binary or a column Arrow renders as utf8 to cast into "
       "ccy, got list<item: string>"},
  };
  expect_steps(cases);
}

TEST(CastPlanTest, GeospatialTargetsAndSources) {
  const Metadata wkb = extension("geoarrow.wkb", R"({"crs":"OGC:CRS84"})");
  const DataType geometry = DataType::geometry();
  const StepCase cases[] = {
      {arrow::binary(), nullptr, geometry, "$:GeometryFromBinary"},
      {arrow::large_binary(), nullptr, DataType::geography(), "$:GeometryFromBinary"},
      {arrow::binary(), wkb, geometry, "$:GeometryFromBinary"},
      {arrow::binary(), wkb, DataType::geometry(GeospatialParams{"EPSG:4326"}),
       "refused geometry: expected CRS \"EPSG:4326\", got CRS \"OGC:CRS84\"; a CRS change is a "
       "coordinate transformation, not a schema cast"},
      {arrow::utf8(), nullptr, geometry,
       "$:Refuse(casting text to geometry would need the WKT parser this workspace "
       "deliberately does not have yet)"},
      {arrow::dictionary(arrow::int32(), arrow::large_utf8()), nullptr, DataType::geography(),
       "$:Refuse(casting text to geography would need the WKT parser this workspace "
       "deliberately does not have yet)"},
      {arrow::int64(), nullptr, geometry,
       "refused geometry: expected a binary column of WKB payloads to cast into geometry, got "
       "int64"},
      // GeoArrow sources into other targets.
      {arrow::binary(), wkb, leaf(Tag::Utf8String), "$:WktFromGeometry"},
      {arrow::binary(), wkb, leaf(Tag::AsciiStringView), "$:WktFromGeometry"},
      {arrow::binary(), wkb, leaf(Tag::Binary), "$:Identity"},
      {arrow::binary(), nullptr, leaf(Tag::Utf8String), "$:ArrowCast"},
  };
  expect_steps(cases);
}

TEST(CastPlanTest, ByteAndTextLayouts) {
  const Metadata isin = extension("vorthal.isin");
  const Metadata ascii = extension("vorthal.string", R"({"layout":"ascii","charset":"us-ascii"})");
  const Metadata sized8 = extension("vorthal.bytes", R"({"layout":"sized_binary","max":8})");
  const StepCase cases[] = {
      {arrow::fixed_size_binary(4), nullptr, DataType::bounded(Tag::FixedBinary, 8),
       "refused fixed_binary: a fixed binary of 4 bytes holds a different payload than "
       "fixed_binary(8), so it is a value change rather than a framing change"},
      {arrow::fixed_size_binary(8), nullptr, DataType::bounded(Tag::FixedBinary, 8),
       "$:Identity"},
      {arrow::utf8(), nullptr, DataType::bounded(Tag::FixedBinary, 8), "$:BytesLayout"},
      {arrow::binary(), nullptr, DataType::bounded(Tag::SizedBinary, 8), "$:BytesLayout"},
      {arrow::binary(), sized8, DataType::bounded(Tag::SizedBinary, 8), "$:Identity"},
      {arrow::binary(), sized8, DataType::bounded(Tag::SizedBinary, 9), "$:BytesLayout"},
      {arrow::int64(), nullptr, DataType::bounded(Tag::SizedBinary, 8),
       "refused sized_binary: expected a column Arrow reads as binary to cast into "
       "sized_binary(8), got int64"},
      {arrow::dictionary(arrow::int16(), arrow::binary()), nullptr,
       DataType::bounded(Tag::FixedBinary, 4),
       "$:DecodedChild(binary){$:BytesLayout}"},
      // Text layouts beyond Arrow's own read bytes or text.
      {arrow::binary(), nullptr, leaf(Tag::Cp1252String), "$:TextFromBytes(plain)"},
      {arrow::int64(), nullptr, leaf(Tag::AsciiString), "$:TextFromBytes(plain)"},
      {arrow::utf8(), ascii, leaf(Tag::AsciiString), "$:Identity"},
      {arrow::utf8(), ascii, leaf(Tag::LargeUtf8String), "$:TextFromBytes(layout 6)"},
      {arrow::utf8(), ascii, leaf(Tag::Utf8String), "$:Identity"},
      {arrow::utf8(), isin, leaf(Tag::Utf8StringView), "$:TextFromBytes(code isin)"},
      {arrow::fixed_size_binary(16), extension("arrow.uuid"), leaf(Tag::LargeUtf8String),
       "$:TextFromBytes(uuids)"},
      {arrow::utf8(), nullptr, DataType::bounded(Tag::SizedAsciiString, 4),
       "$:TextFromBytes(plain)"},
      {arrow::list(arrow::int8()), nullptr, leaf(Tag::AsciiString),
       "refused ascii: expected a binary column or a column Arrow renders as utf8 to cast into "
       "ascii, got list<item: int8>"},
      {arrow::dictionary(arrow::int32(), arrow::utf8()), nullptr, leaf(Tag::Cp1252String),
       "$:DecodedChild(string){$:TextFromBytes(plain)}"},
      // Free text from temporal sources, through their wrappers.
      {arrow::timestamp(arrow::TimeUnit::MILLI), nullptr, leaf(Tag::Utf8String),
       "$:TextFromTemporal"},
      {arrow::dictionary(arrow::int32(), arrow::date32()), nullptr, leaf(Tag::LargeAsciiString),
       "$:TextFromTemporal"},
      {arrow::binary(), nullptr, leaf(Tag::LargeBinaryView), "$:ArrowCast"},
  };
  expect_steps(cases);
}

TEST(CastPlanTest, GeneralRulesTextParsingWrappersAndTheArrowKernel) {
  const DataType micros = DataType::datetime64(TimeUnit::Microsecond, NAIVE_ZONE);
  const DataType decimal = *DataType::decimal(Tag::Decimal128, 10, 2);
  const StepCase cases[] = {
      {arrow::utf8(), nullptr, micros, "$:TemporalFromText"},
      {arrow::run_end_encoded(arrow::int32(), arrow::utf8_view()), nullptr,
       leaf(Tag::Date32), "$:TemporalFromText"},
      {arrow::utf8(), nullptr, dictionary_of(micros), "$:TemporalFromText"},
      {arrow::large_utf8(), nullptr, decimal, "$:DecimalFromText"},
      {arrow::utf8(), nullptr, leaf(Tag::Int32), "$:ArrowCast"},
      // Wrappers on either side.
      {arrow::int32(), nullptr, dictionary_of(leaf(Tag::Utf8String)),
       "$:Child{$.dictionary_value:ArrowCast}"},
      {arrow::int32(), nullptr, run_ends_of(leaf(Tag::Int64)),
       "$:Child{$.run_end_values:ArrowCast}"},
      {arrow::dictionary(arrow::int8(), arrow::utf8()), nullptr, leaf(Tag::Utf8String),
       "$:DecodedChild(string){$:Identity}"},
      {arrow::run_end_encoded(arrow::int16(), arrow::int32()), nullptr, leaf(Tag::Int64),
       "$:DecodedChild(int32){$:ArrowCast}"},
      // Struct values are never reached positionally.
      {arrow::struct_({arrow::field("a", arrow::int32())}), nullptr,
       DataType::serie(Field("item", struct_of({Field("a", leaf(Tag::Int32), true)}), true)),
       "refused serie: a wrapper/layout change around Struct values is not supported because "
       "positional Arrow casting would bypass case-insensitive name reconciliation"},
      {arrow::utf8(), nullptr, struct_of({}),
       "refused struct: a wrapper/layout change around Struct values is not supported because "
       "positional Arrow casting would bypass case-insensitive name reconciliation"},
      {arrow::int32(), nullptr, DataType::serie(Field("item", leaf(Tag::Int32), true)),
       "$:Refuse(Arrow cannot cast source datatype int32 to target datatype list<item: int32>)"},
  };
  expect_steps(cases);
}

TEST(CastPlanTest, NestedPlansRecurseWithTheirPaths) {
  const Field item("item", leaf(Tag::Int64), true);
  const DataType dense = union_of({{0, Field("i", leaf(Tag::Int64), true)},
                                   {5, Field("s", leaf(Tag::Utf8String), true)}},
                                  UnionMode::Dense);
  const StepCase cases[] = {
      {arrow::list(arrow::int32()), nullptr, DataType::serie(item),
       "$:List(list){$[]:ArrowCast}"},
      {arrow::large_list_view(arrow::int64()), nullptr, DataType::serie_view(item),
       "$:List(large_list_view){$[]:Identity}"},
      {arrow::fixed_size_list(arrow::int32(), 3), nullptr, DataType::large_serie(item),
       "$:List(fixed_size_list){$[]:ArrowCast}"},
      {arrow::list(arrow::int32()), nullptr, *DataType::fixed_size_serie(item, 4),
       "$:List(list){$[]:ArrowCast}"},
      {arrow::fixed_size_list(arrow::int64(), 4), nullptr, *DataType::fixed_size_serie(item, 4),
       "$:List(fixed_size_list){$[]:Identity}"},
      {arrow::fixed_size_list(arrow::int64(), 3), nullptr, *DataType::fixed_size_serie(item, 4),
       "refused fixed_size_serie: a fixed-size list of 3 items holds a different row than one "
       "of 4 items, so it is a value change rather than a layout change"},
      // Struct members match by name in any ASCII case, in target order.
      {arrow::struct_({arrow::field("B", arrow::utf8()), arrow::field("a", arrow::int32())}),
       nullptr,
       struct_of({Field("a", leaf(Tag::Int64), true), Field("b", leaf(Tag::LargeUtf8String), true),
                  Field("order id", leaf(Tag::Int8), true)}),
       "$:Struct{$.a:ArrowCast, $.b:ArrowCast, missing}"},
      {arrow::struct_({arrow::field("x", arrow::struct_({arrow::field("Deep", arrow::utf8())}))}),
       nullptr,
       struct_of({Field("x", struct_of({Field("deep", leaf(Tag::Url), true)}), true)}),
       "$:Struct{$.x:Struct{$.x.deep:Url}}"},
      {arrow::struct_({arrow::field("order id", arrow::int32())}), nullptr,
       struct_of({Field("Order ID", leaf(Tag::Int32), true)}),
       "$:Struct{$[\"Order ID\"]:Identity}"},
      {arrow::struct_({arrow::field("a", arrow::int32()), arrow::field("A", arrow::int32())}),
       nullptr, struct_of({Field("a", leaf(Tag::Int32), true)}),
       "refused: ASCII-case-insensitive field name \"a\" is ambiguous"},
      {arrow::struct_({arrow::field("a", arrow::int32())}), nullptr,
       struct_of({Field("a", leaf(Tag::Int32), true), Field("A", leaf(Tag::Int32), true)}),
       "refused: ASCII-case-insensitive target field name \"a\" is ambiguous"},
      // Dictionary into dictionary keeps the source key.
      {arrow::dictionary(arrow::int8(), arrow::utf8()), nullptr,
       dictionary_of(leaf(Tag::LargeUtf8String)),
       "$:Dictionary(int8){$.dictionary_value:ArrowCast}"},
      // Run-end into run-end with the same run ends; other run ends decode.
      {arrow::run_end_encoded(arrow::int32(), arrow::utf8()), nullptr,
       run_ends_of(leaf(Tag::Utf8String)), "$:RunEnd(int32){$.run_end_values:Identity}"},
      {arrow::run_end_encoded(arrow::int16(), arrow::utf8()), nullptr,
       run_ends_of(leaf(Tag::Utf8String)),
       "$:Child{$.run_end_values:DecodedChild(string){$.run_end_values:Identity}}"},
      // Unions pair members by type id.
      {arrow::dense_union({arrow::field("s", arrow::utf8()), arrow::field("i", arrow::int32())},
                          {5, 0}),
       nullptr, dense, "$:Union{$<union:0>:ArrowCast, $<union:5>:Identity}"},
      {arrow::dense_union({arrow::field("i", arrow::int32()), arrow::field("s", arrow::utf8())},
                          {0, 2}),
       nullptr, dense, "refused: source and target union type-ID sets must match exactly"},
      {arrow::dense_union({arrow::field("i", arrow::int32())}, {0}), nullptr, dense,
       "refused: source and target union type-ID sets must match exactly"},
      {arrow::sparse_union({arrow::field("i", arrow::int64()), arrow::field("s", arrow::utf8())},
                           {0, 5}),
       nullptr, dense,
       "$:Refuse(Arrow cannot cast source datatype sparse_union<i: int64=0, s: string=5> to "
       "target datatype dense_union<i: int64=0, s: string=5>)"},
  };
  expect_steps(cases);
}

TEST(CastPlanTest, MapsPlanTheirEntriesWithTheKeyFlag) {
  const DataType target = *DataType::map_of(leaf(Tag::Utf8String), leaf(Tag::Int64), false);
  Result<CastNode, CastError> planned = plan(target, arrow::map(arrow::utf8(), arrow::int32()));
  ASSERT_TRUE(planned.ok()) << planned.error().message();
  EXPECT_EQ(describe(*planned),
            "$:Map{$.entries:Struct{$.entries.key:Identity, $.entries.value:ArrowCast}}");
  const auto& entries = *planned->step.get_if<CastStep::Map>()->entries;
  const auto& members = entries.step.get_if<CastStep::Struct>()->members;
  EXPECT_FALSE(planned->map_key);
  EXPECT_TRUE(entries.map_key);
  EXPECT_TRUE(members[0].node->map_key);
  EXPECT_FALSE(members[1].node->map_key);

  EXPECT_EQ(outcome(plan(*DataType::map_of(leaf(Tag::Utf8String), leaf(Tag::Int64), true),
                         arrow::map(arrow::utf8(), arrow::int64(), true))),
            "$:Map(sorted){$.entries:Struct{$.entries.key:Identity, $.entries.value:Identity}}");

  // The source entries lack a member named like the target key; a nullable
  // key would be refused all the same, before any default is asked for.
  auto renamed_key = std::make_shared<arrow::MapType>(
      arrow::field("k", arrow::utf8(), false), arrow::field("value", arrow::int32()));
  EXPECT_EQ(outcome(plan(target, renamed_key)),
            "refused: map key field is missing from the source entries Struct");
  EXPECT_EQ(outcome(plan(target, arrow::list(arrow::int32()))),
            "refused map: a wrapper/layout change around Struct values is not supported because "
            "positional Arrow casting would bypass case-insensitive name reconciliation");
}

TEST(CastPlanTest, MissingStructMembersUnderEachNullability) {
  Field holder("digest", leaf(Tag::Int64), false);
  ASSERT_TRUE(holder.set_metadata_from_pair(std::pair{"DIGEST:role", "holder"}).ok());
  Field derived("total", leaf(Tag::Int64), false);
  ASSERT_TRUE(derived.set_metadata_from_pair(std::pair{"TRANSFORM:expression", "a + 1"}).ok());
  const DataType target = struct_of({Field("a", leaf(Tag::Int32), true),
                                     Field("b", leaf(Tag::Utf8String), false),
                                     Field("c", leaf(Tag::Int32), true)});
  const auto source = arrow::struct_({arrow::field("a", arrow::int32())});

  EXPECT_EQ(outcome(plan(target, source)),
            "$:Struct{$.a:Identity, missing with default, missing}");
  EXPECT_EQ(outcome(plan(target, source, nullptr, strict())), "missing $.b");
  // A non-nullable member whose default is a null is recorded without one.
  EXPECT_EQ(outcome(plan(struct_of({Field("n", leaf(Tag::Null), false)}), source)),
            "$:Struct{missing}");

  // Holders and derived members are filled after the cast: their flags
  // soften strict nullability for them alone.
  const DataType later = struct_of({Field("a", leaf(Tag::Int32), true), holder, derived});
  CastOptions options = strict();
  EXPECT_EQ(outcome(plan(later, source, nullptr, options)), "missing $.digest");
  options.digest_later = true;
  EXPECT_EQ(outcome(plan(later, source, nullptr, options)), "missing $.total");
  options.transform_later = true;
  EXPECT_EQ(outcome(plan(later, source, nullptr, options)),
            "$:Struct{$.a:Identity, missing with default, missing with default}");
}

TEST(CastPlanTest, MemberOptionsDropTheMapFlagsAndSoftenLateMembers) {
  Field holder("h", leaf(Tag::Int64), false);
  ASSERT_TRUE(holder.set_metadata_from_pair(std::pair{"DIGEST:role", "holder"}).ok());
  const Field not_holder("n", leaf(Tag::Int64), false);
  Field partitioned("p", leaf(Tag::Int64), false);
  ASSERT_TRUE(partitioned.set_metadata_from_pair(std::pair{"PARTITION:transform", "day"}).ok());

  CastOptions parent;
  parent.nullability = CastNullability::Strict;
  parent.safe = false;
  parent.map_entries = true;
  parent.map_key = true;
  parent.digest_later = true;
  parent.transform_later = true;
  const CastOptions held = member_cast_options(parent, holder);
  EXPECT_EQ(held.nullability, CastNullability::Default);
  EXPECT_FALSE(held.safe);
  EXPECT_FALSE(held.map_entries || held.map_key);
  EXPECT_TRUE(held.digest_later && held.transform_later);
  EXPECT_EQ(member_cast_options(parent, not_holder).nullability, CastNullability::Strict);
  EXPECT_EQ(member_cast_options(parent, partitioned).nullability, CastNullability::Default);
  parent.transform_later = false;
  EXPECT_EQ(member_cast_options(parent, partitioned).nullability, CastNullability::Strict);
}

TEST(CastPlanTest, NodesCarryOptionsDefaultsAndValueChecks) {
  const struct {
    std::shared_ptr<arrow::DataType> source;
    DataType target;
    bool default_is_null;
    bool checks_values;
  } cases[] = {
      {arrow::int32(), leaf(Tag::Int32), false, true},
      {arrow::null(), leaf(Tag::Null), true, true},
      {arrow::utf8(), leaf(Tag::Utf8String), false, false},
      {arrow::utf8(), leaf(Tag::Int32), false, true},
      {arrow::dictionary(arrow::int8(), arrow::utf8()), leaf(Tag::Utf8String), false, false},
      // Arrow text through Identity skips the check; an isin target's values
      // are text, so neither does its Code step check here.
      {arrow::utf8(), leaf(Tag::IsinCode), false, false},
      {arrow::utf8(), leaf(Tag::Url), false, true},
      {arrow::binary(), leaf(Tag::Binary), false, false},
      {arrow::int32(), DataType::serie(Field("item", leaf(Tag::Int32), true)), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source->ToString() + " into " + c.target.to_string());
    Result<CastNode, CastError> planned = plan(c.target, c.source);
    ASSERT_TRUE(planned.ok()) << planned.error().message();
    EXPECT_EQ(planned->default_is_null, c.default_is_null);
    EXPECT_EQ(planned->checks_values, c.checks_values);
  }

  CastOptions options = bits();
  options.safe = false;
  options.nullability = CastNullability::Strict;
  Result<CastNode, CastError> planned =
      plan(leaf(Tag::UInt32), arrow::int32(), nullptr, options, false);
  ASSERT_TRUE(planned.ok());
  EXPECT_EQ(planned->target, Field("col", leaf(Tag::UInt32), false));
  EXPECT_TRUE(planned->source->Equals(*arrow::int32()));
  EXPECT_TRUE(planned->target_arrow->Equals(*arrow::uint32()));
  EXPECT_FALSE(planned->safe);
  EXPECT_EQ(planned->nullability, CastNullability::Strict);
  EXPECT_EQ(planned->representation, CastRepresentation::Bits);
}

TEST(CastPlanTest, PlanningFailuresKeepTheirKinds) {
  // The deepest refusal ends the whole plan.
  const DataType deep =
      struct_of({Field("a", DataType::serie(Field("item", DataType::geometry(), true)), true)});
  const auto source = arrow::struct_({arrow::field("a", arrow::list(arrow::int64()))});
  EXPECT_EQ(outcome(plan(deep, source)),
            "refused geometry: expected a binary column of WKB payloads to cast into geometry, "
            "got int64");

  // Errors of the core travel inside the CastError, paths rendered.
  auto member = arrow::struct_({arrow::field("old", arrow::utf8(), true,
                                             extension("vorthal.currency"))});
  Result<CastNode, CastError> retired =
      plan(struct_of({Field("OLD", leaf(Tag::Ccy), true)}), member);
  ASSERT_FALSE(retired.ok());
  ASSERT_EQ(retired.error().kind(), CastError::Kind::Core);
  EXPECT_EQ(retired.error().core()->kind(), ErrorKind::InvalidMetadataValue);
  EXPECT_EQ(retired.error().message(),
            "invalid metadata value for \"ARROW:extension:name\": Arrow field \"$.OLD\" uses "
            "retired extension \"vorthal.currency\"; expected \"vorthal.ccy\"");

  // A target whose projection fails.
  Result<CastNode, CastError> unprojected =
      plan(DataType::bounded(Tag::FixedBinary, 0), arrow::binary());
  ASSERT_FALSE(unprojected.ok());
  EXPECT_EQ(unprojected.error().core()->kind(), ErrorKind::InvalidDataType);

  // A source nested past the import limit is refused, not walked.
  std::shared_ptr<arrow::DataType> nested = arrow::utf8();
  for (int i = 0; i < 70; ++i) nested = arrow::dictionary(arrow::int32(), nested);
  Result<CastNode, CastError> too_deep = plan(leaf(Tag::Utf8String), nested);
  ASSERT_FALSE(too_deep.ok());
  EXPECT_EQ(too_deep.error().message(),
            "invalid ArrowImport datatype: datatype nesting exceeds the limit of 64");
}

TEST(CastPlanTest, ArrowExtensionTypesPlanAsTheirStorage) {
  EXPECT_EQ(outcome(plan(leaf(Tag::Uuid), arrow::extension::uuid())), "$:Identity");
  EXPECT_EQ(outcome(plan(leaf(Tag::Utf8String),
                         arrow::dictionary(arrow::int32(), arrow::extension::uuid()))),
            "$:DecodedChild(fixed_size_binary[16]){$:TextFromBytes(uuids)}");
}

// A run-end source projected from our datatypes: its values keep what they
// are, as the plain values do.
TEST(CastPlanTest, RunEndValuesPlanAsTheirExtension) {
  const auto projected = [](const DataType& type) {
    auto arrow_type = to_arrow_type(type);
    EXPECT_TRUE(arrow_type.ok()) << arrow_type.error().message();
    return arrow_type.ok() ? *arrow_type : arrow::null();
  };
  const DataType epsg = DataType::geometry(GeospatialParams{"EPSG:4326"});
  const std::string crs_change =
      "refused geometry: expected CRS \"OGC:CRS84\", got CRS \"EPSG:4326\"; a CRS change is a "
      "coordinate transformation, not a schema cast";
  const StepCase cases[] = {
      {projected(leaf(Tag::Uuid)), extension("arrow.uuid"), leaf(Tag::AsciiString),
       "$:TextFromBytes(uuids)"},
      {projected(run_ends_of(leaf(Tag::Uuid))), nullptr, leaf(Tag::AsciiString),
       "$:DecodedChild(extension<arrow.uuid>){$:TextFromBytes(uuids)}"},
      {projected(run_ends_of(leaf(Tag::Uuid))), nullptr, run_ends_of(leaf(Tag::Uuid)),
       "$:RunEnd(int32){$.run_end_values:Identity}"},
      {projected(run_ends_of(epsg)), nullptr, run_ends_of(DataType::geometry()), crs_change},
      {projected(run_ends_of(DataType::geometry())), nullptr, leaf(Tag::Utf8String),
       "$:DecodedChild(extension<geoarrow.wkb>){$:WktFromGeometry}"},
      {projected(run_ends_of(leaf(Tag::Url))), nullptr, run_ends_of(leaf(Tag::Url)),
       "$:RunEnd(int32){$.run_end_values:Identity}"},
      {projected(run_ends_of(leaf(Tag::Url))), nullptr, leaf(Tag::Cp1252String),
       "refused url: casting url to cp1252 is not supported"},
      {projected(run_ends_of(leaf(Tag::IsinCode))), nullptr, leaf(Tag::Utf8StringView),
       "$:DecodedChild(extension<vorthal.isin>){$:TextFromBytes(code isin)}"},
      {projected(run_ends_of(dictionary_of(leaf(Tag::Url), Tag::Int8))), nullptr,
       run_ends_of(dictionary_of(leaf(Tag::Url), Tag::Int8)),
       "$:RunEnd(int32){$.run_end_values:Dictionary(int8){$.run_end_values.dictionary_value:"
       "Identity}}"},
  };
  expect_steps(cases);

  // Text seen through the run-end layer is still text to the value checks.
  auto urls = plan(run_ends_of(leaf(Tag::Url)), projected(run_ends_of(leaf(Tag::Url))));
  ASSERT_TRUE(urls.ok());
  EXPECT_FALSE(urls->checks_values);
}

TEST(CastPlanTest, PlanBoxedAnswersTheDecodedChild) {
  const Field target("col", leaf(Tag::Int64), true);
  const PathNode root = PathNode::root();
  const PathNode path = root.member("col");
  Result<CastStep, CastError> step =
      CastPlan::plan_boxed(target, arrow::int32(), nullptr, CastOptions{}, path);
  ASSERT_TRUE(step.ok());
  ASSERT_EQ(step->kind, CastStepKind::DecodedChild);
  const auto* decoded = step->get_if<CastStep::DecodedChild>();
  EXPECT_TRUE(decoded->child_source->Equals(*arrow::int32()));
  EXPECT_EQ(describe(*decoded->node), "$.col:ArrowCast");
  Result<CastStep, CastError> refused = CastPlan::plan_boxed(
      Field("g", DataType::geometry(), true), arrow::int32(), nullptr, CastOptions{}, path);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().datatype(), "geometry");
}

TEST(CastPlanTest, CompileProjectsTheSourceField) {
  // A digest column carried bit for bit into a signed holder.
  auto digest = std::make_shared<const Field>("h", leaf(Tag::UInt64), true);
  const CastOptions options{true, CastNullability::Default, CastRepresentation::Bits};
  Result<CastPlan, ArrowRecordError> compiled =
      CastPlan::compile(digest, Field("h", leaf(Tag::Int64), true), options);
  ASSERT_TRUE(compiled.ok()) << compiled.error().message();
  EXPECT_EQ(describe(compiled->root()), "$:Reinterpret");
  EXPECT_EQ(compiled->source(), *digest);
  EXPECT_EQ(compiled->options(), options);

  // The source field's extension is read from its projection.
  auto url = std::make_shared<const Field>("u", leaf(Tag::Url), true);
  Result<CastPlan, ArrowRecordError> from_url =
      CastPlan::compile(url, Field("u", leaf(Tag::Cp1252String), true), CastOptions{});
  ASSERT_FALSE(from_url.ok());
  EXPECT_EQ(from_url.error().kind(), ArrowRecordError::Kind::IncompatibleSchema);
  EXPECT_EQ(from_url.error().message(),
            "incompatible Arrow record schema: unsupported Arrow record datatype url: casting "
            "url to cp1252 is not supported");

  // A record root does not read its source's metadata; a nullable struct
  // target does.
  Field root_source("root", struct_of({Field("a", leaf(Tag::Int32), true)}), false);
  ASSERT_TRUE(root_source
                  .set_metadata_from_pair(std::pair{"ARROW:extension:name", "vorthal.currency"})
                  .ok());
  auto shared_root = std::make_shared<const Field>(root_source);
  Field root_target("root", struct_of({Field("a", leaf(Tag::Int64), true)}), false);
  Result<CastPlan, ArrowRecordError> record = CastPlan::compile(shared_root, root_target, {});
  ASSERT_TRUE(record.ok()) << record.error().message();
  EXPECT_EQ(describe(record->root()), "$:Struct{$.a:ArrowCast}");
  root_target.set_nullable(true);
  Result<CastPlan, ArrowRecordError> plain = CastPlan::compile(shared_root, root_target, {});
  ASSERT_FALSE(plain.ok());
  ASSERT_EQ(plain.error().kind(), ArrowRecordError::Kind::Core);
  EXPECT_EQ(plain.error().core()->kind(), ErrorKind::InvalidMetadataValue);
}

// --- Every datatype casts into itself and comes back from Arrow ------------

DataType as_arrow_holds(const DataType& type);

Field as_arrow_holds(const Field& field) {
  Field held = Field::from_parts(field.name(), as_arrow_holds(field.datatype()), field.nullable(),
                                 field.metadata());
  if (held.datatype().tag() == Tag::Dictionary) {
    EXPECT_TRUE(held.set_dictionary_options(field.dictionary_id(), field.dictionary_ordered()).ok());
  }
  return held;
}

// A datatype as Arrow C++ holds it: a duration in 64 bits, and the two
// fields of a run-end encoding as Arrow builds them, named "run_ends" and
// "values", without metadata, the values nullable.
DataType as_arrow_holds(const DataType& type) {
  switch (type.tag()) {
    case Tag::Duration32: return DataType::duration64(type.unit());
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
    case Tag::FixedSizeSerie:
      return *DataType::serie_layout(type.tag(), as_arrow_holds(type.item()),
                                     type.tag() == Tag::FixedSizeSerie ? type.length() : 0);
    case Tag::Struct: {
      std::vector<Field> children;
      for (const Field& child : type.children()) children.push_back(as_arrow_holds(child));
      return DataType::struct_unchecked(std::move(children));
    }
    case Tag::Union: {
      std::vector<UnionMember> members;
      for (const UnionMember& member : type.members()) {
        members.push_back(UnionMember{member.type_id, as_arrow_holds(member.field)});
      }
      return *DataType::new_union_unvalidated(std::move(members), type.union_mode());
    }
    case Tag::Dictionary:
      return *DataType::dictionary(as_arrow_holds(type.dictionary_key()),
                                   as_arrow_holds(type.dictionary_value()));
    case Tag::Map:
    case Tag::SortedMap:
      return *DataType::new_map(as_arrow_holds(type.entries()), type.tag() == Tag::SortedMap);
    case Tag::RunEndEncoded: {
      const Field& values = type.run_values();
      Field held_values("values", as_arrow_holds(values.datatype()), true);
      if (held_values.datatype().tag() == Tag::Dictionary) {
        EXPECT_TRUE(
            held_values.set_dictionary_options(values.dictionary_id(), values.dictionary_ordered())
                .ok());
      }
      return *DataType::run_end_encoded(Field("run_ends", type.run_ends().datatype(), false),
                                        std::move(held_values));
    }
    default: return type;
  }
}

// The first node of a plan that converts values, as its path and step; empty
// when the plan only walks the layout and copies. Geometries are read as WKB
// whatever their source, so they check their payloads.
std::string first_conversion(const CastNode& node) {
  const CastStep& step = node.step;
  const Tag tag = node.target.datatype().tag();
  std::vector<const CastNode*> children;
  switch (step.kind) {
    case CastStepKind::Identity: return {};
    case CastStepKind::GeometryFromBinary:
      if (tag == Tag::Geometry || tag == Tag::Geography) return {};
      return describe(node);
    case CastStepKind::Struct:
      for (const CastStep::Member& member : step.get_if<CastStep::Struct>()->members) {
        if (!member.node) return node.path + ": a member is missing";
        children.push_back(member.node.get());
      }
      break;
    case CastStepKind::List: children.push_back(step.get_if<CastStep::List>()->item.get()); break;
    case CastStepKind::Map: children.push_back(step.get_if<CastStep::Map>()->entries.get()); break;
    case CastStepKind::Dictionary:
      children.push_back(step.get_if<CastStep::Dictionary>()->values.get());
      break;
    case CastStepKind::Union:
      for (const auto& member : step.get_if<CastStep::Union>()->members) {
        children.push_back(member.get());
      }
      break;
    case CastStepKind::RunEnd:
      children.push_back(step.get_if<CastStep::RunEnd>()->values.get());
      break;
    default: return describe(node);
  }
  for (const CastNode* child : children) {
    std::string conversion = first_conversion(*child);
    if (!conversion.empty()) return conversion;
  }
  return {};
}

TEST(CastPlanTest, RandomDatatypesCastIntoThemselvesAndComeBackFromArrow) {
  int projected = 0;
  for (const std::uint64_t seed : {1ull, 2ull, 3ull, 0x5eed'2026'1217ull, 0xca57'0000'0001ull}) {
    testing::RandomDatatypeMaker random(seed);
    for (int i = 0; i < 400; ++i) {
      const DataType type = random.datatype(0);
      SCOPED_TRACE("seed " + std::to_string(seed) + ": " + type.to_string());
      const Field column("col", type, true);
      // Widths past Arrow's 32-bit counts and units Arrow lacks do not
      // project, and so cannot cast either.
      if (!arrow_field(column).ok()) continue;
      ++projected;

      Result<CastPlan, ArrowRecordError> plan =
          CastPlan::compile(std::make_shared<const Field>(column), column, CastOptions{});
      ASSERT_TRUE(plan.ok()) << plan.error().message();
      EXPECT_EQ(first_conversion(plan->root()), "");

      const Field root("row", DataType::struct_unchecked({column}), false);
      auto schema = into_arrow_schema(root);
      ASSERT_TRUE(schema.ok()) << schema.error().message();
      auto back = from_arrow_schema("row", **schema);
      ASSERT_TRUE(back.ok()) << back.error().message();
      EXPECT_EQ(*back, as_arrow_holds(root)) << back->to_string();
      auto again = into_arrow_schema(*back);
      ASSERT_TRUE(again.ok()) << again.error().message();
      EXPECT_TRUE((*again)->Equals(**schema, true));
    }
  }
  EXPECT_GT(projected, 1000);
}

TEST(CastPlanTest, HelpersOfThePlanner) {
  EXPECT_EQ(string_layout_index(leaf(Tag::Utf8String)), 0);
  EXPECT_EQ(string_layout_index(DataType::bounded(Tag::SizedCp1252String, 3)), 17);
  EXPECT_EQ(string_layout_index(leaf(Tag::Binary)), std::nullopt);

  EXPECT_EQ(*source_list_layout(*arrow::fixed_size_list(arrow::int8(), 5)),
            (SourceListLayout{SourceListKind::FixedSizeList, 5}));
  EXPECT_EQ(source_list_layout(*arrow::list_view(arrow::int8()))->kind, SourceListKind::ListView);
  Result<SourceListLayout, CastError> not_list = source_list_layout(*arrow::utf8());
  ASSERT_FALSE(not_list.ok());
  EXPECT_EQ(not_list.error().message(),
            "unsupported Arrow record datatype list: validated target projected an unexpected "
            "Arrow datatype");
  EXPECT_EQ((*target_list_check(*arrow::large_list(arrow::int8())))->name(), "item");
  EXPECT_FALSE(target_list_check(*arrow::map(arrow::utf8(), arrow::int8())).ok());

  EXPECT_FALSE(casts_via_binary(*arrow::utf8(), *arrow::binary()));
  EXPECT_FALSE(casts_via_binary(*arrow::int32(), *arrow::utf8()));
}

}  // namespace
}  // namespace vorthal::cast_cast_plan_test
