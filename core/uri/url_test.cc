#include "core/uri/url.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vorthal::uri_url_test {
namespace {

TEST(UrlTest, NarrowsUrisThatNameAReachablePlace) {
  for (std::string_view text : {"file:///tmp/x", "file:/tmp/x", "file://", "file://srv/share",
                                "s3://b", "s3://b/k?q#f", "abc+d://host/p", "http://[::1]:80/"}) {
    SCOPED_TRACE(text);
    const auto url = Url::parse(text);
    ASSERT_TRUE(url.ok()) << url.error().message();
    EXPECT_EQ(url->uri(), Uri::parse(text).value());
    EXPECT_EQ(url->cached_text(), url->uri().to_string());
  }
  const struct {
    std::string_view text;
    std::uint64_t position;
    std::string_view reason;
  } refused[] = {
      {"urn:ex:a", 0, "URN values are not URLs"},
      {"arn:aws:s3:::b", 0, "ARN values are not URLs"},
      {"URN://host/x", 0, "URN values are not URLs"},
      {"http:///x", 5, "URL requires hierarchical authority syntax and non-file URLs require a host"},
      {"https://", 6, "URL requires hierarchical authority syntax and non-file URLs require a host"},
      {"mailto:someone", 7,
       "URL requires hierarchical authority syntax and non-file URLs require a host"},
      {"abc+d:/p", 6, "URL requires hierarchical authority syntax and non-file URLs require a host"},
      {"file:x", 5, "URL requires hierarchical authority syntax and non-file URLs require a host"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    const auto url = Url::parse(c.text);
    ASSERT_FALSE(url.ok());
    ASSERT_EQ(url.error().kind(), ErrorKind::Parse);
    const auto& fields = url.error().fields<ErrorKind::Parse>();
    EXPECT_EQ(fields.target.view(), "url");
    EXPECT_EQ(fields.position, c.position);
    EXPECT_EQ(fields.reason, c.reason);
  }
  // The reader's own errors come first.
  const auto bad = Url::parse("s3://b/a b");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().fields<ErrorKind::Parse>().target.view(), "uri");
}

TEST(UrlTest, OrderHashAndDocumentAreThoseOfTheUri) {
  const Url a = Url::parse("gs://b/k").value();
  const Url b = Url::parse("s3://b/k").value();
  EXPECT_EQ(Url::cmp(a, b), std::strong_ordering::less);
  EXPECT_TRUE(a < b);
  EXPECT_EQ(a, Url::parse("GS://b/k").value());

  std::string url_bytes;
  std::string uri_bytes;
  b.hash([&](std::string_view part) { url_bytes += part; });
  b.uri().hash([&](std::string_view part) { uri_bytes += part; });
  EXPECT_EQ(url_bytes, uri_bytes);

  const auto back = Url::from_json(b.into_json());
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(*back, b);
  const auto name = Url::from_json(Uri::parse("urn:ex:a").value().into_json());
  ASSERT_FALSE(name.ok());
  ASSERT_EQ(name.error().kind(), ErrorKind::Json);
  EXPECT_EQ(name.error().fields<ErrorKind::Json>().error.text(),
            "invalid url expression at byte 0: URN values are not URLs");
  const auto syntax = Url::from_json("{");
  ASSERT_FALSE(syntax.ok());
  EXPECT_EQ(syntax.error().kind(), ErrorKind::Json);
}

}  // namespace
}  // namespace vorthal::uri_url_test
