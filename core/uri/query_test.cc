#include "core/uri/query.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/uri/percent.h"

namespace vorthal::uri_query_test {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs pairs_of(const Parameters& parameters) {
  Pairs out;
  for (const auto& pair : parameters.pairs()) {
    out.emplace_back(std::string(pair.key.view()), std::string(pair.value.view()));
  }
  return out;
}

void expect_parse_error(const Error& error, std::string_view target, std::uint64_t position,
                        std::string_view reason) {
  ASSERT_EQ(error.kind(), ErrorKind::Parse) << error.debug();
  const auto& fields = error.fields<ErrorKind::Parse>();
  EXPECT_EQ(fields.target.view(), target);
  EXPECT_EQ(fields.position, position);
  EXPECT_EQ(fields.reason, reason);
}

TEST(QueryTest, ParseAndWriteBack) {
  const struct {
    std::string_view query;
    bool decode;
    Pairs pairs;
    std::optional<std::string> written;
  } cases[] = {
      {"", true, {}, std::nullopt},
      {"&&&", false, {}, std::nullopt},
      {"a", false, {{"a", ""}}, "a="},
      {"=x", true, {{"", "x"}}, "=x"},
      {"a=b=c", false, {{"a", "b=c"}}, "a=b=c"},
      {"a=b=c", true, {{"a", "b=c"}}, "a=b%3Dc"},
      {"&a=1&&b=2&", true, {{"a", "1"}, {"b", "2"}}, "a=1&b=2"},
      {"q=a%26b", true, {{"q", "a&b"}}, "q=a%26b"},
      {"q=a%26b", false, {{"q", "a%26b"}}, "q=a%26b"},
      {"k=1&j=2&k=3", false, {{"k", "1"}, {"j", "2"}, {"k", "3"}}, "k=1&j=2&k=3"},
      {"a+b=%e2%82%ac%20x", true, {{"a+b", "\xe2\x82\xac x"}}, "a%2Bb=%E2%82%AC%20x"},
      {"p=/x?y:z@w", true, {{"p", "/x?y:z@w"}}, "p=/x?y:z@w"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    auto parsed = Parameters::parse_query(c.query, c.decode);
    ASSERT_TRUE(parsed.ok()) << parsed.error().debug();
    EXPECT_EQ(parsed->decoded(), c.decode);
    EXPECT_EQ(pairs_of(*parsed), c.pairs);
    EXPECT_EQ(parsed->to_query(), c.written);
  }
}

TEST(QueryTest, BorrowsUnlessDecodingChangedTheText) {
  std::string query = "a=1&b%20c=2";
  auto parsed = Parameters::parse_query(query, true);
  ASSERT_TRUE(parsed.ok());
  const auto& pairs = parsed->pairs();
  EXPECT_FALSE(pairs[0].key.is_owned());
  EXPECT_EQ(pairs[0].key.view().data(), query.data());
  EXPECT_TRUE(pairs[1].key.is_owned());
  EXPECT_FALSE(pairs[1].value.is_owned());

  Parameters owned = std::move(parsed).value().into_owned();
  query.assign(query.size(), '#');  // the source text is gone
  EXPECT_TRUE(owned.decoded());
  EXPECT_EQ(pairs_of(owned), (Pairs{{"a", "1"}, {"b c", "2"}}));
  for (const auto& pair : owned.pairs()) EXPECT_TRUE(pair.key.is_owned() && pair.value.is_owned());
}

TEST(QueryTest, DecodingFailuresAreAtTheirQueryOffset) {
  const struct {
    std::string_view query;
    std::string_view target;
    std::uint64_t position;
    std::string_view reason;
  } cases[] = {
      {"x=1&&y=%zz", "uri query value", 7, BAD_ESCAPE_REASON},
      {"x=1&k%4=%zz", "uri query key", 5, BAD_ESCAPE_REASON},  // the key is read first
      {"a=%C3&b", "uri query value", 2, NOT_UTF8_REASON},
      {"ok&%41%ff=1", "uri query key", 6, NOT_UTF8_REASON},
      {"a=b%", "uri query value", 3, BAD_ESCAPE_REASON},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    auto parsed = Parameters::parse_query(c.query, true);
    ASSERT_FALSE(parsed.ok());
    expect_parse_error(parsed.error(), c.target, c.position, c.reason);
    EXPECT_TRUE(Parameters::parse_query(c.query, false).ok());  // raw reading tests nothing
  }
}

TEST(QueryTest, EncodeText) {
  const struct {
    std::string_view text, decoded;
  } cases[] = {
      {"50%", "50%25"}, {"a b", "a%20b"}, {"a+b", "a%2Bb"}, {"a&b=c", "a%26b%3Dc"},
      {"\xc3\xa4#", "%C3%A4%23"}, {"plain-text_~.!$'()*,/:;@?", "plain-text_~.!$'()*,/:;@?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parameters::encode_text(true, c.text).view(), c.decoded);
    EXPECT_EQ(Parameters::encode_text(false, c.text).view(), c.text);
  }
  EXPECT_FALSE(Parameters::encode_text(true, "abc").is_owned());
}

TEST(QueryTest, PreparePair) {
  EXPECT_EQ(Parameters::prepare_pair(true, "a=b", "x&y").value(),
            std::make_pair(std::string("a=b"), std::string("x&y")));
  EXPECT_EQ(Parameters::prepare_pair(false, "k%2F?", "v=w%20").value(),
            std::make_pair(std::string("k%2F?"), std::string("v=w%20")));
  const struct {
    std::string_view key, value, target;
    std::uint64_t position;
    std::string_view reason;
  } failures[] = {
      {"a=b", "v", "uri query key", 1, "a raw key must not carry the & or = that ends it"},
      {"k", "x&y", "uri query value", 1, "a raw value must not carry the & that ends its pair"},
      {"k", "%4", "uri query value", 0, BAD_ESCAPE_REASON},
      {"k y", "a&b", "uri query key", 1, BAD_CHARACTER_REASON},  // key first
      {"k&", "a b", "uri query value", 1, BAD_CHARACTER_REASON},  // classes before & and =
      {"k", "\xc3\xa4", "uri query value", 0, BAD_CHARACTER_REASON},
  };
  for (const auto& c : failures) {
    SCOPED_TRACE(c.key);
    auto result = Parameters::prepare_pair(false, c.key, c.value);
    ASSERT_FALSE(result.ok());
    expect_parse_error(result.error(), c.target, c.position, c.reason);
  }
}

TEST(QueryTest, SetAndRemove) {
  std::string query = "k=1&j=2&k=3&i=4&k=5";
  auto parsed = Parameters::parse_query(query, false);
  ASSERT_TRUE(parsed.ok());

  Parameters set = *parsed;
  EXPECT_EQ(set.set("k", "9").value(), std::optional<std::string>("1"));
  EXPECT_EQ(pairs_of(set), (Pairs{{"k", "9"}, {"j", "2"}, {"i", "4"}}));
  EXPECT_EQ(set.set("K", "x").value(), std::nullopt);  // keys are case-sensitive
  EXPECT_EQ(set.to_query(), "k=9&j=2&i=4&K=x");

  auto refused = set.set("j", "%4");
  ASSERT_FALSE(refused.ok());
  expect_parse_error(refused.error(), "uri query value", 0, BAD_ESCAPE_REASON);
  EXPECT_EQ(set.to_query(), "k=9&j=2&i=4&K=x");  // unchanged

  Parameters removed = *parsed;
  EXPECT_EQ(removed.remove("k"), std::optional<std::string>("1"));
  EXPECT_EQ(pairs_of(removed), (Pairs{{"j", "2"}, {"i", "4"}}));
  EXPECT_EQ(removed.remove("k"), std::nullopt);
  // A key that is a view of a pair of the list itself.
  EXPECT_EQ(removed.remove(removed.pairs()[0].key.view()), std::optional<std::string>("2"));
  EXPECT_EQ(removed.remove("i"), std::optional<std::string>("4"));
  EXPECT_TRUE(removed.empty());
  EXPECT_EQ(removed.to_query(), std::nullopt);

  Parameters decoded(true);
  ASSERT_TRUE(decoded.append("a=b", "x&y").ok());
  ASSERT_TRUE(decoded.append("a=b", "2").ok());
  const std::optional<std::string> written = decoded.to_query();
  EXPECT_EQ(written, "a%3Db=x%26y&a%3Db=2");
  auto reparsed = Parameters::parse_query(*written, true);
  ASSERT_TRUE(reparsed.ok());
  EXPECT_EQ(pairs_of(*reparsed), pairs_of(decoded));
}

TEST(QueryTest, AListOfATemporaryStringOwnsItsTexts) {
  // The temporary is gone after the call; "2" and "b" decode to themselves,
  // which a list of a lasting string would borrow.
  for (bool decode : {false, true}) {
    auto parsed = Parameters::parse_query(std::string("a%3Db=2&b"), decode);
    ASSERT_TRUE(parsed.ok());
    for (const auto& pair : parsed->pairs()) {
      EXPECT_TRUE(pair.key.is_owned() && pair.value.is_owned());
    }
    EXPECT_EQ(pairs_of(*parsed), decode ? (Pairs{{"a=b", "2"}, {"b", ""}})
                                        : (Pairs{{"a%3Db", "2"}, {"b", ""}}));
  }
  auto refused = Parameters::parse_query(std::string("a=%zz"), true);
  ASSERT_FALSE(refused.ok());
  expect_parse_error(refused.error(), "uri query value", 2, BAD_ESCAPE_REASON);
}

}  // namespace
}  // namespace vorthal::uri_query_test
