#include "core/datatype/default.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/datatype/field.h"
#include "core/error.h"

namespace vorthal::datatype_default_test {
namespace {

using Tag = DataTypeTag;
using Kind = DefaultKind;

DataType leaf(Tag tag) { return DataType(tag); }
Field field(std::string name, DataType type, bool nullable) {
  return Field(std::move(name), std::move(type), nullable);
}
DataType must(Result<DataType> result) { return std::move(result).value(); }

DataType struct_of(std::vector<Field> children) { return must(DataType::struct_of(std::move(children))); }
DataType fixed_serie(Field item, std::int32_t length) {
  return must(DataType::fixed_size_serie(std::move(item), length));
}
DataType union_of(std::vector<UnionMember> members) {
  return must(DataType::new_union(std::move(members), UnionMode::Dense));
}
DataType run_end(DataType values, bool nullable_values) {
  return must(DataType::run_end_encoded(field("run_ends", leaf(Tag::Int32), false),
                                        field("values", std::move(values), nullable_values)));
}

std::string error_of(const Result<DefaultPlan>& result) {
  return result.ok() ? "ok" : result.error().message();
}

TEST(DefaultPlanTest, LeavesPlanToTheirKinds) {
  const struct {
    DataType type;
    Kind kind;
    std::uint64_t bytes;
  } cases[] = {
      {leaf(Tag::Int32), Kind::Signed{}, 0},
      {DataType::time64(TimeUnit::Nanosecond), Kind::Signed{}, 0},
      {leaf(Tag::UInt16), Kind::Unsigned{}, 0},
      {leaf(Tag::Float16), Kind::Float{}, 0},
      {must(DataType::decimal(Tag::Decimal128, 10, 2)), Kind::Decimal{}, 0},
      {must(DataType::decimal(Tag::Decimal256, 40, 2)), Kind::Decimal256{}, 0},
      {DataType::interval(TimeUnit::MonthDayNano), Kind::Interval{TimeUnit::MonthDayNano}, 0},
      {leaf(Tag::Country), Kind::Text{}, 0},
      {DataType::bounded(Tag::FixedAsciiString, 8), Kind::Text{}, 0},
      {leaf(Tag::BinaryView), Kind::Binary{0}, 0},
      {DataType::bounded(Tag::SizedBinary, 8), Kind::Binary{0}, 0},
      {DataType::bounded(Tag::FixedBinary, 8), Kind::Binary{8}, 8},
      {DataType::serie(field("item", leaf(Tag::Null), false)), Kind::List{}, 0},
      {fixed_serie(field("item", leaf(Tag::Null), false), 0), Kind::List{}, 0},
      {must(DataType::map_of(leaf(Tag::Utf8String), leaf(Tag::Int8), true)), Kind::Map{}, 0},
      {must(DataType::dictionary(leaf(Tag::Int16), leaf(Tag::LargeUtf8String))), Kind::Text{}, 0},
      {DataType::geography(), Kind::Geometry{}, 0},
      {leaf(Tag::Urn), Kind::Urn{}, 0},
      {leaf(Tag::Variant), Kind::Variant{}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.to_string());
    const Result<DefaultPlan> plan = plan_datatype_default(c.type);
    ASSERT_TRUE(plan.ok()) << plan.error().message();
    EXPECT_EQ(plan->kind, c.kind);
    EXPECT_EQ(plan->nodes, 1u);
    EXPECT_EQ(plan->bytes, c.bytes);
    EXPECT_FALSE(plan->is_null);
  }
}

TEST(DefaultPlanTest, NullDefaultsAreLogicalNulls) {
  const DataType types[] = {
      leaf(Tag::Null),
      must(DataType::dictionary(leaf(Tag::Int8), leaf(Tag::Null))),
  };
  for (const DataType& type : types) {
    const Result<DefaultPlan> plan = plan_datatype_default(type);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan->kind, Kind(Kind::Null{}));
    EXPECT_TRUE(plan->is_null);
  }
  // A nullable field defaults to a null even when its datatype has a value.
  const Result<DefaultPlan> plan = plan_field_default(field("n", leaf(Tag::Int32), true));
  ASSERT_TRUE(plan.ok());
  EXPECT_TRUE(plan->is_null);
}

TEST(DefaultPlanTest, StructsCollectTheirFieldKindsAndCounts) {
  const DataType type = struct_of({field("a", leaf(Tag::Int32), true),
                                   field("b", leaf(Tag::Utf8String), false),
                                   field("c", DataType::bounded(Tag::FixedBinary, 4), false)});
  const Result<DefaultPlan> plan = plan_datatype_default(type);
  ASSERT_TRUE(plan.ok()) << plan.error().message();
  std::vector<Kind> fields;
  fields.emplace_back(Kind::Null{});
  fields.emplace_back(Kind::Text{});
  fields.emplace_back(Kind::Binary{4});
  EXPECT_EQ(plan->kind, Kind(Kind::Struct{std::move(fields)}));
  EXPECT_EQ(plan->nodes, 4u);
  EXPECT_EQ(plan->bytes, 4u);

  const Result<DefaultPlan> empty = plan_datatype_default(struct_of({}));
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->kind, Kind(Kind::Struct{}));
  EXPECT_EQ(empty->nodes, 1u);
}

TEST(DefaultPlanTest, FixedSizeSeriesRepeatTheirItem) {
  const Result<DefaultPlan> plan =
      plan_datatype_default(fixed_serie(field("item", leaf(Tag::Int64), false), 3));
  ASSERT_TRUE(plan.ok());
  EXPECT_EQ(plan->kind,
            Kind(Kind::FixedSizeList{std::make_unique<Kind>(Kind::Signed{}), 3}));
  EXPECT_EQ(plan->nodes, 4u);

  // A nullable item repeats a null.
  const Result<DefaultPlan> nulls =
      plan_datatype_default(fixed_serie(field("item", leaf(Tag::Int64), true), 2));
  ASSERT_TRUE(nulls.ok());
  EXPECT_EQ(nulls->kind, Kind(Kind::FixedSizeList{std::make_unique<Kind>(Kind::Null{}), 2}));
  EXPECT_FALSE(nulls->is_null);
}

TEST(DefaultPlanTest, UnionsPreferARealValueThenANull) {
  // The null member comes first, but a real value wins.
  const Result<DefaultPlan> value = plan_datatype_default(
      union_of({{0, field("n", leaf(Tag::Null), true)}, {5, field("i", leaf(Tag::Int32), false)}}));
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(value->kind, Kind(Kind::Union{std::make_unique<Kind>(Kind::Signed{}), 5}));
  EXPECT_EQ(value->nodes, 3u);
  EXPECT_FALSE(value->is_null);

  // All members null: the first nullable member's null, still a null.
  const Result<DefaultPlan> null = plan_datatype_default(
      union_of({{3, field("n", leaf(Tag::Null), true)}, {4, field("m", leaf(Tag::Null), true)}}));
  ASSERT_TRUE(null.ok());
  EXPECT_EQ(null->kind, Kind(Kind::Union{std::make_unique<Kind>(Kind::Null{}), 3}));
  EXPECT_TRUE(null->is_null);

  // A member without a default is skipped: the struct member has a
  // non-nullable null field.
  const Result<DefaultPlan> skipped = plan_datatype_default(union_of(
      {{1, field("s", struct_of({field("x", leaf(Tag::Null), false)}), false)},
       {2, field("b", leaf(Tag::Boolean), false)}}));
  ASSERT_TRUE(skipped.ok());
  EXPECT_EQ(skipped->kind, Kind(Kind::Union{std::make_unique<Kind>(Kind::Boolean{}), 2}));
}

TEST(DefaultPlanTest, RunEndEncodingsPlanThroughTheirValues) {
  const Result<DefaultPlan> values = plan_datatype_default(run_end(leaf(Tag::Utf8String), false));
  ASSERT_TRUE(values.ok());
  EXPECT_EQ(values->kind, Kind(Kind::Text{}));

  const Result<DefaultPlan> null = plan_datatype_default(run_end(leaf(Tag::Null), true));
  ASSERT_TRUE(null.ok());
  EXPECT_EQ(null->kind, Kind(Kind::Null{}));
  EXPECT_TRUE(null->is_null);
}

TEST(DefaultPlanTest, RefusalsNameThePositionAndTheReason) {
  const Field deep_union_item =
      field("item",
            union_of({{2, field("x", fixed_serie(field("i", leaf(Tag::Int8), false), 1000000),
                                false)}}),
            false);
  const struct {
    std::string_view what;
    Result<DefaultPlan> plan;
    std::string_view message;
  } cases[] = {
      {"non-nullable null field",
       plan_datatype_default(struct_of({field("x", leaf(Tag::Null), false)})),
       "invalid DefaultValue datatype: $.x: non-nullable field has only a logical-null default"},
      {"non-nullable null root field", plan_field_default(field("a", leaf(Tag::Null), false)),
       "invalid DefaultValue datatype: $.a: non-nullable field has only a logical-null default"},
      {"nullable run-end field whose values cannot be null",
       plan_datatype_default(struct_of({field("r", run_end(leaf(Tag::Int32), false), true)})),
       "invalid DefaultValue datatype: $.r: nullable physical layout cannot represent logical "
       "null"},
      {"union without a constructible member",
       plan_datatype_default(union_of({{0, field("n", leaf(Tag::Null), false)}})),
       "invalid DefaultValue datatype: $: union has no constructible member default"},
      {"run-end values without a default",
       plan_datatype_default(run_end(leaf(Tag::Null), false)),
       "invalid DefaultValue datatype: $: run-end values have no constructible logical default"},
      {"invalid failures pass through unions and name the member",
       plan_field_default(field("a", fixed_serie(deep_union_item, 1), false)),
       "invalid DefaultValue datatype: $.a[].item.union[2].x: default exceeds the 1000000 node "
       "safety limit"},
      {"names that are no identifiers are quoted",
       plan_datatype_default(struct_of({field("order id", leaf(Tag::Null), false)})),
       "invalid DefaultValue datatype: $[\"order id\"]: non-nullable field has only a "
       "logical-null default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of(c.plan), c.message);
  }
}

TEST(DefaultPlanTest, BudgetsHoldAtTheirBoundaries) {
  const auto int8_item = [] { return field("i", leaf(Tag::Int8), false); };
  const DataType largest_bytes = DataType::bounded(Tag::FixedBinary, 67108864);
  const struct {
    std::string_view what;
    DataType type;
    std::string_view message;
  } cases[] = {
      {"999999 items make 1000000 nodes", fixed_serie(int8_item(), 999999), "ok"},
      {"1000000 items make 1000001 nodes", fixed_serie(int8_item(), 1000000),
       "invalid DefaultValue datatype: $: default exceeds the 1000000 node safety limit"},
      {"64 MiB of bytes", largest_bytes, "ok"},
      {"one byte more", DataType::bounded(Tag::FixedBinary, 67108865),
       "invalid DefaultValue datatype: $: default exceeds the 67108864 byte safety limit"},
      {"two items of 64 MiB", fixed_serie(field("b", largest_bytes, false), 2),
       "invalid DefaultValue datatype: $: default exceeds the 67108864 byte safety limit"},
      {"two struct fields of 32 MiB",
       struct_of({field("f1", DataType::bounded(Tag::FixedBinary, 33554432), false),
                  field("f2", DataType::bounded(Tag::FixedBinary, 33554432), false)}),
       "ok"},
      // The running total is tested at the field that crosses the limit.
      {"a struct field that crosses the byte limit",
       struct_of({field("f1", DataType::bounded(Tag::FixedBinary, 33554432), false),
                  field("f2", DataType::bounded(Tag::FixedBinary, 33554433), false)}),
       "invalid DefaultValue datatype: $.f2: default exceeds the 67108864 byte safety limit"},
      {"a union member of 999998 nodes",
       union_of({{0, field("s", fixed_serie(int8_item(), 999997), false)}}), "ok"},
      {"a union member of 999999 nodes",
       union_of({{0, field("s", fixed_serie(int8_item(), 999998), false)}}),
       "invalid DefaultValue datatype: $: default exceeds the 1000000 node safety limit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of(plan_datatype_default(c.type)), c.message);
  }
}

TEST(DefaultPlanTest, IntervalsNeedAnIntervalLayout) {
  // The entry points check the datatype first; the planner refuses on its
  // own as well.
  DefaultPath path;
  const auto plan = plan_default(DataType::interval(TimeUnit::Second), path);
  ASSERT_FALSE(plan.ok());
  EXPECT_FALSE(plan.error().is_no_default());
  EXPECT_EQ(plan.error().message, "$: invalid interval layout");
}

TEST(DefaultPlanTest, EntryPointsBoundTheNestingFirst) {
  DataType type = leaf(Tag::Int32);
  for (int i = 0; i < 64; ++i) type = DataType::serie(field("item", type, false));
  EXPECT_EQ(error_of(plan_datatype_default(type)),
            "invalid DefaultValue datatype: $: schema nesting exceeds the hard limit of 64");
}

TEST(DefaultPlanTest, PathTextsWriteEachStep) {
  const std::vector<DefaultPathStep> steps = {
      {DefaultPathStep::Field{"a"}},
      {DefaultPathStep::Item{}},
      {DefaultPathStep::Field{"item"}},
      {DefaultPathStep::UnionMember{-1, "x"}},
      {DefaultPathStep::DictionaryValue{}},
      {DefaultPathStep::RunEndValues{}},
  };
  EXPECT_EQ(default_path_text(steps), "$.a[].item.union[-1].x.dictionary_value.run_end_values");
  EXPECT_EQ(default_path_text({}), "$");
  EXPECT_EQ(default_allocation_error("$", "std::bad_alloc").message(),
            "invalid DefaultValue datatype: $: default allocation could not be reserved: "
            "std::bad_alloc");
}

}  // namespace
}  // namespace vorthal::datatype_default_test
