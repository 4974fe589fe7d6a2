#include "core/digest/digest_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/metadata/field_metadata.h"

namespace vorthal::digest_digest_plan_test {
namespace {

using Tag = DataTypeTag;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Paths = std::vector<DigestIndexPath>;

DataType leaf(Tag tag) { return DataType(tag); }
DataType fixed_binary(std::uint32_t width) { return DataType::bounded(Tag::FixedBinary, width); }
DataType datetime() { return DataType::datetime64(TimeUnit::Microsecond, 2); }

Field field(std::string name, DataType type, Pairs metadata = {}, bool nullable = false) {
  return Field::from_parts(std::move(name), std::move(type), nullable,
                           FieldMetadata::from_text_pairs(std::move(metadata)).value());
}
Field holder(std::string name, DataType type, Pairs metadata = {}, bool nullable = false) {
  metadata.emplace_back("DIGEST:role", "holder");
  return field(std::move(name), std::move(type), std::move(metadata), nullable);
}
// A field whose metadata was stored without the entry checks, as metadata
// written by other software may arrive.
Field unchecked_field(std::string name, DataType type, Pairs pairs) {
  FieldMetadata metadata;
  for (auto& [key, value] : pairs) {
    (void)metadata_insert_checked(metadata, std::move(key), std::move(value));
  }
  return Field::from_parts(std::move(name), std::move(type), false, std::move(metadata));
}
Field struct_field(std::string name, std::vector<Field> children, Pairs metadata = {}) {
  return field(std::move(name), DataType::struct_of(std::move(children)).value(),
               std::move(metadata));
}

Result<DigestPlan, ArrowRecordError> derive(const std::vector<Field>& fields,
                                            DigestAlgorithm default_algorithm = DigestAlgorithm::Xxh3_64) {
  return derive_digest_columns(fields, default_algorithm, "$");
}

std::string error_of(const Result<DigestPlan, ArrowRecordError>& plan) {
  return plan.ok() ? "ok" : plan.error().message();
}

// The one holder of a plan's root level.
const HolderPlan& only_holder(const Result<DigestPlan, ArrowRecordError>& plan) {
  EXPECT_TRUE(plan.ok()) << plan.error().message();
  EXPECT_EQ(plan->holders.size(), 1u);
  return plan->holders.front();
}

TEST(DigestPlanTest, StructsWithoutDeclarationsPlanNothing) {
  const auto plan = derive({field("a", leaf(Tag::Int32)),
                            struct_field("s", {field("x", leaf(Tag::Utf8String))}),
                            field("l", DataType::serie(field("item", leaf(Tag::Int8)))),
                            struct_field("t", {})});
  ASSERT_TRUE(plan.ok()) << plan.error().message();
  EXPECT_TRUE(plan->holders.empty());
  ASSERT_EQ(plan->nested.size(), 2u);
  EXPECT_EQ(plan->nested[0].position, 1u);
  EXPECT_EQ(plan->nested[1].position, 3u);
  EXPECT_TRUE(plan->nested[0].plan.holders.empty());
  EXPECT_TRUE(plan->nested[0].plan.nested.empty());
}

TEST(DigestPlanTest, AlgorithmsSettleByDeclarationDefaultOrDatatype) {
  const struct {
    std::string_view what;
    DataType type;
    bool coupled;
    std::optional<std::string> declared;
    DigestAlgorithm default_algorithm;
    DigestAlgorithm algorithm;
  } cases[] = {
      {"int64 fits the default", leaf(Tag::Int64), false, {}, DigestAlgorithm::Xxh64,
       DigestAlgorithm::Xxh64},
      {"int64 beside another default", leaf(Tag::Int64), false, {}, DigestAlgorithm::Xxh32,
       DigestAlgorithm::Xxh3_64},
      {"uint32", leaf(Tag::UInt32), false, {}, DigestAlgorithm::Xxh64, DigestAlgorithm::Xxh32},
      {"16 bytes without a time", fixed_binary(16), false, {}, DigestAlgorithm::Xxh32,
       DigestAlgorithm::Xxh3_128},
      {"16 bytes with a time", fixed_binary(16), true, {}, DigestAlgorithm::Xxh32,
       DigestAlgorithm::Xxh3_64},
      {"12 bytes with a time", fixed_binary(12), true, {}, DigestAlgorithm::Xxh64,
       DigestAlgorithm::Xxh32},
      {"24 bytes with a time", fixed_binary(24), true, {}, DigestAlgorithm::Xxh64,
       DigestAlgorithm::Xxh3_128},
      {"declared", leaf(Tag::UInt64), false, "XXH64", DigestAlgorithm::Xxh3_64,
       DigestAlgorithm::Xxh64},
      {"declared with a time", fixed_binary(24), true, "xxh128", DigestAlgorithm::Xxh3_64,
       DigestAlgorithm::Xxh3_128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pairs metadata;
    if (c.coupled) metadata.emplace_back("DIGEST:time", "ts");
    if (c.declared) metadata.emplace_back("DIGEST:algorithm", *c.declared);
    const auto plan = derive({field("ts", datetime()), holder("h", c.type, metadata)},
                             c.default_algorithm);
    const HolderPlan& h = only_holder(plan);
    EXPECT_EQ(h.algorithm, c.algorithm);
    EXPECT_EQ(h.is_default_algorithm, c.algorithm == c.default_algorithm);
  }
}

TEST(DigestPlanTest, DefaultSourcesAreTheSiblingsThatAreNoHolders) {
  const Field inner = struct_field("inner", {field("x", leaf(Tag::Int8)), holder("ih", leaf(Tag::Int64))});
  const std::vector<Field> fields = {
      field("a", leaf(Tag::Int32)),
      holder("h1", leaf(Tag::Int64)),
      inner,
      holder("h2", leaf(Tag::Int64), {{"DIGEST:sources", "[\"*\"]"}}),
      field("b", leaf(Tag::Utf8String)),
  };
  const auto plan = derive(fields);
  ASSERT_TRUE(plan.ok()) << plan.error().message();
  ASSERT_EQ(plan->holders.size(), 2u);
  // A struct sibling with one direct holder stands for that holder.
  const Paths expected = {{0}, {2, 1}, {4}};
  EXPECT_EQ(plan->holders[0].sources, expected);
  EXPECT_EQ(plan->holders[1].sources, expected);
  EXPECT_EQ(plan->holders[0].path, "$.h1");
  EXPECT_EQ(plan->holders[0].position, 1u);
  EXPECT_EQ(plan->holders[1].position, 3u);
  // The nested struct has a plan of its own, with its prefix.
  ASSERT_EQ(plan->nested.size(), 1u);
  EXPECT_EQ(plan->nested[0].position, 2u);
  ASSERT_EQ(plan->nested[0].plan.holders.size(), 1u);
  EXPECT_EQ(plan->nested[0].plan.holders[0].path, "$.inner.ih");
  EXPECT_EQ(plan->nested[0].plan.holders[0].sources, Paths{{0}});
}

TEST(DigestPlanTest, ExplicitSourcesResolveInTheirOrder) {
  const std::vector<Field> fields = {
      field("a.b", leaf(Tag::Int8)),
      struct_field("a", {field("b", leaf(Tag::Int8)), field("c", leaf(Tag::Int8))}),
      struct_field("inner", {field("x", leaf(Tag::Int8)), holder("h", leaf(Tag::Int64))}),
      holder("h", leaf(Tag::Int64),
             {{"DIGEST:sources", "[\"inner.h\", \"a.c\", \"a.b\", \"a\"]"}}),
  };
  const auto plan = derive(fields);
  const HolderPlan& h = only_holder(plan);
  // A whole sibling name comes before a dotted descent; a path may end at a
  // holder inside a struct sibling.
  EXPECT_EQ(h.sources, (Paths{{2, 1}, {1, 1}, {0}, {1}}));
}

TEST(DigestPlanTest, TimesAndUnitsCoupleAnInstant) {
  const struct {
    std::string_view what;
    DataType time_type;
    Pairs extra;
    TimeUnit unit;
  } cases[] = {
      {"datetime, default unit", datetime(), {}, TimeUnit::Microsecond},
      {"date32", leaf(Tag::Date32), {}, TimeUnit::Microsecond},
      {"uint16 in milliseconds", leaf(Tag::UInt16), {{"DIGEST:unit", "ms"}}, TimeUnit::Millisecond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pairs metadata = c.extra;
    metadata.emplace_back("DIGEST:time", "meta.t");
    const auto plan = derive({field("x", leaf(Tag::Int8)),
                              struct_field("meta", {field("t", c.time_type)}),
                              holder("h", fixed_binary(16), metadata)});
    const HolderPlan& h = only_holder(plan);
    ASSERT_TRUE(h.time.has_value());
    EXPECT_EQ(*h.time, (DigestIndexPath{1, 0}));
    EXPECT_EQ(h.unit.unit(), c.unit);
    EXPECT_EQ(h.sources, (Paths{{0}, {1}}));
  }
}

TEST(DigestPlanTest, SignedHoldersCarryABitCast) {
  const auto plan = derive({field("a", leaf(Tag::Int8)), holder("s", leaf(Tag::Int32)),
                            holder("u", leaf(Tag::UInt32)), holder("l", leaf(Tag::Int64))});
  ASSERT_TRUE(plan.ok()) << plan.error().message();
  ASSERT_EQ(plan->holders.size(), 3u);
  const HolderPlan& s = plan->holders[0];
  ASSERT_TRUE(s.cast.has_value());
  EXPECT_EQ(s.cast->source(), Field("s", leaf(Tag::UInt32), true));
  EXPECT_EQ(s.cast->target(), field("s", leaf(Tag::Int32), {{"DIGEST:role", "holder"}}));
  EXPECT_EQ(s.cast->options(),
            (CastOptions{true, CastNullability::Default, CastRepresentation::Bits}));
  EXPECT_FALSE(plan->holders[1].cast.has_value());
  ASSERT_TRUE(plan->holders[2].cast.has_value());
  EXPECT_EQ(plan->holders[2].cast->source().datatype(), leaf(Tag::UInt64));
  // The planned defaults: zero for a non-null holder.
  EXPECT_EQ(s.default_value.kind, DefaultKind(DefaultKind::Signed{}));
  EXPECT_FALSE(s.default_value.is_null);
}

TEST(DigestPlanTest, RefusalsNameThePropertyThePathAndTheReason) {
  const Field two_holders = struct_field(
      "s", {field("x", leaf(Tag::Int8)), holder("h1", leaf(Tag::Int64)), holder("h2", leaf(Tag::Int64))});
  const Field one_holder =
      struct_field("s", {field("x", leaf(Tag::Int8)), holder("h", leaf(Tag::Int64))});
  const auto with_sources = [](std::string sources) {
    return holder("h", leaf(Tag::Int64), {{"DIGEST:sources", std::move(sources)}});
  };
  const struct {
    std::string_view what;
    std::vector<Field> fields;
    std::string_view message;
  } cases[] = {
      {"declared algorithm against the datatype",
       {holder("h", leaf(Tag::UInt64), {{"DIGEST:algorithm", "xxh32"}})},
       "invalid metadata value for \"DIGEST:algorithm\": holder $.h: algorithm xxh32 requires "
       "int32 or uint32, got uint64"},
      {"xxh3-128 without a time keeps its requirement's spelling",
       {holder("h", leaf(Tag::Int64), {{"DIGEST:algorithm", "xxh3-128"}})},
       "invalid metadata value for \"DIGEST:algorithm\": holder $.h: algorithm xxh3-128 requires "
       "fixed_size_binary[16], got int64"},
      {"a coupled holder's requirement is canonical text",
       {field("t", datetime()),
        holder("h", fixed_binary(12), {{"DIGEST:algorithm", "xxh64"}, {"DIGEST:time", "t"}})},
       "invalid metadata value for \"DIGEST:algorithm\": holder $.h: algorithm xxh64 requires "
       "fixed_binary(16), got fixed_binary(12)"},
      {"no algorithm fits", {holder("h", leaf(Tag::Utf8String))},
       "incompatible Arrow record schema: digest holder $.h must be int32, uint32, int64, uint64, "
       "or fixed_size_binary[16], got utf8"},
      {"no algorithm fits a coupled holder",
       {field("t", datetime()), holder("h", leaf(Tag::Int64), {{"DIGEST:time", "t"}})},
       "incompatible Arrow record schema: digest holder $.h must be fixed_size_binary[12], [16], "
       "or [24] when coupling an instant, got int64"},
      {"a time of the wrong datatype",
       {field("t", DataType::time32(TimeUnit::Second)),
        holder("h", fixed_binary(16), {{"DIGEST:time", "t"}})},
       "invalid metadata value for \"DIGEST:time\": holder $.h: time \"t\" must name a datetime, "
       "date, or integer field, got time32(s)"},
      {"a time naming a holder",
       {holder("g", fixed_binary(16)), holder("h", fixed_binary(16), {{"DIGEST:time", "g"}})},
       "invalid metadata value for \"DIGEST:time\": holder $.h: time \"g\" selects digest holder "
       "\"g\"; holders are outputs, not instants"},
      {"a time naming nothing",
       {holder("h", fixed_binary(16), {{"DIGEST:time", "nope"}})},
       "invalid metadata value for \"DIGEST:time\": holder $.h: path \"nope\" does not name a field"},
      {"a time descending through a leaf",
       {field("a", leaf(Tag::Int32)), holder("h", fixed_binary(16), {{"DIGEST:time", "a.b"}})},
       "invalid metadata value for \"DIGEST:time\": holder $.h: path \"a.b\" cannot descend "
       "through non-Struct field \"a\" of int32"},
      {"a unit without a time", {holder("h", leaf(Tag::Int64), {{"DIGEST:unit", "ns"}})},
       "invalid metadata value for \"DIGEST:unit\": holder $.h: DIGEST:unit belongs only to a "
       "holder naming DIGEST:time"},
      {"an ordinary field reports its sources before its algorithm",
       {field("a", leaf(Tag::Int64), {{"DIGEST:algorithm", "xxh64"}, {"DIGEST:sources", "[\"b\"]"}})},
       "invalid metadata value for \"DIGEST:sources\": holder $.a: DIGEST:sources belongs only to "
       "a digest holder"},
      {"an ordinary field with a time", {field("a", leaf(Tag::Int64), {{"DIGEST:time", "b"}})},
       "invalid metadata value for \"DIGEST:time\": holder $.a: DIGEST:time belongs only to a "
       "digest holder"},
      {"an unreadable unit fails even on an ordinary field",
       {unchecked_field("a", leaf(Tag::Int64), {{"DIGEST:unit", "day"}})},
       "invalid metadata value for \"DIGEST:unit\": holder $.a: cannot read stored unit: invalid "
       "metadata value for \"DIGEST:unit\": invalid TxHash datatype: unix unit must be second, "
       "millisecond, microsecond, or nanosecond, got d"},
      {"unreadable sources",
       {unchecked_field("h", leaf(Tag::Int64),
                        {{"DIGEST:role", "holder"}, {"DIGEST:sources", "[\"a\", 1]"}})},
       "invalid metadata value for \"DIGEST:sources\": holder $.h: cannot read stored sources: "
       "invalid metadata value for \"DIGEST:sources\": expected a field path string at index 1, "
       "got \"1\""},
      {"an explicit source naming a holder of the same struct",
       {holder("g", leaf(Tag::Int64)), with_sources("[\"g\"]")},
       "invalid metadata value for \"DIGEST:sources\": holder $.h: source \"g\" selects same-Struct "
       "digest holder \"g\"; holders are outputs, not sources"},
      {"an explicit source naming the holder itself", {with_sources("[\"h\"]")},
       "invalid metadata value for \"DIGEST:sources\": holder $.h: source \"h\" selects same-Struct "
       "digest holder \"h\"; holders are outputs, not sources"},
      {"two sources resolving alike", {one_holder, with_sources("[\"s\", \"s.h\"]")},
       "invalid metadata value for \"DIGEST:sources\": holder $.h: multiple digest sources resolve "
       "to the same selected value"},
      {"an explicit struct source with two holders", {two_holders, with_sources("[\"s\"]")},
       "invalid metadata value for \"DIGEST:sources\": holder $.h: path \"s\" selects Struct field "
       "\"s\" with multiple direct digest holders"},
      {"a default struct source with two holders", {two_holders, holder("h", leaf(Tag::Int64))},
       "incompatible Arrow record schema: path \"s\" selects Struct field \"s\" with multiple "
       "direct digest holders"},
      {"a holder nested in a list",
       {field("l", DataType::serie(holder("item", leaf(Tag::Int64))))},
       "invalid metadata value for \"DIGEST:role\": holder $.l.item: a holder is filled as a "
       "Struct column, and no fill descends into $.l"},
      {"a well-formed algorithm in a struct inside a list",
       {field("l", DataType::serie(struct_field(
                       "item", {field("x", leaf(Tag::Int64), {{"DIGEST:algorithm", "xxh64"}})})))},
       "invalid metadata value for \"DIGEST:algorithm\": holder $.l.item.x: DIGEST:algorithm "
       "belongs only to a digest holder"},
      {"a malformed algorithm nested in a map",
       {field("m", DataType::map_of(leaf(Tag::Utf8String), leaf(Tag::Int8), false).value()),
        field("u", DataType::new_union({{0, unchecked_field("x", leaf(Tag::Int8),
                                                            {{"DIGEST:algorithm", "sha256"}})}},
                                       UnionMode::Sparse)
                       .value())},
       "invalid metadata value for \"DIGEST:algorithm\": holder $.u.x: cannot read stored "
       "algorithm: invalid metadata value for \"DIGEST:algorithm\": invalid digest algorithm "
       "expression at byte 0: expected one of xxh32, xxh64, xxh3-64, xxh3-128, got \"sha256\""},
      {"a dictionary adds no step to the path",
       {field("d", DataType::dictionary(leaf(Tag::Int32),
                                        DataType::struct_of({field("c", datetime(),
                                                                   {{"DIGEST:time", "x"}})})
                                            .value())
                       .value())},
       "invalid metadata value for \"DIGEST:time\": holder $.d.c: DIGEST:time belongs only to a "
       "digest holder"},
      {"a failing holder in a struct child stops the whole derivation",
       {field("a", leaf(Tag::Int8)),
        struct_field("inner", {holder("h", leaf(Tag::Int64), {{"DIGEST:algorithm", "xxh32"}})})},
       "invalid metadata value for \"DIGEST:algorithm\": holder $.inner.h: algorithm xxh32 "
       "requires int32 or uint32, got int64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of(derive(c.fields)), c.message);
  }
}

TEST(DigestPlanTest, FailuresKeepTheirKind) {
  const auto core = derive({holder("h", leaf(Tag::UInt64), {{"DIGEST:algorithm", "xxh32"}})});
  ASSERT_FALSE(core.ok());
  ASSERT_EQ(core.error().kind(), ArrowRecordError::Kind::Core);
  EXPECT_EQ(core.error().core()->kind(), ErrorKind::InvalidMetadataValue);
  EXPECT_EQ(core.error().core()->fields<ErrorKind::InvalidMetadataValue>().key, "DIGEST:algorithm");

  const auto schema = derive({holder("h", leaf(Tag::Utf8String))});
  ASSERT_FALSE(schema.ok());
  ASSERT_EQ(schema.error().kind(), ArrowRecordError::Kind::IncompatibleSchema);
  EXPECT_EQ(*schema.error().incompatible_schema_detail(),
            "digest holder $.h must be int32, uint32, int64, uint64, or fixed_size_binary[16], got "
            "utf8");
}

TEST(DigestPlanTest, HoldersCarryTheirPlannedDefaults) {
  // A nullable int32 holder defaults to a null; a holder of a fixed width
  // plans its zero bytes.
  const auto plan = derive({holder("n", leaf(Tag::Int32), {}, true), holder("b", fixed_binary(16))});
  ASSERT_TRUE(plan.ok()) << plan.error().message();
  EXPECT_TRUE(plan->holders[0].default_value.is_null);
  EXPECT_EQ(plan->holders[1].default_value.bytes, 16u);
}

TEST(DigestPlanTest, DigestPropertiesReadTheirStoredTexts) {
  const struct {
    std::string_view text;
    std::optional<DigestAlgorithm> algorithm;
  } algorithms[] = {
      {"xxh32", DigestAlgorithm::Xxh32},   {" XXH3 ", DigestAlgorithm::Xxh3_64},
      {"xxh3-64", DigestAlgorithm::Xxh3_64}, {"xxh128", DigestAlgorithm::Xxh3_128},
      {"Xxh3-128", DigestAlgorithm::Xxh3_128}, {"xxh3_64", std::nullopt},
      {"sha256", std::nullopt},
  };
  for (const auto& c : algorithms) {
    SCOPED_TRACE(c.text);
    const Result<DigestAlgorithm> algorithm = parse_digest_algorithm(c.text);
    EXPECT_EQ(algorithm.ok(), c.algorithm.has_value());
    if (algorithm.ok() && c.algorithm) {
      EXPECT_EQ(*algorithm, *c.algorithm);
    }
  }
  EXPECT_EQ(parse_digest_algorithm(" sha256").error().message(),
            "invalid metadata value for \"DIGEST:algorithm\": invalid digest algorithm expression "
            "at byte 0: expected one of xxh32, xxh64, xxh3-64, xxh3-128, got \" sha256\"");

  EXPECT_EQ(parse_digest_unit("ms")->unit(), TimeUnit::Millisecond);
  EXPECT_EQ(parse_digest_unit("nanoseconds")->unit(), TimeUnit::Nanosecond);
  EXPECT_EQ(parse_digest_unit("month_day_nano").error().message(),
            "invalid metadata value for \"DIGEST:unit\": invalid TxHash datatype: unix unit must be "
            "second, millisecond, microsecond, or nanosecond, got month_day_nano");
  EXPECT_FALSE(parse_digest_unit("fortnight").ok());
}

TEST(DigestPlanTest, UnitsAreWrittenOnlyOnCoupledHolders) {
  Field coupled = holder("h", fixed_binary(16), {{"DIGEST:time", "t"}, {"DIGEST:unit", "s"}});
  ASSERT_TRUE(set_digest_unit(coupled, TimeUnit::Microsecond).ok());
  EXPECT_EQ(coupled.metadata().get("DIGEST:unit"), "us");

  const Result<void> day = set_digest_unit(coupled, TimeUnit::Day);
  ASSERT_FALSE(day.ok());
  EXPECT_EQ(day.error().message(),
            "invalid metadata value for \"DIGEST:unit\": invalid TxHash datatype: unix unit must be "
            "second, millisecond, microsecond, or nanosecond, got d");
  EXPECT_EQ(coupled.metadata().get("DIGEST:unit"), "us");

  Field plain = holder("h", leaf(Tag::Int64));
  Field ordinary = field("t", datetime(), {{"DIGEST:time", "x"}});
  for (Field* f : {&plain, &ordinary}) {
    const Result<void> refused = set_digest_unit(*f, TimeUnit::Millisecond);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(),
              "invalid metadata value for \"DIGEST:unit\": requires DIGEST:time");
    EXPECT_FALSE(f->metadata().get("DIGEST:unit").has_value());
  }
}

}  // namespace
}  // namespace vorthal::digest_digest_plan_test
