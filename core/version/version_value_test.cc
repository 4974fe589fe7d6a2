#include "core/version/version_value.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/error.h"

namespace vorthal::version_version_value_test {
namespace {

TEST(VersionTest, ReadsMajorMinorAndPatch) {
  const struct {
    std::string_view text;
    Version version;
  } cases[] = {
      {"4", {4, 0, 0}},
      {"7", {7, 0, 0}},
      {"4.4", {4, 4, 0}},
      {"1.2.3", {1, 2, 3}},
      {"255.255.65535", {255, 255, 65535}},
      {"0.0.0", {0, 0, 0}},
      {"007.010.00020", {7, 10, 20}},
      {"5.0SP2", {5, 0, 2}},
      {"5.0sp2", {5, 0, 2}},
      {"5.0sP2", {5, 0, 2}},
      {"5SP2", {5, 0, 2}},
      // Any other rest is a tag patch, never 0.
      {"1.x", {1, 0, 24052}},
      {"1.", {1, 0, 19825}},
      {"5.0SP", {5, 0, 24880}},
  };
  for (const auto& c : cases) {
    const auto parsed = Version::from_str(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().message();
    EXPECT_EQ(*parsed, c.version) << c.text;
  }
}

TEST(VersionTest, OtherRestsGetTagPatches) {
  const std::string_view rests[] = {"1.2.65536", "1.2.", "1.2.3.4", "1.2 beta", "1.2SP", "1.2.x3",
                                    "1.2SP65536", "1.2-rc1", "1..2", "1.2.+3"};
  for (std::string_view text : rests) {
    const auto parsed = Version::from_str(text);
    ASSERT_TRUE(parsed.ok()) << text;
    EXPECT_NE(parsed->patch, 0) << text;
    EXPECT_EQ(parsed->major, 1) << text;
  }
  // The tag depends on the rest alone.
  EXPECT_EQ(Version::from_str("1.x")->patch, Version::from_str("9.x")->patch);
  EXPECT_NE(Version::from_str("1.2.65536")->patch, Version::from_str("1.2.65537")->patch);
}

TEST(VersionTest, RefusesWithTheOffendingByte) {
  const struct {
    std::string_view text;
    std::uint64_t position;
    std::string_view reason;
  } cases[] = {
      {"", 0, "expected a decimal major version"},
      {"v1", 0, "expected a decimal major version"},
      {".1", 0, "expected a decimal major version"},
      {" 1", 0, "expected a decimal major version"},
      {"256", 2, "expected a major version in 0..=255"},
      {"99999", 2, "expected a major version in 0..=255"},
      {"00256", 4, "expected a major version in 0..=255"},
      {"1.256", 4, "expected a minor version in 0..=255"},
      {"10.2550", 6, "expected a minor version in 0..=255"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = Version::from_str(c.text);
    ASSERT_FALSE(parsed.ok());
    const auto* fields = parsed.error().fields_if<ErrorKind::Parse>();
    ASSERT_NE(fields, nullptr) << parsed.error().message();
    EXPECT_EQ(fields->target, "version");
    EXPECT_EQ(fields->position, c.position);
    EXPECT_EQ(fields->reason, c.reason);
  }
  EXPECT_EQ(Version::from_str("256").error().message(),
            "invalid version expression at byte 2: expected a major version in 0..=255");
}

TEST(VersionTest, TextFormOmitsTrailingZerosAndReadsBack) {
  const struct {
    Version version;
    std::string_view text;
  } cases[] = {
      {{1, 0, 0}, "1"},        {{1, 2, 0}, "1.2"},       {{1, 0, 3}, "1.0.3"},
      {{5, 0, 2}, "5.0.2"},    {{0, 0, 0}, "0"},         {{255, 255, 65535}, "255.255.65535"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.version.to_string(), c.text);
    EXPECT_EQ(Version::from_str(c.text).value(), c.version) << c.text;
  }
  // A tag patch writes as a number and reads back as the same version.
  const Version tagged = Version::from_str("1.2 beta").value();
  EXPECT_EQ(Version::from_str(tagged.to_string()).value(), tagged);
  EXPECT_EQ((Version{1, 2, 3}).debug(), "Version { major: 1, minor: 2, patch: 3 }");
}

TEST(VersionTest, OrdersByMajorMinorPatch) {
  EXPECT_LT((Version{1, 2, 0}), (Version{1, 10, 0}));
  EXPECT_GT((Version{1, 2, 0}), (Version{1, 1, 9}));
  EXPECT_LT((Version{1, 255, 65535}), (Version{2, 0, 0}));
  EXPECT_LT((Version{1, 2, 9}), (Version{1, 2, 10}));
  EXPECT_EQ((Version{3, 1, 4}), (Version{3, 1, 4}));
}

}  // namespace
}  // namespace vorthal::version_version_value_test
