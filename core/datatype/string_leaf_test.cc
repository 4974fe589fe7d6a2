#include "core/datatype/string_leaf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/charset/charset.h"
#include "core/datatype/datatype.h"
#include "core/error.h"

namespace vorthal::datatype_string_leaf_test {
namespace {

using Tag = DataTypeTag;

std::string leaf_outcome(const Result<StringParameters>& result) {
  if (!result.ok()) return result.error().message();
  std::string text(result->layout.name());
  if (result->layout.is_bounded()) text += "(" + std::to_string(result->width) + ")";
  return text;
}

std::string leaf_outcome(const Result<BytesParameters>& result) {
  return result.ok() ? bytes_parameters_text(*result) : result.error().message();
}

TEST(StringLeafTest, ResolvesSpellingsWithCharsetsAndBounds) {
  const struct {
    std::string_view layout;
    std::optional<std::string_view> charset;
    std::optional<std::uint32_t> bound;
    std::string_view outcome;
  } cases[] = {
      {"varchar", std::nullopt, std::nullopt, "utf8"},
      {"TEXT", std::nullopt, 20, "sized_utf8(20)"},
      {"Character Varying", std::nullopt, 20, "sized_utf8(20)"},
      {"nvarchar", std::nullopt, std::nullopt, "utf8"},
      {"US-ASCII", std::nullopt, std::nullopt, "ascii"},
      {"Windows-1252", std::nullopt, std::nullopt, "cp1252"},
      {"fixed_string", std::nullopt, std::nullopt,
       "invalid string datatype: expected fixed_utf8(number), got none"},
      {"fixed_string", std::nullopt, 0,
       "invalid string datatype: expected a width of at least one byte, got 0"},
      {"fixed_string", std::nullopt, 3, "fixed_utf8(3)"},
      {"large_string", std::nullopt, 5,
       "invalid string datatype: expected no maximum on this layout; a bounded column is "
       "sized_utf8(maximum)"},
      {"large_ascii", std::nullopt, 5,
       "invalid string datatype: expected no maximum on this layout; a bounded column is "
       "sized_ascii(maximum)"},
      {"string", "utf-16le", std::nullopt,
       "invalid string datatype: expected a charset with a string datatype - utf-8, us-ascii or "
       "windows-1252 - got utf-16le"},
      {"string", "latin1", std::nullopt,
       "invalid string datatype: expected a charset with a string datatype - utf-8, us-ascii or "
       "windows-1252 - got iso-8859-1"},
      {"ascii", "utf-8", std::nullopt,
       "invalid string datatype: expected no charset on ascii, got utf-8; string is the spelling "
       "that takes one"},
      {"string", "us-ascii", 8, "sized_ascii(8)"},
      {"fixed_string", "windows-1252", 4, "fixed_cp1252(4)"},
      {"string_view", "windows-1252", std::nullopt, "cp1252_view"},
      {"sized_string", "us-ascii", 1, "sized_ascii(1)"},
      {"sized_string", "us-ascii", 4294967295u, "sized_ascii(4294967295)"},
      {"utf8", "no-such-charset", std::nullopt,
       "invalid string datatype: expected no charset on utf8, got no-such-charset; string is the "
       "spelling that takes one"},
      {"strings", std::nullopt, std::nullopt,
       "invalid string datatype: expected a string layout, got strings"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    EXPECT_EQ(leaf_outcome(string_parameters_from_spelling(c.layout, c.charset, c.bound)), c.outcome);
  }
  // An unknown charset name keeps the charset reader's error.
  const auto unknown = string_parameters_from_spelling("string", "ebcdic", std::nullopt);
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().message(), Charset::parse("ebcdic").error().message());
}

TEST(StringLeafTest, LookupTellsCharsetFreeSpellingsApart) {
  EXPECT_EQ(string_layout_lookup_charset_free("charactervarying"), LayoutShape::Plain);
  EXPECT_EQ(string_layout_lookup_charset_free("fixedstring"), LayoutShape::Fixed);
  EXPECT_EQ(string_layout_lookup_charset_free("utf8string"), std::nullopt);
  EXPECT_EQ(string_layout_lookup("largeutf8view")->name(), "large_utf8_view");
  EXPECT_EQ(string_layout_lookup("largewindows1252view")->name(), "large_cp1252_view");
  EXPECT_EQ(string_layout_lookup("large_utf8"), std::nullopt);  // not folded
  // Every canonical leaf name, folded, finds its leaf.
  for (std::uint8_t leaf = 0; leaf < StringLayout::COUNT; ++leaf) {
    const StringLayout layout = StringLayout::of_leaf(leaf);
    std::string folded;
    for (const char c : layout.name()) {
      if (c != '_') folded += c;
    }
    EXPECT_EQ(string_layout_lookup(folded), layout) << folded;
  }
}

TEST(StringLeafTest, DataTypeOfLeaf) {
  EXPECT_EQ(DataType::string_of_leaf(StringLayout::of_tag(Tag::Cp1252String), 0).value(),
            DataType(Tag::Cp1252String));
  EXPECT_EQ(DataType::string_of_leaf(StringLayout::of_tag(Tag::FixedAsciiString), 12).value(),
            DataType::bounded(Tag::FixedAsciiString, 12));
  const auto zero = DataType::string_of_leaf(StringLayout::of_tag(Tag::SizedCp1252String), 0);
  ASSERT_FALSE(zero.ok());
  EXPECT_EQ(zero.error().message(),
            "invalid string datatype: expected a width of at least one byte, got 0");
}

TEST(BytesLayoutTest, CheckedConstructor) {
  const auto layout = [](std::string_view text) {
    return bytes_layout_lookup(text).value();
  };
  const struct {
    std::string_view layout;
    std::optional<std::uint32_t> bound;
    std::string_view outcome;
  } cases[] = {
      {"bytea", std::nullopt, "binary"},
      {"blob", 8, "sized_binary(8)"},
      {"varbinary", 8, "sized_binary(8)"},
      {"fixedsizebinary", std::nullopt,
       "invalid bytes datatype: expected fixed_binary(number), got none"},
      {"sizedbinary", std::nullopt,
       "invalid bytes datatype: expected sized_binary(number), got none"},
      {"fixedsizebinary", 16, "fixed_binary(16)"},
      {"binaryview", 1,
       "invalid bytes datatype: expected no maximum on this layout; a bounded column is "
       "sized_binary(maximum)"},
      {"largebinary", 1,
       "invalid bytes datatype: expected no maximum on this layout; a bounded column is "
       "sized_binary(maximum)"},
      {"sizedbinary", 0, "invalid bytes datatype: expected a width of at least one byte, got 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    EXPECT_EQ(leaf_outcome(bytes_parameters_new(layout(c.layout), c.bound)), c.outcome);
  }
  EXPECT_EQ(bytes_layout_lookup(""), std::nullopt);
  EXPECT_EQ(bytes_layout_lookup("bin"), std::nullopt);
}

TEST(BytesLayoutTest, FixedWidthSliceChecksLengths) {
  const auto bytes = [](std::size_t length) {
    const std::string text(length, 'x');
    return SmallBytes::copy_of(std::span(reinterpret_cast<const std::uint8_t*>(text.data()),
                                         text.size()));
  };
  const BytesLayout fixed = BytesLayout::of_shape(LayoutShape::Fixed);
  const BytesLayout sized = BytesLayout::of_shape(LayoutShape::Sized);
  const BytesLayout binary = BytesLayout::of_shape(LayoutShape::Plain);
  EXPECT_EQ(fixed_width_slice(fixed, 4, bytes(4)).value().as_bytes().size(), 4u);
  EXPECT_EQ(fixed_width_slice(fixed, 4, bytes(3)).error().message(),
            "invalid record value at $: expected exactly 4 bytes, got 3 bytes");
  EXPECT_EQ(fixed_width_slice(fixed, 4, bytes(5)).error().message(),
            "invalid record value at $: expected exactly 4 bytes, got 5 bytes");
  EXPECT_TRUE(fixed_width_slice(sized, 4, bytes(0)).ok());
  EXPECT_TRUE(fixed_width_slice(sized, 4, bytes(4)).ok());
  EXPECT_EQ(fixed_width_slice(sized, 4, bytes(40)).error().message(),
            "invalid record value at $: expected at most 4 bytes, got 40 bytes");
  EXPECT_TRUE(fixed_width_slice(binary, 0, bytes(0)).ok());
  EXPECT_TRUE(fixed_width_slice(binary, 0, bytes(100)).ok());
  EXPECT_EQ(fixed_width_slice(sized, 0, bytes(0)).error().message(),
            "invalid bytes datatype: expected a width of at least one byte, got 0");
}

}  // namespace
}  // namespace vorthal::datatype_string_leaf_test
