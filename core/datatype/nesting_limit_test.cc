#include "core/datatype/nesting_limit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/datatype/field.h"
#include "core/error.h"

namespace vorthal::datatype_nesting_limit_test {
namespace {

using Tag = DataTypeTag;

std::string error_of(const Result<void>& result) {
  return result.ok() ? "ok" : result.error().message();
}

DataType nest_series(DataType type, int levels) {
  for (int i = 0; i < levels; ++i) type = DataType::serie(Field("item", std::move(type), true));
  return type;
}

TEST(NestingLimitTest, DepthIsBoundedAt63) {
  const struct {
    std::string_view what;
    DataType type;
    std::string_view message;
  } cases[] = {
      {"a leaf", DataType(Tag::Int32), "ok"},
      {"int32 at depth 63", nest_series(DataType(Tag::Int32), 63), "ok"},
      {"int32 at depth 64", nest_series(DataType(Tag::Int32), 64),
       "invalid DefaultValue datatype: $: schema nesting exceeds the hard limit of 64"},
      // A dictionary's key and value are children one level down.
      {"a dictionary at depth 63",
       nest_series(DataType::dictionary(DataType(Tag::Int8), DataType(Tag::Utf8String)).value(), 63),
       "invalid DefaultValue datatype: $: schema nesting exceeds the hard limit of 64"},
      {"a run-end encoding at depth 63",
       nest_series(DataType::run_end_encoded(Field("r", DataType(Tag::Int16), false),
                                             Field("v", DataType(Tag::Int8), true))
                       .value(),
                   63),
       "invalid DefaultValue datatype: $: schema nesting exceeds the hard limit of 64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of(check_nesting_limit(c.type, "DefaultValue")), c.message);
  }
  EXPECT_EQ(error_of(check_nesting_limit(nest_series(DataType(Tag::Int32), 64), "Field")),
            "invalid Field datatype: $: schema nesting exceeds the hard limit of 64");
}

TEST(NestingLimitTest, NodesAreBoundedAtOneMillion) {
  // A struct of n fields asks for n entries once its root is visited.
  std::vector<TraversalEntry> stack;
  EXPECT_EQ(error_of(reserve_traversal(stack, 1, 999999, "Field")), "ok");
  EXPECT_GE(stack.capacity(), 999999u);
  std::vector<TraversalEntry> other;
  EXPECT_EQ(error_of(reserve_traversal(other, 1, 1000000, "Field")),
            "invalid Field datatype: $: schema exceeds the 1000000 node safety limit");
  EXPECT_EQ(other.capacity(), 0u);

  std::vector<Field> children;
  for (int i = 0; i < 3; ++i) children.emplace_back("f" + std::to_string(i), DataType(Tag::Int8), true);
  EXPECT_EQ(error_of(check_nesting_limit(DataType::struct_unchecked(std::move(children)), "Field")),
            "ok");
}

}  // namespace
}  // namespace vorthal::datatype_nesting_limit_test
