#include "core/scalar/canonical_nested.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "core/scalar/canonical.h"
#include "core/scalar/field_value.h"
#include "core/scalar/mapping.h"
#include "core/scalar/record_value.h"
#include "core/scalar/scalar.h"
#include "core/scalar/serie.h"

namespace vorthal::scalar_canonical_nested_test {
namespace {

DataType plain(DataTypeTag tag) { return DataType(tag); }

Scalar text(std::string_view value) { return Scalar::string(SmallString(value)); }

Scalar seq(std::vector<Scalar> rows) { return Scalar::sequence_from_rows(std::move(rows)); }

Scalar record(RecordFields pairs) { return StructValue::from_pairs(std::move(pairs)).value(); }

RecordField named(std::string_view name, Scalar value) {
  return {SmallString(name), std::move(value)};
}

DataType d32(std::int8_t scale) { return DataType::decimal(DataTypeTag::Decimal32, 9, scale).value(); }

// A column over rows held in memory, counting the rows read.
class MemoryColumn final : public SerieColumn {
 public:
  MemoryColumn(Field field, std::vector<Scalar> rows)
      : field_(std::move(field)), rows_(std::move(rows)) {}

  std::size_t len() const override { return rows_.size(); }
  Scalar row(std::size_t index) const override {
    ++reads;
    return rows_[index];
  }
  const Field& declared_field() const override { return field_; }
  std::size_t null_count() const override {
    std::size_t nulls = 0;
    for (const Scalar& row : rows_) nulls += row.is_null() ? 1 : 0;
    return nulls;
  }
  std::shared_ptr<arrow::Array> arrow_array() const override { return nullptr; }
  std::size_t memory_size() const override { return 0; }

  mutable std::size_t reads = 0;

 private:
  Field field_;
  std::vector<Scalar> rows_;
};

Scalar column_of(const std::shared_ptr<MemoryColumn>& column,
                 ScalarTag tag = ScalarTag::Serie) {
  return Scalar::sequence(tag, Serie::column(column));
}

std::string outcome(const std::optional<Rejection>& rejection) {
  if (!rejection) return "accepted";
  Rejection copy = *rejection;
  return std::move(copy).into_error().message();
}

DataType union_of(std::vector<UnionMember> members) {
  return DataType::new_union(std::move(members), UnionMode::Dense).value();
}

// --- the check walk ------------------------------------------------------------

TEST(CheckValueTest, SequencesUnionsMapsAndStructsInTheirShapes) {
  const Field item("item", plain(DataTypeTag::Int32), false);
  const DataType fixed3 = DataType::fixed_size_serie(item, 3).value();
  const DataType members = union_of({{0, Field("flag", plain(DataTypeTag::Boolean), true)},
                                     {1, Field("price", plain(DataTypeTag::Int32), false)}});
  const DataType map = DataType::map_of(plain(DataTypeTag::Int32), plain(DataTypeTag::Int32), false).value();
  const DataType sorted = DataType::map_of(plain(DataTypeTag::Int32), plain(DataTypeTag::Int32), true).value();
  const DataType pair = DataType::struct_unchecked(
      {Field("x", plain(DataTypeTag::Int32), false), Field("y", plain(DataTypeTag::Int32), true)});
  const auto mapping = [](std::vector<std::pair<Scalar, Scalar>> pairs) {
    return Scalar::mapping(ScalarTag::Map, std::make_shared<const MappingEntries>(std::move(pairs)));
  };
  const struct {
    std::string_view name;
    DataType type;
    Scalar value;
    std::string_view outcome;
  } cases[] = {
      {"fixed size", fixed3, seq({Scalar::i32(1), Scalar::i32(2)}),
       "invalid record value at $: fixed_size_serie requires 3 items, got 2"},
      {"not a sequence", DataType::serie(item), Scalar::i32(1),
       "invalid record value at $: expected serie, got i32"},
      {"null item", DataType::large_serie(item),
       seq({Scalar::i32(0), Scalar::i32(1), Scalar::i32(2), Scalar::i32(3), Scalar()}),
       "invalid record value at $[4].item: non-nullable field received null"},
      {"union type id too large", members, seq({Scalar::i32(200), Scalar::i32(1)}),
       "invalid record value at $: union type_id must fit in signed int8"},
      {"union type id a float", members, seq({Scalar::f64(1.0), Scalar::i32(1)}),
       "invalid record value at $: union type_id must fit in signed int8"},
      {"union type id a null", members, seq({Scalar(), Scalar::i32(1)}),
       "invalid record value at $: union type_id must fit in signed int8"},
      {"unknown member", members, seq({Scalar::i32(5), Scalar::i32(1)}),
       "invalid record value at $: unknown union type id 5"},
      {"three items", members, seq({Scalar::i32(1), Scalar::i32(1), Scalar::i32(1)}),
       "invalid record value at $: union value must contain exactly [type_id, payload]"},
      {"union not a sequence", members, Scalar::i32(1),
       "invalid record value at $: expected union [type_id, payload] sequence, got i32"},
      {"union payload", members, seq({Scalar::u64(1), Scalar()}),
       "invalid record value at $.union[1].price: non-nullable field received null"},
      {"union accepted", members, seq({Scalar::i8(0), Scalar::boolean(true)}), "accepted"},
      {"map not a mapping", map, seq({}), "invalid record value at $: expected map entries, got serie"},
      {"null key", map, mapping({{Scalar::i32(1), Scalar()}, {Scalar(), Scalar::i32(2)}}),
       "invalid record value at $[1].key.key: non-nullable field received null"},
      {"colliding keys", map, mapping({{Scalar::i32(1), Scalar()}, {Scalar::i64(1), Scalar()}}),
       "invalid record value at $[1].key: map keys collide"},
      {"unsorted keys", sorted, mapping({{Scalar::i32(2), Scalar()}, {Scalar::i32(1), Scalar()}}),
       "invalid record value at $[1].key: map keys are not sorted"},
      {"unsorted keys of a map", map, mapping({{Scalar::i32(2), Scalar()}, {Scalar::i32(1), Scalar()}}),
       "accepted"},
      {"struct of too many values", pair, seq({Scalar::i32(1), Scalar::i32(2), Scalar::i32(3)}),
       "invalid record value at $: struct requires 2 fields, got 3 values"},
      {"struct item named", pair, seq({Scalar(), Scalar::i32(2)}),
       "invalid record value at $.x: non-nullable field received null"},
      {"struct of a record", pair, record({named("x", Scalar::i32(1))}), "accepted"},
      {"struct of a text", pair, text("a"),
       "invalid record value at $: expected struct sequence, got string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outcome(check_value(c.type, c.value, 0)), c.outcome);
  }
}

TEST(CheckValueTest, MapValuesNameTheirEntryAndField) {
  const Field entries("entries",
                      DataType::struct_unchecked({Field("k", plain(DataTypeTag::Utf8String), false),
                                                  Field("v", plain(DataTypeTag::Int32), false)}),
                      false);
  const Scalar mapping =
      Scalar::mapping_from_entries({{text("a"), Scalar::i32(1)}, {text("b"), Scalar()}}).value();
  EXPECT_EQ(outcome(check_map_value(false, entries, mapping, 0)),
            "invalid record value at $[1].value.v: non-nullable field received null");

  const Field three("entries",
                    DataType::struct_unchecked({Field("k", plain(DataTypeTag::Utf8String), false),
                                                Field("v", plain(DataTypeTag::Int32), true),
                                                Field("w", plain(DataTypeTag::Int32), true)}),
                    false);
  EXPECT_EQ(outcome(check_map_value(false, three, mapping, 0)),
            "invalid record value at $: map entries must declare exactly a key and a value field");
}

TEST(CheckValueTest, ColumnsDeclaringTheElementAreNotRead) {
  const Field item("item", plain(DataTypeTag::Int32), false);
  const DataType list = DataType::serie(item);

  auto fitting = std::make_shared<MemoryColumn>(Field("c", plain(DataTypeTag::Int32), true),
                                                std::vector<Scalar>{Scalar::i32(1), Scalar::i32(2)});
  EXPECT_EQ(outcome(check_value(list, column_of(fitting), 0)), "accepted");
  EXPECT_EQ(fitting->reads, 0u);

  // A null the element refuses, or another declared datatype: rows are read.
  auto with_null = std::make_shared<MemoryColumn>(Field("c", plain(DataTypeTag::Int32), true),
                                                  std::vector<Scalar>{Scalar::i32(1), Scalar()});
  EXPECT_EQ(outcome(check_value(list, column_of(with_null), 0)),
            "invalid record value at $[1].item: non-nullable field received null");
  auto other = std::make_shared<MemoryColumn>(Field("c", plain(DataTypeTag::Int64), true),
                                              std::vector<Scalar>{Scalar::i64(1)});
  EXPECT_EQ(outcome(check_value(list, column_of(other), 0)), "accepted");
  EXPECT_EQ(other->reads, 1u);
}

TEST(RejectionFromErrorTest, KeepsTheReasonOfRecordErrorsOnly) {
  EXPECT_EQ(rejection_from_error(Error::invalid_record("$.a", "too long")).message, "too long");
  const Rejection other = rejection_from_error(Error::division_by_zero("division"));
  EXPECT_TRUE(other.path.empty());
  EXPECT_EQ(other.message, "division by zero");
}

// --- the canonical walk ------------------------------------------------------------

TEST(CanonicalSerieTest, RunsAreKeptUntilAnItemChanges) {
  const DataType list = DataType::serie(Field("item", plain(DataTypeTag::Int64), true));
  const Scalar canonical_run = seq({Scalar::i64(1), Scalar(), Scalar::i64(3)});

  const Result<CanonicalScalar> kept = canonicalize_scalar(list, canonical_run);
  ASSERT_TRUE(kept.ok());
  EXPECT_FALSE(kept->changed);
  EXPECT_EQ(kept->value.serie().shared_run(), canonical_run.serie().shared_run());

  const DataType large = DataType::large_serie(Field("item", plain(DataTypeTag::Int64), true));
  const Result<CanonicalScalar> retagged = canonicalize_scalar(large, canonical_run);
  ASSERT_TRUE(retagged.ok());
  EXPECT_TRUE(retagged->changed);
  EXPECT_EQ(retagged->value.tag(), ScalarTag::LargeSerie);
  EXPECT_EQ(retagged->value.serie().shared_run(), canonical_run.serie().shared_run());

  const Scalar narrow_tail = seq({Scalar::i64(1), Scalar(), Scalar::i8(3)});
  const Result<CanonicalScalar> restated = canonicalize_scalar(list, narrow_tail);
  ASSERT_TRUE(restated.ok());
  EXPECT_TRUE(restated->changed);
  ASSERT_EQ(restated->value.serie().len(), 3u);
  EXPECT_EQ(restated->value.serie().row(0).tag(), ScalarTag::I64);
  EXPECT_TRUE(restated->value.serie().row(1).is_null());
  EXPECT_EQ(restated->value.serie().row(2).tag(), ScalarTag::I64);
  // The input is left as it was.
  EXPECT_EQ(narrow_tail.serie().row(2).tag(), ScalarTag::I8);

  const DataType prices = DataType::serie(Field("item", d32(2), true));
  const Result<CanonicalScalar> refused =
      canonicalize_scalar(prices, seq({Scalar::d32(15, 1), Scalar::d32(1234, 3)}));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "invalid record value at $[1].item: expected a d32 representable at scale 2");

  const Result<CanonicalScalar> not_a_list = canonicalize_scalar(list, Scalar::i64(1));
  ASSERT_FALSE(not_a_list.ok());
  EXPECT_EQ(not_a_list.error().message(),
            "invalid record value at $: validated sequence could not be canonicalized");
}

TEST(CanonicalSerieTest, ColumnsAreKeptOrReadIntoARun) {
  const DataType list = DataType::serie(Field("item", plain(DataTypeTag::Int64), false));
  auto fitting = std::make_shared<MemoryColumn>(Field("c", plain(DataTypeTag::Int64), true),
                                                std::vector<Scalar>{Scalar::i64(1), Scalar::i64(2)});
  const Scalar fitting_value = column_of(fitting, ScalarTag::LargeSerie);
  const Result<CanonicalScalar> kept = canonicalize_scalar(list, fitting_value);
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(fitting->reads, 0u);
  EXPECT_EQ(kept->value.serie().column_part(), fitting.get());
  EXPECT_EQ(kept->value.tag(), ScalarTag::Serie);  // the declared layout's kind
  EXPECT_TRUE(kept->changed);

  auto narrow = std::make_shared<MemoryColumn>(Field("c", plain(DataTypeTag::Int32), true),
                                               std::vector<Scalar>{Scalar::i32(1), Scalar::i32(2)});
  const Result<CanonicalScalar> read = canonicalize_scalar(list, column_of(narrow));
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read->changed);
  EXPECT_TRUE(read->value.serie().is_run());
  EXPECT_EQ(read->value.serie().row(1).tag(), ScalarTag::I64);
  EXPECT_EQ(narrow->reads, 2u);
}

TEST(CanonicalUnionTest, PairsAreRebuiltWithAnI64TypeId) {
  const DataType members = union_of({{0, Field("flag", plain(DataTypeTag::Boolean), true)},
                                     {1, Field("price", d32(2), true)}});
  const Scalar canonical_pair = seq({Scalar::i64(1), Scalar::d32(150, 2)});
  const Result<CanonicalScalar> kept = canonicalize_scalar(members, canonical_pair);
  ASSERT_TRUE(kept.ok());
  EXPECT_FALSE(kept->changed);
  EXPECT_EQ(kept->value.serie().shared_run(), canonical_pair.serie().shared_run());

  const struct {
    std::string_view name;
    Scalar value;
  } rebuilt_cases[] = {
      {"narrow type id", seq({Scalar::i8(1), Scalar::d32(150, 2)})},
      {"payload restated", seq({Scalar::i64(1), Scalar::i32(1)})},
      {"from a column",
       column_of(std::make_shared<MemoryColumn>(Field("c", plain(DataTypeTag::Int64), true),
                                                std::vector<Scalar>{Scalar::i64(1), Scalar::d32(150, 2)}))},
  };
  for (const auto& c : rebuilt_cases) {
    SCOPED_TRACE(c.name);
    const Result<CanonicalScalar> rebuilt = canonicalize_scalar(members, c.value);
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.error().message();
    EXPECT_TRUE(rebuilt->changed);
    EXPECT_EQ(rebuilt->value.tag(), ScalarTag::Serie);
    EXPECT_EQ(rebuilt->value.serie().row(0).tag(), ScalarTag::I64);
    EXPECT_EQ(rebuilt->value.serie().row(1).tag(), ScalarTag::D32);
    EXPECT_EQ(rebuilt->value.serie().row(1).decimal_scale(), 2);
  }

  const Result<CanonicalScalar> null_payload = canonicalize_scalar(members, seq({Scalar::i64(0), Scalar()}));
  ASSERT_TRUE(null_payload.ok());
  EXPECT_FALSE(null_payload->changed);

  const struct {
    std::string_view name;
    Scalar value;
    std::string_view message;
  } refused[] = {
      {"not a pair", seq({Scalar::i64(1)}), "invalid record value at $: validated union could not be canonicalized"},
      {"type id", seq({text("1"), Scalar::i32(1)}),
       "invalid record value at $: validated union type id could not be canonicalized"},
      {"branch", seq({Scalar::i64(7), Scalar::i32(1)}),
       "invalid record value at $: validated union branch could not be canonicalized"},
      {"payload", seq({Scalar::i64(1), Scalar::d32(1234, 3)}),
       "invalid record value at $.union[1].price: expected a d32 representable at scale 2"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const Result<CanonicalScalar> result = canonicalize_scalar(members, c.value);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message(), c.message);
  }
}

TEST(CanonicalMapTest, EntriesAreRestatedAndKeyRulesHoldAfterwards) {
  const DataType map = DataType::map_of(plain(DataTypeTag::Int64), plain(DataTypeTag::Utf8String), false).value();
  const DataType sorted = DataType::map_of(plain(DataTypeTag::Int64), plain(DataTypeTag::Utf8String), true).value();

  const Scalar canonical = Scalar::mapping_from_entries({{Scalar::i64(1), text("a")}, {Scalar::i64(2), Scalar()}}).value();
  const Result<CanonicalScalar> kept = canonicalize_scalar(map, canonical);
  ASSERT_TRUE(kept.ok());
  EXPECT_FALSE(kept->changed);
  EXPECT_EQ(&kept->value.mapping_entries(), &canonical.mapping_entries());

  const Result<CanonicalScalar> retagged = canonicalize_scalar(sorted, canonical);
  ASSERT_TRUE(retagged.ok());
  EXPECT_TRUE(retagged->changed);
  EXPECT_EQ(retagged->value.tag(), ScalarTag::SortedMap);

  const Scalar narrow = Scalar::mapping_from_entries({{Scalar::i64(1), text("a")}, {Scalar::i8(2), text("b")}}).value();
  const Result<CanonicalScalar> restated = canonicalize_scalar(map, narrow);
  ASSERT_TRUE(restated.ok());
  EXPECT_TRUE(restated->changed);
  EXPECT_EQ(restated->value.tag(), ScalarTag::Map);
  EXPECT_EQ(restated->value.mapping_entries()[1].first.tag(), ScalarTag::I64);

  const struct {
    std::string_view name;
    DataType type;
    Scalar value;
    std::string_view message;
  } refused[] = {
      {"keys meet after restating", map,
       Scalar::mapping(ScalarTag::Map, std::make_shared<const MappingEntries>(MappingEntries{
                                           {Scalar::i8(1), text("a")}, {Scalar::i64(1), text("b")}})),
       "invalid value data at byte 1: mapping contains a duplicate key"},
      {"keys out of order after restating", sorted,
       Scalar::mapping_from_entries({{Scalar::i32(2), text("a")}, {Scalar::i32(1), text("b")}}).value(),
       "invalid record value at $[1].key: map keys are not sorted after schema-directed physical "
       "normalization"},
      {"value refused", map,
       Scalar::mapping_from_entries({{Scalar::i64(1), seq({})}}).value(),
       "invalid record value at $[0].value: validated utf8 value could not be canonicalized"},
      {"not a mapping", sorted, seq({}),
       "invalid record value at $: validated sorted_map value could not be canonicalized"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const Result<CanonicalScalar> result = canonicalize_scalar(c.type, c.value);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message(), c.message);
  }
}

TEST(CanonicalStructTest, RecordsAndSequencesBecomeRunsInFieldOrder) {
  const std::vector<Field> fields = {Field("a", plain(DataTypeTag::Int64), true),
                                     Field("b", plain(DataTypeTag::Utf8String), false)};
  const DataType type = DataType::struct_unchecked(fields);

  const Result<CanonicalScalar> from_record = canonicalize_scalar(type, record({named("b", text("x"))}));
  ASSERT_TRUE(from_record.ok()) << from_record.error().message();
  EXPECT_TRUE(from_record->changed);
  ASSERT_EQ(from_record->value.serie().len(), 2u);
  EXPECT_TRUE(from_record->value.serie().row(0).is_null());
  EXPECT_EQ(from_record->value.serie().row(1).as_str(), "x");

  const Scalar canonical_run = seq({Scalar::i64(1), text("x")});
  const Result<CanonicalScalar> kept = canonicalize_scalar(type, canonical_run);
  ASSERT_TRUE(kept.ok());
  EXPECT_FALSE(kept->changed);
  EXPECT_EQ(kept->value.serie().shared_run(), canonical_run.serie().shared_run());

  const Result<CanonicalScalar> empty = canonicalize_scalar(DataType::struct_unchecked({}), record({}));
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->value.serie().shared_run(), Serie::empty_run());

  const struct {
    std::string_view name;
    Scalar value;
    std::string_view message;
  } refused[] = {
      {"record value", record({named("a", text("1x")), named("b", text("x"))}),
       "invalid record value at $.a: invalid integer expression at byte 1: expected base-10 digits"},
      {"sequence value", seq({Scalar::i64(1), seq({})}),
       "invalid record value at $.b: validated utf8 value could not be canonicalized"},
      {"too few items", seq({Scalar::i64(1)}),
       "invalid record value at $: validated struct value could not be canonicalized"},
      {"not a struct value", Scalar::i64(1),
       "invalid record value at $: validated struct value could not be canonicalized"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const Result<CanonicalScalar> result = canonicalize_scalar(type, c.value);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message().substr(0, c.message.size()), c.message);
  }
}

TEST(CanonicalRunEndTest, ValuesAreCanonicalInTheirValuesField) {
  const DataType type = DataType::run_end_encoded(Field("run_ends", plain(DataTypeTag::Int32), false),
                                                  Field("values", d32(2), true))
                            .value();
  const Result<CanonicalScalar> restated = canonicalize_scalar(type, Scalar::i32(3));
  ASSERT_TRUE(restated.ok());
  EXPECT_EQ(restated->value.tag(), ScalarTag::D32);
  const Result<CanonicalScalar> refused = canonicalize_scalar(type, Scalar::d32(1234, 3));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "invalid record value at $.values: expected a d32 representable at scale 2");
}

// --- rows ---------------------------------------------------------------------

Field row_root(std::string name = "row") {
  return Field(std::move(name),
               DataType::struct_unchecked({Field("a", plain(DataTypeTag::Int64), true),
                                           Field("b", plain(DataTypeTag::Utf8String), false)}),
               false);
}

TEST(CanonicalRowTest, RecordsAndRunsBecomeCanonicalRows) {
  const Field root = row_root();
  const Scalar from_record = record({named("b", text("x"))});
  ASSERT_TRUE(canonical_row_values(root, from_record).ok());
  const Result<Scalar> row = canonicalize_sequence(root, from_record);
  ASSERT_TRUE(row.ok()) << row.error().message();
  EXPECT_EQ(row->tag(), ScalarTag::Serie);
  ASSERT_EQ(row->serie().len(), 2u);
  EXPECT_TRUE(row->serie().row(0).is_null());
  EXPECT_EQ(row->serie().row(1).as_str(), "x");

  const Scalar canonical_run = seq({Scalar::i64(1), text("x")});
  ASSERT_TRUE(canonical_row_values(root, canonical_run).ok());
  const Result<Scalar> same = canonicalize_sequence(root, canonical_run);
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(same->serie().shared_run(), canonical_run.serie().shared_run());

  const Result<Scalar> widened = canonicalize_sequence(root, seq({Scalar::i8(1), text("x")}));
  ASSERT_TRUE(widened.ok());
  EXPECT_EQ(widened->serie().row(0).tag(), ScalarTag::I64);
}

TEST(CanonicalRowTest, RowRefusalsNameTheRoot) {
  const Field nested("row", DataType::struct_unchecked(
                                {Field("s", DataType::struct_unchecked(
                                                {Field("x", plain(DataTypeTag::Int32), true),
                                                 Field("y", plain(DataTypeTag::Int32), true)}),
                                       true)}),
                     false);
  const struct {
    std::string_view name;
    Field root;
    Scalar row;
    std::string_view message;
  } checks[] = {
      {"too few values", row_root(), seq({Scalar::i64(1)}),
       "invalid record value at row: expected 2 values for 2 fields, got 1"},
      {"not a row", row_root(), Scalar::i32(1),
       "invalid record value at row: expected a record or 2 ordered values, got i32"},
      {"unknown key", row_root(), record({named("b", text("x")), named("zz", Scalar())}),
       "invalid record value at $.row: record contains unknown field zz"},
      {"required value", row_root(), seq({Scalar::i64(1), Scalar()}),
       "invalid record value at $.row.b: non-nullable field received null"},
      {"nested struct of three values", nested, seq({seq({Scalar::i32(1), Scalar::i32(2), Scalar::i32(3)})}),
       "invalid record value at $.row.s: struct requires 2 fields, got 3 values"},
      {"root name not an identifier", row_root("order id"), seq({Scalar::i64(1), Scalar()}),
       "invalid record value at $[\"order id\"].b: non-nullable field received null"},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(c.name);
    const Result<void> result = canonical_row_values(c.root, c.row);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message(), c.message);
  }

  const struct {
    std::string_view name;
    Scalar row;
    std::string_view message;
  } canonical[] = {
      {"not a sequence", Scalar::i32(1),
       "invalid record value at $.row: expected an ordered sequence of column values, got i32"},
      {"value refused", seq({Scalar::i64(1), seq({})}),
       "invalid record value at $.row.b: validated utf8 value could not be canonicalized"},
      {"record value refused", record({named("a", text("x")), named("b", text("x"))}),
       "invalid record value at $.row.a: "},
  };
  for (const auto& c : canonical) {
    SCOPED_TRACE(c.name);
    const Result<Scalar> result = canonicalize_sequence(row_root(), c.row);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message().substr(0, c.message.size()), c.message);
  }

  const Error rejection = row_rejection_error(
      "row", Rejection::at_root("m").under(ValueSegment::name("item")).under(ValueSegment::index(2)));
  EXPECT_EQ(rejection.message(), "invalid record value at $.row[2].item: m");
}

TEST(CanonicalValueTest, NullsCoercionCheckAndCanonicalForm) {
  const DataType members = union_of({{0, Field("n", plain(DataTypeTag::Int32), true)}});
  const struct {
    std::string_view name;
    DataType type;
    Scalar value;
    std::optional<ScalarTag> tag;
    std::string_view message;
  } cases[] = {
      {"null passes", plain(DataTypeTag::Int32), Scalar(), ScalarTag::Null, ""},
      {"null passes a struct", DataType::struct_unchecked({Field("x", plain(DataTypeTag::Int32), false)}),
       Scalar(), ScalarTag::Null, ""},
      {"null under a union is checked", members, Scalar(), std::nullopt,
       "invalid record value at $: expected union [type_id, payload] sequence, got null"},
      {"text coerced", plain(DataTypeTag::Int16), text("12"), ScalarTag::I16, ""},
      {"coercion refused", plain(DataTypeTag::Int16), text("1x"), std::nullopt,
       "invalid record value at $: expected an ISO integer: expected base-10 digits at byte 1"},
      {"width restated", plain(DataTypeTag::Int16), Scalar::i64(12), ScalarTag::I16, ""},
      {"check refused", DataType::serie(Field("item", plain(DataTypeTag::Int32), false)),
       seq({Scalar()}), std::nullopt,
       "invalid record value at $[0].item: non-nullable field received null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<Scalar> result = c.type.canonical_value(c.value);
    if (c.tag) {
      ASSERT_TRUE(result.ok()) << result.error().message();
      EXPECT_EQ(result->tag(), *c.tag);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().message(), c.message);
    }
  }
}

TEST(ConvertUnderFieldTest, EntriesAreConvertedPairByPair) {
  const Field key("key", plain(DataTypeTag::Int64), false);
  const Field value("value", d32(2), true);
  const Result<MappingEntries> none = convert_map_entries({}, key, value);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());

  const MappingEntries entries = {{Scalar::i8(1), Scalar::i32(3)}, {Scalar::i16(2), Scalar()}};
  const Result<MappingEntries> converted = convert_map_entries(entries, key, value);
  ASSERT_TRUE(converted.ok());
  EXPECT_EQ((*converted)[0].first.tag(), ScalarTag::I64);
  EXPECT_EQ((*converted)[0].second.tag(), ScalarTag::D32);
  EXPECT_TRUE((*converted)[1].second.is_null());

  const MappingEntries bad = {{Scalar::i8(1), Scalar::d32(1234, 3)}};
  const Result<MappingEntries> refused = convert_map_entries(bad, key, value);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "invalid record value at $.value: expected a d32 representable at scale 2");
}

}  // namespace
}  // namespace vorthal::scalar_canonical_nested_test
