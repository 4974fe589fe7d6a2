#include "core/datatype/string_parameters.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error.h"

namespace vorthal::datatype_string_parameters_test {
namespace {

using Tag = DataTypeTag;

template <class T>
std::string parameters_outcome(const Result<T>& result) {
  if (!result.ok()) return result.error().message();
  return result->to_datatype().to_string();
}

TEST(StringParametersTest, DocumentsOfEveryLeafAndLayoutReadBack) {
  for (std::uint8_t leaf = 0; leaf < StringLayout::COUNT; ++leaf) {
    const StringLayout layout = StringLayout::of_leaf(leaf);
    const std::uint32_t width = layout.is_bounded() ? 7 + leaf : 0;
    const std::string text = StringParameters::to_json(layout, width);
    SCOPED_TRACE(text);
    auto back = StringParameters::from_json(text);
    ASSERT_TRUE(back.ok()) << back.error().message();
    EXPECT_EQ(*back, (StringParameters{layout, width}));
  }
  for (std::uint8_t code = 0; code < BytesLayout::COUNT; ++code) {
    const BytesLayout layout = BytesLayout::of_shape(static_cast<LayoutShape>(code));
    const std::uint32_t width = layout.is_bounded() ? 9 : 0;
    const std::string text = BytesParameters::to_json(layout, width);
    SCOPED_TRACE(text);
    auto back = BytesParameters::from_json(text);
    ASSERT_TRUE(back.ok()) << back.error().message();
    EXPECT_EQ(*back, (BytesParameters{layout, width}));
  }
  EXPECT_EQ(StringParameters::to_json(StringLayout::of_tag(Tag::FixedAsciiString), 12),
            R"({"layout":"fixed_ascii","charset":"us-ascii","fixed":12})");
  EXPECT_EQ(StringParameters::to_json(StringLayout::of_tag(Tag::LargeUtf8String), 0),
            R"({"layout":"large_utf8","charset":"utf-8"})");
  EXPECT_EQ(BytesParameters::to_json(BytesLayout::of_tag(Tag::SizedBinary), 64),
            R"({"layout":"sized_binary","max":64})");
}

TEST(StringParametersTest, StringDocumentsSettleLeafAndWidth) {
  const struct {
    std::string_view text;
    std::string_view outcome;
  } cases[] = {
      {R"({"layout":"string","charset":"us-ascii","max":8})", "sized_ascii(8)"},
      {R"({"layout":"ascii","charset":"utf-8"})", "utf8"},
      {R"({"layout":"large_utf8","max":5})", "sized_utf8(5)"},
      {R"(  ["fixed_string", "windows-1252", null, 4]  )", "fixed_cp1252(4)"},
      {R"({"layout":"varchar","comment":{"any":[1,2]}})", "utf8"},
      {R"({"layout":"fixed_utf8","fixed":3,"max":3})",
       "invalid string datatype: expected one width on fixed_utf8, got fixed=Some(3) max=Some(3)"},
      {R"({"layout":"fixed_utf8"})",
       "invalid string datatype: expected one width on fixed_utf8, got fixed=None max=None"},
      {R"({"layout":"utf8","fixed":2})",
       "invalid string datatype: expected a maximum on utf8, got fixed=2"},
      {R"({"layout":"sized_ascii","max":null})",
       "invalid string datatype: expected a maximum on sized_ascii, got none"},
      {R"({"layout":"sized_ascii","max":0})",
       "invalid string datatype: expected a width of at least one byte, got 0"},
      {R"({"layout":"klingon"})", "invalid string datatype: expected a string layout, got klingon"},
      {R"({"layout":"string","charset":"utf-16le"})",
       "invalid string datatype: expected a charset with a string datatype - utf-8, us-ascii or "
       "windows-1252 - got utf-16le"},
      {R"({"layout":"utf8","comment":1,"comment":2})",
       "invalid string datatype: expected string parameters, got repeated key \"comment\""},
      {R"({"charset":"utf-8"})",
       "invalid string datatype: expected string parameters, got missing key \"layout\""},
      {R"({"layout":"utf8","max":4294967296})",
       "invalid string datatype: expected string parameters, got invalid type for \"max\": "
       "expected an unsigned 32-bit number or null, got 4294967296"},
      {R"({"layout":"utf8"} [])",
       "invalid string datatype: expected string parameters, got expected the end of the "
       "document at byte 18"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parameters_outcome(StringParameters::from_json(c.text)), c.outcome);
  }
  auto charset = StringParameters::from_json(R"({"layout":"string","charset":"ebcdic"})");
  ASSERT_FALSE(charset.ok());
  EXPECT_EQ(charset.error().kind(), ErrorKind::InvalidDataType);
  EXPECT_NE(charset.error().message().find("invalid charset expression at byte 0"),
            std::string::npos);
}

TEST(StringParametersTest, ByteDocumentsSettleLayoutAndWidth) {
  const struct {
    std::string_view text;
    std::string_view outcome;
  } cases[] = {
      {R"({"layout":"varbinary","max":10})", "sized_binary(10)"},
      {R"(["fixed_size_binary", null, 16])", "fixed_binary(16)"},
      {R"({"layout":"large_binary_view"})", "large_binary_view"},
      {R"({"layout":"sized_binary","max":null})",
       "invalid bytes datatype: expected a maximum on sized_binary, got none"},
      {R"({"layout":"sized_binary","max":0})",
       "invalid bytes datatype: expected a width of at least one byte, got 0"},
      {R"({"layout":"fixed_binary","fixed":0})",
       "invalid bytes datatype: expected a width of at least one byte, got 0"},
      {R"({"layout":"binary","fixed":4})",
       "invalid bytes datatype: expected a maximum on binary, got fixed=4"},
      {R"({"layout":"blobby"})",
       "invalid bytes datatype: invalid bytes datatype: expected a byte layout, got blobby"},
      {R"("binary")",
       "invalid bytes datatype: expected bytes parameters, got expected a JSON object, got "
       "\"binary\""},
      {R"(["binary", 1, 2, 3])",
       "invalid bytes datatype: expected bytes parameters, got expected at most 3 values, got 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parameters_outcome(BytesParameters::from_json(c.text)), c.outcome);
  }
}

TEST(StringParametersTest, LayoutSpellings) {
  const struct {
    std::string_view text;
    std::string_view name;
  } cases[] = {
      {"Character Varying", "utf8"}, {"US-ASCII", "ascii"},
      {"string_view", "utf8_view"},  {"large_string", "large_utf8"},
      {"Windows-1252", "cp1252"},    {"large_utf8_view", "large_utf8_view"},
      {"utf8string", "utf8"},        {"fixed_cp1252_string", "fixed_cp1252"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto layout = StringLayout::from_str(c.text);
    ASSERT_TRUE(layout.ok()) << layout.error().message();
    EXPECT_EQ(layout->name(), c.name);
  }
  auto bytes = BytesLayout::from_str("Fixed Size Binary");
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes->name(), "fixed_binary");
}

}  // namespace
}  // namespace vorthal::datatype_string_parameters_test
