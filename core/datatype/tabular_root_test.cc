#include "core/datatype/tabular_root.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace vorthal::datatype_tabular_root_test {
namespace {

using Tag = DataTypeTag;

Field column_field(std::string name, DataType type, bool nullable = true) {
  return Field(std::move(name), std::move(type), nullable);
}

Field root_with(std::vector<Field> columns) {
  return Field("row", DataType::struct_unchecked(std::move(columns)), false);
}

TEST(StructRootTest, ChecksOfTabularRoots) {
  const Field invalid_child =
      root_with({column_field("w", DataType::bounded(Tag::FixedUtf8String, 0))});
  const struct {
    Field field;
    std::string_view require_struct;
    std::string_view validate_struct_root;
  } cases[] = {
      {root_with({column_field("a", DataType(Tag::Int8))}), "ok", "ok"},
      {Field("row", DataType::struct_unchecked({}), true), "ok",
       "invalid record value at $: expected a non-null struct root, got nullable field \"row\""},
      {column_field("n", DataType(Tag::Int32), true),
       "invalid record value at $: expected a struct root, got field \"n\" of int32",
       "invalid record value at $: expected a non-null struct root, got nullable field \"n\""},
      {column_field("n", DataType(Tag::Int32), false),
       "invalid record value at $: expected a struct root, got field \"n\" of int32",
       "invalid record value at $: expected a struct root, got field \"n\" of int32"},
      {invalid_child, "invalid string datatype: expected a width of at least one byte, got 0",
       "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field.to_string());
    const auto required = require_struct(c.field);
    const auto root = validate_struct_root(c.field);
    EXPECT_EQ(required.ok() ? "ok" : required.error().message(), c.require_struct);
    EXPECT_EQ(root.ok() ? "ok" : root.error().message(), c.validate_struct_root);
  }
  EXPECT_FALSE(check_tabular_root(invalid_child).ok());
  EXPECT_TRUE(check_tabular_root(root_with({})).ok());
}
}  // namespace
}  // namespace vorthal::datatype_tabular_root_test
