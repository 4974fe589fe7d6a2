#include "core/panic.h"

#include <gtest/gtest.h>

#include <string>

namespace vorthal::panic_test {
namespace {

TEST(PanicTest, CheckThrowsPanicWithItsMessage) {
  int evaluations = 0;
  const auto holds = [&](bool value) {
    ++evaluations;
    return value;
  };
  EXPECT_NO_THROW(VORTHAL_CHECK(holds(true), "never thrown"));
  try {
    VORTHAL_CHECK(holds(false), "a worker thread ended without answering its chunk");
    FAIL() << "VORTHAL_CHECK did not throw";
  } catch (const std::exception& e) {
    EXPECT_NE(dynamic_cast<const Panic*>(&e), nullptr);
    EXPECT_STREQ(e.what(), "a worker thread ended without answering its chunk");
  }
  EXPECT_EQ(evaluations, 2);
}

TEST(PanicTest, CopiesKeepTheMessage) {
  const std::string message = "an invariant broke";
  try {
    panic(message);
  } catch (const Panic& p) {
    const Panic copy = p;
    EXPECT_STREQ(copy.what(), "an invariant broke");
  }
}

}  // namespace
}  // namespace vorthal::panic_test
