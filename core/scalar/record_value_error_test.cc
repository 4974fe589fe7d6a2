#include "core/scalar/record_value_error.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/datatype/datatype.h"

namespace vorthal::scalar_record_value_error_test {
namespace {

TEST(RecordValueError, ReRootsUnderTheSegments) {
  struct Case {
    std::string_view name;
    Error inner;
    std::vector<ValuePathSegment> segments;  // one or two
    std::string_view message;
  };
  const Case cases[] = {
      {"root error under a field", Error::invalid_record("$", "expected i32, got string"),
       {ValuePathSegment::name("price")},
       "invalid record value at $.price: expected i32, got string"},
      {"nested path kept below the field", Error::invalid_record("$.b[2]", "r"),
       {ValuePathSegment::name("a")}, "invalid record value at $.a.b[2]: r"},
      {"location without $ kept whole", Error::invalid_record("[3]", "r"),
       {ValuePathSegment::name("a")}, "invalid record value at $.a[3]: r"},
      {"empty location", Error::invalid_record("", "r"), {ValuePathSegment::index(-4)},
       "invalid record value at $[-4]: r"},
      {"name that is no identifier", Error::invalid_record("$", "r"),
       {ValuePathSegment::name("order id")}, "invalid record value at $[\"order id\"]: r"},
      {"another kind keeps its whole text", Error::division_by_zero("division"),
       {ValuePathSegment::index(2)}, "invalid record value at $[2]: division by zero"},
      {"two segments, outer first", Error::invalid_record("$.x", "r"),
       {ValuePathSegment::index(5), ValuePathSegment::name("key")},
       "invalid record value at $[5].key.x: r"},
      {"union member", Error::invalid_record("$", "r"),
       {ValuePathSegment::name("union"), ValuePathSegment::index(3)},
       "invalid record value at $.union[3]: r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Error error = c.segments.size() == 1
                            ? record_value_error(c.inner, c.segments[0])
                            : record_value_error_pair(c.inner, c.segments[0], c.segments[1]);
    ASSERT_EQ(error.kind(), ErrorKind::InvalidRecord);
    EXPECT_EQ(error.message(), c.message);
  }
}

TEST(RecordValueError, ReRootingTwiceNestsOutward) {
  const Error inner = record_value_error(Error::invalid_record("$", "r"), ValuePathSegment::name("b"));
  const Error outer = record_value_error(inner, ValuePathSegment::name("a"));
  EXPECT_EQ(outer.fields<ErrorKind::InvalidRecord>().path, "$.a.b");
  EXPECT_EQ(outer.fields<ErrorKind::InvalidRecord>().reason, "r");
}

TEST(CanonicalizationFailure, NamesTheDatatypeIdentifier) {
  const struct {
    std::string_view datatype;
    std::string_view message;
  } cases[] = {
      {"decimal128(10, 2)",
       "invalid record value at $: validated decimal128 value could not be canonicalized"},
      {"utf8", "invalid record value at $: validated utf8 value could not be canonicalized"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.datatype);
    const Result<DataType> datatype = DataType::from_str(c.datatype);
    ASSERT_TRUE(datatype.ok()) << datatype.error().message();
    const Error error = canonicalization_failure(*datatype);
    ASSERT_EQ(error.kind(), ErrorKind::InvalidRecord);
    EXPECT_EQ(error.message(), c.message);
  }
}

}  // namespace
}  // namespace vorthal::scalar_record_value_error_test
