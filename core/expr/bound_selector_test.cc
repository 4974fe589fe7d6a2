#include "core/expr/bound_selector.h"

#include <arrow/api.h>
#include <gtest/gtest.h>

namespace vorthal::expr_bound_selector_test {
namespace {

std::shared_ptr<arrow::RecordBatch> sample_batch() {
  arrow::Int64Builder ints;
  EXPECT_TRUE(ints.AppendValues({1, 2, 3}).ok());
  arrow::StringBuilder texts;
  EXPECT_TRUE(texts.AppendValues({"a", "b", "c"}).ok());
  auto schema = arrow::schema(
      {arrow::field("id", arrow::int64(), false), arrow::field("name", arrow::utf8())});
  return arrow::RecordBatch::Make(schema, 3, {ints.Finish().ValueOrDie(), texts.Finish().ValueOrDie()});
}

TEST(BoundSelector, IdentityAndEmptySelectorsShareEveryColumn) {
  const auto batch = sample_batch();
  for (const BoundSelector& selector :
       {BoundSelector(), BoundSelector({{1, arrow::field("x", arrow::utf8())}}, true)}) {
    const auto projected = project_record_batch(selector, batch);
    ASSERT_TRUE(projected.ok());
    const auto& out = projected.value();
    EXPECT_TRUE(out->schema()->Equals(*batch->schema()));
    EXPECT_EQ(out->num_rows(), 3);
    ASSERT_EQ(out->num_columns(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(out->column(i).get(), batch->column(i).get());
  }
}

TEST(BoundSelector, ColumnReferencesReorderAndRenameWithoutCopying) {
  const auto batch = sample_batch();
  const BoundSelector selector({{1, arrow::field("label", arrow::utf8())},
                                {0, arrow::field("key", arrow::int64(), false)}},
                               false);
  const auto projected = project_record_batch(selector, batch);
  ASSERT_TRUE(projected.ok()) << projected.error().message();
  const auto& out = projected.value();
  EXPECT_EQ(out->schema()->field(0)->name(), "label");
  EXPECT_EQ(out->schema()->field(1)->name(), "key");
  EXPECT_EQ(out->column(0).get(), batch->column(1).get());
  EXPECT_EQ(out->column(1).get(), batch->column(0).get());
}

TEST(BoundSelector, RefusesAColumnPastTheBatchOrOfAnotherType) {
  const auto batch = sample_batch();
  const auto past = project_record_batch(
      BoundSelector({{2, arrow::field("x", arrow::int64())}}, false), batch);
  ASSERT_FALSE(past.ok());
  EXPECT_EQ(past.error().message(),
            "invalid record value at $: selector column 2 is past the batch's 2 columns");
  const auto typed = project_record_batch(
      BoundSelector({{0, arrow::field("x", arrow::utf8())}}, false), batch);
  ASSERT_FALSE(typed.ok());
  EXPECT_EQ(typed.error().message(),
            "invalid record value at $: selector column \"x\" expects string, got int64");
}

}  // namespace
}  // namespace vorthal::expr_bound_selector_test
