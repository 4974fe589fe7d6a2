#include "core/arrow/status.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vorthal::arrow_status_test {
namespace {

Result<int> checked_length(const arrow::Status& status) {
  VORTHAL_TRY_ARROW(status);
  return 3;
}

Result<std::string> value_of(arrow::Result<std::string> result) {
  VORTHAL_ASSIGN_OR_RETURN_ARROW(auto text, std::move(result));
  return text + "!";
}

TEST(ArrowStatusTest, FailedStatusesBecomeArrowErrors) {
  EXPECT_EQ(checked_length(arrow::Status::OK()).value(), 3);
  const Result<int> failed = checked_length(arrow::Status::Invalid("offsets are not monotonic"));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "Arrow schema error: offsets are not monotonic");
  EXPECT_EQ(failed.error().fields<ErrorKind::Arrow>().error.code(), ArrowCode::Invalid);

  EXPECT_EQ(value_of(std::string("done")).value(), "done!");
  const auto missing = value_of(arrow::Status::KeyError("no column x"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().debug(),
            R"(Arrow(ArrowError { code: KeyError, message: "no column x" }))");
}

class ErrnoLikeDetail final : public arrow::StatusDetail {
 public:
  const char* type_id() const override { return "test-errno"; }
  std::string ToString() const override { return "[errno 2] No such file or directory"; }
};

TEST(ArrowStatusTest, KeepsTheDetailOfTheStatus) {
  const arrow::Status status(arrow::StatusCode::IOError, "cannot open",
                             std::make_shared<ErrnoLikeDetail>());
  const Error error = Error::arrow(status);
  EXPECT_EQ(error.fields<ErrorKind::Arrow>().error.code(), ArrowCode::IOError);
  EXPECT_EQ(error.message(),
            "Arrow schema error: cannot open. Detail: [errno 2] No such file or directory");
}

}  // namespace
}  // namespace vorthal::arrow_status_test
