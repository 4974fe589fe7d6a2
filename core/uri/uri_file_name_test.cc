#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"
#include "core/uri/uri.h"

namespace vorthal::uri_uri_file_name_test {
namespace {

Uri parsed(std::string_view text) {
  auto uri = Uri::parse(text);
  EXPECT_TRUE(uri.ok()) << text;
  return std::move(uri).value();
}

TEST(UriFileName, ReadsTheLastSegment) {
  const Uri uri = parsed("s3://bucket/data/trades.2024.csv.gz?versionId=3");
  EXPECT_EQ(uri.file_name(), "trades.2024.csv.gz");
  EXPECT_EQ(uri.stem(), "trades.2024.csv");
  EXPECT_EQ(uri.extension(), "gz");
  EXPECT_EQ(uri.extensions(), (std::vector<std::string_view>{"2024", "csv", "gz"}));
  EXPECT_FALSE(parsed("s3://bucket/data/").file_name());
  EXPECT_TRUE(parsed("s3://bucket/data/").extensions().empty());
}

TEST(UriFileName, EditsKeepTheRestAndRefuseWithoutChange) {
  Uri uri = parsed("s3://bucket/data/trades.csv?x=1");
  ASSERT_TRUE(uri.set_extension("parquet").ok());
  EXPECT_EQ(uri.to_string(), "s3://bucket/data/trades.parquet?x=1");
  ASSERT_TRUE(uri.set_stem("quotes").ok());
  EXPECT_EQ(uri.to_string(), "s3://bucket/data/quotes.parquet?x=1");
  const auto mime = MimeType::from_extension("csv");
  ASSERT_TRUE(mime.ok());
  ASSERT_TRUE(uri.set_mime_type(*mime).ok());
  EXPECT_EQ(uri.file_name(), "quotes.csv");
  EXPECT_TRUE(uri.remove_extension());
  EXPECT_EQ(uri.file_name(), "quotes");
  EXPECT_FALSE(uri.remove_extension());

  const std::string before = uri.to_string();
  EXPECT_FALSE(uri.set_file_name("a/b").ok());
  EXPECT_FALSE(uri.set_extension("").ok());
  EXPECT_FALSE(uri.set_file_name("..").ok());
  EXPECT_EQ(uri.to_string(), before);

  // A file name set on an empty path of a value with an authority is rooted.
  Uri root = parsed("s3://bucket");
  ASSERT_TRUE(root.set_file_name("x.json").ok());
  EXPECT_EQ(root.to_string(), "s3://bucket/x.json");

  Uri many = parsed("file:///tmp/a.b.c");
  const std::string_view extensions[] = {"tar", "gz"};
  ASSERT_TRUE(many.set_extensions(extensions).ok());
  EXPECT_EQ(many.file_name(), "a.tar.gz");
  EXPECT_TRUE(many.clear_extensions());
  EXPECT_EQ(many.file_name(), "a");
}

}  // namespace
}  // namespace vorthal::uri_uri_file_name_test
