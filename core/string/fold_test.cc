#include "core/string/fold.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vorthal::string_fold_test {
namespace {

TEST(FoldLogicalNameTest, FoldsCaseAndDropsSeparators) {
  const struct {
    std::string_view text;
    std::string_view folded;
  } cases[] = {
      {"MDEntryID", "mdentryid"},
      {"md_entry_id", "mdentryid"},
      {"MD Entry-ID", "mdentryid"},
      {"UTCTimestamp", "utctimestamp"},
      {"Large_UTF8", "largeutf8"},
      {"", ""},
      {" -_", ""},
      // Only the space, "-" and "_" go: tabs, other white space, digits and
      // other punctuation stay.
      {"a\tb\u00a0c", "a\tb\u00a0c"},
      {"Int32(x.y)", "int32(x.y)"},
      // Characters from U+00C0 take their full lower-case mapping.
      {"\u00c9T\u00c9", "\u00e9t\u00e9"},
      {"\u0130", "i\u0307"},
      {"\u03a3\u039f\u03a3", "\u03c3\u03bf\u03c3"},
      {"\u0414\u0416", "\u0434\u0436"},
      {"\u1e9e", "\u00df"},
      {"\u2c6f", "\u0250"},
      {"\U00010400", "\U00010428"},
      {"\u00df\u00b5\u00c0", "\u00df\u00b5\u00e0"},  // already lower case, below U+00C0
      // Bytes that are not UTF-8 are kept.
      {"A\xff_B\xc3", "a\xff" "b\xc3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fold_logical_name(c.text), c.folded);
  }
}

TEST(FoldNameTest, FoldsAsciiBytesOnly) {
  const struct {
    std::string_view text;
    std::string_view folded;
  } cases[] = {
      {"Security_ISIN", "securityisin"},
      {"sedol number", "sedolnumber"},
      {"Bloomberg-Symbol", "bloombergsymbol"},
      {"\u00c9_X\t1", "\u00c9x\t1"},  // every other byte is kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fold_name(c.text), c.folded);
  }
}

}  // namespace
}  // namespace vorthal::string_fold_test
