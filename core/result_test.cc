#include "core/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/error.h"
#include "core/panic.h"

namespace vorthal::result_test {
namespace {

Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return Error::parse("digit", 0, "expected a decimal digit");
  return c - '0';
}

Result<void> check_even(int value) {
  if (value % 2 != 0) return Error::invalid_record("$.value", "expected an even number");
  return {};
}

Result<int> even_digit(char c) {
  VORTHAL_ASSIGN_OR_RETURN(auto digit, parse_digit(c));
  VORTHAL_TRY(check_even(digit));
  return digit;
}

// An error type of another layer that wraps Error, as the bindings do.
struct LayerError {
  explicit LayerError(Error e) : error(std::move(e)) {}
  Error error;
};

Result<std::string, LayerError> describe_digits(char first, char second) {
  VORTHAL_ASSIGN_OR_RETURN(int a, even_digit(first));
  VORTHAL_ASSIGN_OR_RETURN(const int b, even_digit(second));
  std::string text;
  VORTHAL_ASSIGN_OR_RETURN(text, Result<std::string>(std::to_string(a + b)));
  return "sum " + text;
}

TEST(ResultTest, ErrorsPropagateIntoOtherErrorTypes) {
  const Result<std::string, LayerError> ok = describe_digits('2', '4');
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(*ok, "sum 6");
  EXPECT_EQ(ok->size(), 5u);

  const struct {
    char first;
    char second;
    ErrorKind kind;
  } failures[] = {
      {'x', '2', ErrorKind::Parse},
      {'2', 'x', ErrorKind::Parse},
      {'3', '2', ErrorKind::InvalidRecord},
      {'2', '3', ErrorKind::InvalidRecord},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(std::string({f.first, f.second}));
    const auto result = describe_digits(f.first, f.second);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().error.kind(), f.kind);
  }
}

TEST(ResultTest, TryOnAnLvalueLeavesItIntact) {
  const Result<int> failed = parse_digit('x');
  const auto pass_on = [&]() -> Result<void> {
    VORTHAL_TRY(failed);
    return {};
  };
  EXPECT_EQ(pass_on().error().kind(), ErrorKind::Parse);
  EXPECT_EQ(failed.error().kind(), ErrorKind::Parse);
}

TEST(ResultTest, MoveOnlyValuesAreMovedOut) {
  const auto make = [](bool ok) -> Result<std::unique_ptr<int>> {
    if (!ok) return Error::empty_metadata_key();
    return std::make_unique<int>(7);
  };
  const auto take = [&](bool ok) -> Result<int> {
    VORTHAL_ASSIGN_OR_RETURN(std::unique_ptr<int> p, make(ok));
    return *p;
  };
  EXPECT_EQ(take(true).value(), 7);
  EXPECT_EQ(take(false).error().kind(), ErrorKind::EmptyMetadataKey);
  Result<std::unique_ptr<int>> held = make(true);
  std::unique_ptr<int> moved = std::move(held).value();
  EXPECT_EQ(*moved, 7);
}

TEST(ResultTest, AskingForTheOtherSidePanics) {
  const Result<int> failed = parse_digit('x');
  EXPECT_THROW(failed.value(), Panic);
  EXPECT_THROW(*failed, Panic);
  const Result<int> ok = parse_digit('4');
  EXPECT_THROW(ok.error(), Panic);
  EXPECT_THROW(check_even(3).value(), Panic);
  EXPECT_THROW(check_even(2).error(), Panic);
  // An Error on the failure side keeps a Result small.
  static_assert(sizeof(Result<int>) <= 2 * sizeof(void*));
}

}  // namespace
}  // namespace vorthal::result_test
