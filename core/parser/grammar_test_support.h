// core/parser/grammar_test_support.h: helpers shared by the tests of the
// datatype grammar and of field expressions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/error.h"

namespace vorthal::testing {

// The datatype a text reads as; a failure fails the test.
inline DataType read_datatype(std::string_view text) {
  auto read = DataType::from_str(text);
  EXPECT_TRUE(read.ok()) << text << ": " << (read.ok() ? "" : read.error().message());
  return read.ok() ? std::move(read).value() : DataType(DataTypeTag::Null);
}

// The message of a Parse error: its reason up to the first "; near ".
inline std::string parse_message(const Error& error) {
  const auto* parse = error.fields_if<ErrorKind::Parse>();
  if (parse == nullptr) return "not a Parse error: " + error.message();
  const std::size_t near = parse->reason.find("; near ");
  return parse->reason.substr(0, near);
}

// Checks that reading the text fails with a datatype Parse error at the
// position whose message (before its "; near " window) is the given one.
inline void expect_datatype_error(std::string_view text, std::uint64_t position,
                                  std::string_view message) {
  SCOPED_TRACE(std::string(text));
  auto read = DataType::from_str(text);
  ASSERT_FALSE(read.ok()) << "read as " << read.value().to_string();
  const Error& error = read.error();
  ASSERT_EQ(error.kind(), ErrorKind::Parse) << error.message();
  const auto& parse = error.fields<ErrorKind::Parse>();
  EXPECT_EQ(parse.target, "datatype");
  EXPECT_EQ(parse.position, position) << error.message();
  EXPECT_EQ(parse_message(error), message) << error.message();
}

// The parameter-free datatype of a tag.
inline DataType plain(DataTypeTag tag) { return DataType(tag); }

// The byte offset of the first occurrence of `needle` in `text`.
inline std::uint64_t offset_of(std::string_view text, std::string_view needle) {
  return text.find(needle);
}

// The inner text inside `levels` copies of open and close.
inline std::string nested_text(std::string_view open, std::string_view inner,
                               std::string_view close, int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += open;
  text += inner;
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}

// A nullable field without metadata.
inline Field nullable_field(std::string name, DataType datatype) {
  return Field(std::move(name), std::move(datatype), true);
}

inline Field required_field(std::string name, DataType datatype) {
  return Field(std::move(name), std::move(datatype), false);
}

}  // namespace vorthal::testing
