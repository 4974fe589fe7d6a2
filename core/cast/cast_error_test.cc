#include "core/cast/cast_error.h"

#include <gtest/gtest.h>

namespace vorthal::cast_cast_error_test {
namespace {

TEST(CastErrorTest, MessagesFollowTheirTemplatesAndReachTheRecordLayer) {
  const struct {
    CastError error;
    std::string_view message;
    ArrowRecordError::Kind record_kind;
  } cases[] = {
      {CastError(Error::invalid_data_type("bytes", "expected a width of at least one byte, got 0")),
       "invalid bytes datatype: expected a width of at least one byte, got 0",
       ArrowRecordError::Kind::Core},
      {CastError::unsupported(DataType(DataTypeTag::Url), "casting url to cp1252 is not supported"),
       "unsupported Arrow record datatype url: casting url to cp1252 is not supported",
       ArrowRecordError::Kind::IncompatibleSchema},
      {CastError::missing_member("$.a.b"), "required Arrow field $.a.b is missing from the source",
       ArrowRecordError::Kind::IncompatibleSchema},
      {CastError::plain("source Arrow Map did not import as a Map datatype"),
       "source Arrow Map did not import as a Map datatype",
       ArrowRecordError::Kind::IncompatibleSchema},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.error.message(), c.message);
    ArrowRecordError record = CastError(c.error).into_record_error();
    EXPECT_EQ(record.kind(), c.record_kind);
    if (c.record_kind == ArrowRecordError::Kind::Core) {
      EXPECT_EQ(record.message(), c.message);
    } else {
      EXPECT_EQ(record.message(), "incompatible Arrow record schema: " + std::string(c.message));
    }
  }
}

}  // namespace
}  // namespace vorthal::cast_cast_error_test
