#include "core/codes/code_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/datatype/datatype.h"

namespace vorthal::codes_code_text_test {
namespace {

using namespace std::string_view_literals;

TEST(CodeTextTest, AsciiCodeTextKeepsTheTextOrNamesTheFirstFault) {
  const struct {
    std::optional<std::size_t> width;
    std::string_view bytes;
    std::string_view outcome;
  } cases[] = {
      {2, "US\0\0"sv, "US"},
      {2, "\0\0"sv, ""},
      {2, "", ""},
      {std::nullopt, "any length of ASCII text at all, well past a code's width", "any length of ASCII text at all, well past a code's width"},
      {2, "U\0S"sv, "invalid record value at $: expected ASCII text of at most 2 bytes, got a NUL byte at 1"},
      {2, "U\xE9"sv, "invalid record value at $: expected ASCII text of at most 2 bytes, got a non-ASCII byte 0xE9 at 1"},
      {2, "USA", "invalid record value at $: expected ASCII text of at most 2 bytes, got 3 bytes"},
      {std::nullopt, "A\0B"sv, "invalid record value at $: expected ASCII text, got a NUL byte at 1"},
      // Past the first eight-byte word, and a NUL named before a non-ASCII
      // byte that comes first.
      {32, "abcdefghij\x80"sv, "invalid record value at $: expected ASCII text of at most 32 bytes, got a non-ASCII byte 0x80 at 10"},
      {3, "\xFF" "ABCD\0E"sv, "invalid record value at $: expected ASCII text of at most 3 bytes, got a NUL byte at 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    const auto text = ascii_code_text(c.width, c.bytes);
    if (text.ok()) {
      EXPECT_EQ(*text, c.outcome);
      EXPECT_EQ(text->data(), c.bytes.data()) << "the text is a view of the bytes";
    } else {
      EXPECT_EQ(text.error().kind(), ErrorKind::InvalidRecord);
      EXPECT_EQ(text.error().message(), c.outcome);
    }
  }
}

TEST(CodeTextTest, EveryCodeDatatypeHasItsWidth) {
  const struct {
    DataTypeTag tag;
    std::size_t width;
  } cases[] = {
      {DataTypeTag::Country, 2},      {DataTypeTag::Ccy, 3},          {DataTypeTag::MicCode, 4},
      {DataTypeTag::CfiCode, 6},      {DataTypeTag::SedolCode, 7},    {DataTypeTag::Side, 8},
      {DataTypeTag::TimeInForce, 8},  {DataTypeTag::CusipCode, 9},    {DataTypeTag::State, 10},
      {DataTypeTag::IsinCode, 12},    {DataTypeTag::FIGICode, 12},    {DataTypeTag::BloombergCode, 32},
      {DataTypeTag::Unit, 32},
  };
  for (const auto& c : cases) {
    const DataType datatype(c.tag);
    SCOPED_TRACE(datatype.to_string());
    EXPECT_EQ(code_text_width(datatype.id()), c.width);
    const std::string fits(c.width, 'A');
    EXPECT_EQ(*code_text_for_kind(datatype, fits + std::string(3, '\0')), fits);
    const auto over = code_text_for_kind(datatype, fits + "A");
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().message(), "invalid record value at $: expected ASCII text of at most " +
                                          std::to_string(c.width) + " bytes, got " +
                                          std::to_string(c.width + 1) + " bytes");
  }
}

TEST(CodeTextTest, OtherDatatypesAreNoCodes) {
  EXPECT_EQ(code_text_width(DataTypeId::Utf8String), std::nullopt);
  EXPECT_EQ(code_text_width(DataTypeId::FixedAsciiString), std::nullopt);
  const auto refused = code_text_for_kind(DataType(DataTypeTag::Utf8String), "USD");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind(), ErrorKind::InvalidDataType);
  EXPECT_EQ(refused.error().message(),
            "invalid code datatype: expected one of the registered codes, got utf8");
}

}  // namespace
}  // namespace vorthal::codes_code_text_test
