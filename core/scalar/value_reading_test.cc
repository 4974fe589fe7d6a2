#include "core/scalar/value_reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/temporal/timezone.h"

namespace vorthal::scalar_value_reading_test {
namespace {

TEST(ValueReadingTest, NaiveDateTimesKeepTheirPrecisionAndRefuseAZone) {
  const auto seconds = read_naive_datetime("2024-01-02T03:04:05");
  ASSERT_TRUE(seconds.ok()) << seconds.error().message();
  EXPECT_EQ(seconds->tag(), ScalarTag::DateTime64);
  EXPECT_EQ(seconds->temporal_value().count, 1704164645);
  EXPECT_EQ(seconds->temporal_value().unit, TimeUnit::Second);
  EXPECT_EQ(seconds->temporal_value().zone, Timezone::NAIVE.code());

  const auto micros = read_naive_datetime("2024-01-02 03:04:05.000001");
  ASSERT_TRUE(micros.ok());
  EXPECT_EQ(micros->temporal_value().count, 1704164645000001);
  EXPECT_EQ(micros->temporal_value().unit, TimeUnit::Microsecond);

  const auto zoned = read_naive_datetime("2024-01-02T03:04:05Z");
  ASSERT_FALSE(zoned.ok());
  EXPECT_EQ(zoned.error().message(),
            "invalid datetime expression at byte 19: a naive datetime carries no zone");
  const auto broken = read_naive_datetime("2024-01-02T03:4:05");
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().message(), "invalid datetime expression at byte 14: expected digits");
}

TEST(ValueReadingTest, NarrowingsNameTheCountThatDoesNotFit) {
  const auto fits = narrow_duration32(2147483647, TimeUnit::Second);
  ASSERT_TRUE(fits.ok());
  EXPECT_EQ(fits->first, 2147483647);
  EXPECT_EQ(fits->second, TimeUnit::Second);
  const auto wide = narrow_duration32(2147483648, TimeUnit::Second);
  ASSERT_FALSE(wide.ok());
  EXPECT_EQ(wide.error().message(),
            "invalid record value at $: duration count 2147483648 does not fit duration32");
  const auto low = narrow_time32(-2147483649, TimeUnit::Millisecond);
  ASSERT_FALSE(low.ok());
  EXPECT_EQ(low.error().message(),
            "invalid record value at $: time count -2147483649 does not fit time32");
}

TEST(ValueReadingTest, RunEndRangesCoverTheRowsAskedFor) {
  const std::vector<std::int16_t> run_ends = {3, 5, 9};
  std::vector<std::pair<std::int64_t, std::int64_t>> extended;
  const RunEndRangeExtend record = [&](std::int64_t start, std::int64_t end) -> Result<void> {
    extended.emplace_back(start, end);
    return {};
  };
  ASSERT_TRUE(extend_run_end_range(run_ends, 0, 3, 4, 6, record).ok());
  ASSERT_TRUE(extend_run_end_range(run_ends, 0, 3, 0, 9, record).ok());
  // The logical offset shifts the rows: rows [0, 2) at offset 3 are rows 3 and 4.
  ASSERT_TRUE(extend_run_end_range(run_ends, 3, 3, 0, 2, record).ok());
  const std::vector<std::int16_t> single = {7};
  ASSERT_TRUE(extend_run_end_range(single, 0, 1, 2, 5, record).ok());
  EXPECT_EQ(extended, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                          {1, 3}, {0, 3}, {1, 2}, {0, 1}}));

  // A range past the last run, or a values child too short, is refused.
  for (const auto& refused : {extend_run_end_range(run_ends, 0, 3, 8, 10, record),
                              extend_run_end_range(run_ends, 0, 2, 0, 9, record),
                              extend_run_end_range(single, 0, 0, 0, 1, record)}) {
    ASSERT_FALSE(refused.ok());
    ASSERT_EQ(refused.error().kind(), ErrorKind::Arrow);
    EXPECT_EQ(refused.error().fields<ErrorKind::Arrow>().error.text(),
              "extended source range exceeds its child");
  }
  EXPECT_EQ(extended.size(), 4u);

  const auto failing = extend_run_end_range(
      run_ends, 0, 3, 0, 1, [](std::int64_t, std::int64_t) -> Result<void> {
        return Error::invalid_record("$", "no room");
      });
  ASSERT_FALSE(failing.ok());
  EXPECT_EQ(failing.error().message(), "invalid record value at $: no room");
}

}  // namespace
}  // namespace vorthal::scalar_value_reading_test
