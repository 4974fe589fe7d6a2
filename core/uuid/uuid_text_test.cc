#include "core/uuid/uuid_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/error.h"

namespace vorthal::uuid_uuid_text_test {
namespace {

std::string uuid_text(const Uuid& uuid) {
  std::string out(Uuid::TEXT_SIZE, '?');
  format_uuid_text(uuid, std::span<char, Uuid::TEXT_SIZE>(out.data(), Uuid::TEXT_SIZE));
  return out;
}

TEST(UuidTextTest, HyphenatedAndBareDigitsOfEitherCaseReadAlike) {
  const Result<Uuid> upper = Uuid::parse(std::string_view("67E55044-10B1-426F-9247-BB680E5FE0C8"));
  const Result<Uuid> bare = Uuid::parse(std::string_view("67e5504410b1426f9247bb680e5fe0c8"));
  ASSERT_TRUE(upper.ok()) << upper.error().message();
  ASSERT_TRUE(bare.ok()) << bare.error().message();
  EXPECT_EQ(*upper, *bare);
  EXPECT_EQ(upper->bytes()[0], 0x67);
  EXPECT_EQ(upper->bytes()[15], 0xC8);
  EXPECT_EQ(uuid_text(*upper), "67e55044-10b1-426f-9247-bb680e5fe0c8");
  EXPECT_EQ(Uuid::from_value(upper->value()), *upper);
  EXPECT_EQ(static_cast<unsigned>(upper->value() >> 120), 0x67u);
}

TEST(UuidTextTest, SixteenBytesAreTakenAsTheyAre) {
  const Result<Uuid> raw = Uuid::parse(std::string_view("0123456789abcdef"));
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ(raw->bytes()[0], '0');
  EXPECT_EQ(raw->bytes()[15], 'f');
  const std::uint8_t high[16] = {0xFF, 0x00, 0x80, 0x2D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
  const Result<Uuid> binary = Uuid::parse(std::span<const std::uint8_t>(high));
  ASSERT_TRUE(binary.ok());
  EXPECT_EQ(uuid_text(*binary), "ff00802d-0000-0000-0000-000000000001");
}

TEST(UuidTextTest, MalformedInputsNameTheFirstFault) {
  const std::string prefix =
      "invalid record value at $: expected a UUID as sixteen bytes, 32 hexadecimal digits, or the "
      "36-character hyphenated spelling, got ";
  const struct {
    std::string_view input;
    std::string_view detail;
  } cases[] = {
      {"", "0 digits in 0 bytes"},
      {"67e55044", "8 digits in 8 bytes"},
      {"67e5504410b1426f9247bb680e5fe0c8ab", "more than 32 digits in 34 bytes"},
      // 35 bytes: the 32-digit form, where a hyphen is no digit.
      {"67e55044-10b1-426f-9247-bb680e5fe0c", "a non-hexadecimal byte at 8 in 35 bytes"},
      {"67e5504410b1-426f-9247-bb68-0e5fe0c8", "a hyphen at 12 in 36 bytes"},
      // Three hyphens make 35 bytes: the 32-digit form again.
      {"67e5504410b1-426f-9247-bb680e5fe0c8", "a non-hexadecimal byte at 12 in 35 bytes"},
      {"67e55044-10b1-426f-9247-bb680e5fe0cg", "a non-hexadecimal byte at 35 in 36 bytes"},
      {"67e55044-10b1-426f-9247-bb680e5fe-c8", "a hyphen at 33 in 36 bytes"},
      {"67e55044-10b1-426f-924-7bb680e5fe0c8", "a hyphen at 22 in 36 bytes"},
      {"67e5504410b1426f9247bb680e5fe0c8abcd", "more than 32 digits in 36 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const Result<Uuid> parsed = Uuid::parse(c.input);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().kind(), ErrorKind::InvalidRecord);
    EXPECT_EQ(parsed.error().message(), prefix + std::string(c.detail));
  }
}

}  // namespace
}  // namespace vorthal::uuid_uuid_text_test
