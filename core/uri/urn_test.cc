#include "core/uri/urn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"

namespace vorthal::uri_urn_test {
namespace {

Result<Urn> parse_urn(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(Uri uri, Uri::parse(text));
  return Urn::parse(std::move(uri));
}

void expect_urn_error(const Error& error, std::string_view target, std::uint64_t position,
                      std::string_view reason) {
  ASSERT_EQ(error.kind(), ErrorKind::Parse) << error.debug();
  const auto& fields = error.fields<ErrorKind::Parse>();
  EXPECT_EQ(fields.target.view(), target);
  EXPECT_EQ(fields.position, position);
  EXPECT_EQ(fields.reason, reason);
}

TEST(UrnTest, AcceptsNamesAndLowerCasesTheirNamespace) {
  const struct {
    std::string_view text;
    std::string_view stored;
    std::string_view namespace_id;
    std::string_view nss;
  } cases[] = {
      {"urn:Lake-2:Trades", "urn:lake-2:Trades", "lake-2", "Trades"},
      {"URN:ex:a", "urn:ex:a", "ex", "a"},
      {"urn:ex:a:b/c.csv", "urn:ex:a:b/c.csv", "ex", "a:b/c.csv"},
      {"urn:ex:a?+r?=q", "urn:ex:a?+r?=q", "ex", "a"},
      {"urn:ex:a?+r", "urn:ex:a?+r", "ex", "a"},
      {"urn:ex:a?=q", "urn:ex:a?=q", "ex", "a"},
      {"urn:ex:a#Frag?x", "urn:ex:a#Frag?x", "ex", "a"},
      {"urn:a0123456789012345678901234567890:x", "urn:a0123456789012345678901234567890:x",
       "a0123456789012345678901234567890", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto urn = parse_urn(c.text);
    ASSERT_TRUE(urn.ok()) << urn.error().message();
    EXPECT_EQ(urn->namespace_id(), c.namespace_id);
    EXPECT_EQ(urn->nss(), c.nss);
    EXPECT_EQ(urn->to_string(), c.stored);
  }
}

TEST(UrnTest, RefusesValuesThatBreakTheRules) {
  const std::string long_nid = "urn:" + std::string(33, 'a') + ":x";
  const struct {
    std::string text;
    std::uint64_t position;
    std::string_view reason;
  } cases[] = {
      {"s3://b/k", 0, "URN scheme must be `urn`"},
      {"urn://host/x", 4, "URN must not contain an authority"},
      {"urn:///x", 4, "URN must not contain an authority"},
      {"urn:ex", 4, "URN must contain a namespace and namespace-specific string"},
      {"urn:a:x", 5, "URN namespace must contain between 2 and 32 ASCII characters"},
      {"urn::x", 4, "URN namespace must contain between 2 and 32 ASCII characters"},
      {long_nid, 36, "URN namespace must contain between 2 and 32 ASCII characters"},
      {"urn:-ab:x", 4, "URN namespace must be alphanumeric with interior hyphens only"},
      {"urn:ab-:x", 6, "URN namespace must be alphanumeric with interior hyphens only"},
      {"urn:a_b:x", 5, "URN namespace must be alphanumeric with interior hyphens only"},
      {"urn:URN:x", 4, "the `urn` namespace identifier is reserved"},
      {"urn:ex:", 7, "URN namespace-specific string must not be empty"},
      {"urn:ex:a?", 9, "URN query must start with `?+` or `?=` and contain a component"},
      {"urn:ex:a?x", 9, "URN query must start with `?+` or `?=`"},
      {"urn:ex:a?+", 10, "URN resolution and query components must not be empty"},
      {"urn:ex:a?+?=q", 10, "URN resolution and query components must not be empty"},
      {"urn:ex:a?+r?=", 10, "URN resolution and query components must not be empty"},
      {"urn:ex:a?+r?=q?=z", 10,
       "URN resolution/query component marker may appear only once and in order"},
      {"urn:ex:a?+r?+s", 10,
       "URN resolution/query component marker may appear only once and in order"},
      {"urn:ex:a?=q?+r", 10, "URN query component must be non-empty and contain one marker"},
      {"urn:ex:a?=", 10, "URN query component must be non-empty and contain one marker"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto urn = parse_urn(c.text);
    ASSERT_FALSE(urn.ok());
    expect_urn_error(urn.error(), "urn", c.position, c.reason);
  }
}

TEST(UrnTest, LocatorPathAndFileName) {
  EXPECT_EQ(parse_urn("urn:lake:trades:2026:part.parquet").value().locator_path().value(),
            "lake/trades/2026/part.parquet");
  const auto empty_part = parse_urn("urn:lake:a::b").value().locator_path();
  ASSERT_FALSE(empty_part.ok());
  expect_urn_error(empty_part.error(), "urn", 4 + 9, "a URN with an empty name part spells no path");
  EXPECT_FALSE(parse_urn("urn:lake:a:").value().locator_path().ok());

  const struct {
    std::string_view text;
    std::optional<std::string_view> name;
  } cases[] = {
      {"urn:lake:a/b.csv", "b.csv"},
      {"urn:lake:b.csv", "b.csv"},
      {"urn:lake:a:b.csv", "a:b.csv"},
      {"urn:lake:a/", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_urn(c.text).value().file_name(), c.name);
  }
}

TEST(UrnTest, FileNameEditsWorkOnTheNamespaceSpecificString) {
  Urn urn = parse_urn("urn:lake:a/b.tar.gz?=q").value();
  EXPECT_EQ(urn.stem(), "b.tar");
  ASSERT_TRUE(urn.set_extension("zst").ok());
  EXPECT_EQ(urn.to_string(), "urn:lake:a/b.tar.zst?=q");
  ASSERT_TRUE(urn.set_stem("c").ok());
  EXPECT_EQ(urn.to_string(), "urn:lake:a/c.zst?=q");
  ASSERT_TRUE(urn.set_file_name("d%2f.csv").ok());
  EXPECT_EQ(urn.to_string(), "urn:lake:a/d%2F.csv?=q");
  ASSERT_TRUE(urn.set_mime_type(MimeType::from_extension("json").value()).ok());
  EXPECT_EQ(urn.to_string(), "urn:lake:a/d%2F.json?=q");
  ASSERT_TRUE(urn.set_media_type(MediaType::from_file_name("x.parquet.zst")).ok());
  EXPECT_EQ(urn.to_string(), "urn:lake:a/d%2F.parquet.zst?=q");
  EXPECT_TRUE(urn.remove_extension());
  EXPECT_EQ(urn.to_string(), "urn:lake:a/d%2F.parquet?=q");
  EXPECT_TRUE(urn.clear_extensions());
  EXPECT_EQ(urn.to_string(), "urn:lake:a/d%2F?=q");
  EXPECT_FALSE(urn.clear_extensions());
  EXPECT_FALSE(urn.remove_extension());

  // An edit's own error leaves the value as it was.
  const auto dotted = urn.set_extension("a.b");
  ASSERT_FALSE(dotted.ok());
  EXPECT_EQ(dotted.error().fields<ErrorKind::Parse>().target.view(), "uri extension");
  Urn folder = parse_urn("urn:lake:a/").value();
  EXPECT_EQ(folder.stem(), std::nullopt);
  const auto no_name = folder.set_stem("x");
  ASSERT_FALSE(no_name.ok());
  expect_urn_error(no_name.error(), "uri file stem", 0, "file stem requires an existing file name");
  EXPECT_EQ(folder.to_string(), "urn:lake:a/");
  ASSERT_TRUE(folder.set_file_name("x.csv").ok());
  EXPECT_EQ(folder.to_string(), "urn:lake:a/x.csv");
}

TEST(UrnTest, ResolvesUnderABaseLocation) {
  const Urn urn = parse_urn("urn:lake:trades:2026:part.parquet").value();
  const struct {
    std::string_view base;
    std::string_view located;
  } cases[] = {
      {"s3://b/root", "s3://b/root/lake/trades/2026/part.parquet"},
      {"s3://b/root/?q#f", "s3://b/root/lake/trades/2026/part.parquet?q#f"},
      {"file:///C:/data", "file:///C:/data/lake/trades/2026/part.parquet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    const auto located = urn.resolve(Url::parse(c.base).value());
    ASSERT_TRUE(located.ok()) << located.error().message();
    EXPECT_EQ(located->to_string(), c.located);
  }
  // A base without a path joins to a relative path, which an authority refuses.
  const auto rootless = urn.resolve(Url::parse("s3://b").value());
  ASSERT_FALSE(rootless.ok());
  expect_urn_error(rootless.error(), "uri", 0,
                   "a path following an authority must be empty or start with slash");
  const auto empty_part = parse_urn("urn:lake:a::b").value().resolve(Url::parse("s3://b/").value());
  ASSERT_FALSE(empty_part.ok());
  EXPECT_EQ(empty_part.error().fields<ErrorKind::Parse>().target.view(), "urn");

  const auto here = urn.resolve_in_cwd();
  ASSERT_TRUE(here.ok()) << here.error().message();
  const Url cwd = Url::from_uri(Uri::from_file_path(std::filesystem::current_path().string()).value())
                      .value();
  EXPECT_EQ(here->to_string(), cwd.to_string() + "/lake/trades/2026/part.parquet");
}

TEST(UrnTest, WithNssRevalidatesAndKeepsTheValueOnFailure) {
  Urn urn = parse_urn("urn:ex:a?+r").value();
  ASSERT_TRUE(urn.with_nss("b/c%2f").ok());
  EXPECT_EQ(urn.to_string(), "urn:ex:b/c%2F?+r");
  EXPECT_EQ(urn.cached_text(), "urn:ex:b/c%2F?+r");

  const auto empty = urn.with_nss("");
  ASSERT_FALSE(empty.ok());
  expect_urn_error(empty.error(), "urn", 7, "URN namespace-specific string must not be empty");
  const auto blank = urn.with_nss("a b");
  ASSERT_FALSE(blank.ok());
  expect_urn_error(blank.error(), "uri path", 1, "character is not permitted in this URI component");
  EXPECT_EQ(urn.to_string(), "urn:ex:b/c%2F?+r");
}

TEST(UrnTest, DocumentOrderAndHash) {
  const Urn urn = parse_urn("urn:Ex:a").value();
  const auto back = Urn::from_json(urn.into_json());
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(*back, urn);
  // The document is checked against the URN rules and normalised like a text.
  const auto upper = Urn::from_json(
      R"({"scheme":"urn","authority":"","path":"EX:a","has_authority":false})");
  ASSERT_TRUE(upper.ok()) << upper.error().message();
  EXPECT_EQ(*upper, urn);
  const auto not_urn = Urn::from_json(Uri::parse("s3://b/k").value().into_json());
  ASSERT_FALSE(not_urn.ok());
  ASSERT_EQ(not_urn.error().kind(), ErrorKind::Json);
  EXPECT_EQ(not_urn.error().fields<ErrorKind::Json>().error.text(),
            "invalid urn expression at byte 0: URN scheme must be `urn`");

  const Urn other = parse_urn("urn:ex:b").value();
  EXPECT_EQ(Urn::cmp(urn, other), std::strong_ordering::less);
  std::string bytes;
  urn.hash([&](std::string_view part) { bytes += part; });
  std::string uri_bytes;
  urn.uri().hash([&](std::string_view part) { uri_bytes += part; });
  EXPECT_EQ(bytes, uri_bytes);
  EXPECT_EQ(bytes.substr(0, 4), "urn\xff");
}

}  // namespace
}  // namespace vorthal::uri_urn_test
