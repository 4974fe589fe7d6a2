#include "core/string/location_mask.h"

#include <gtest/gtest.h>

#include <string>

namespace vorthal::string_location_mask_test {
namespace {

TEST(LocationMaskTest, MasksUserInformationOfUris) {
  const struct {
    std::string_view text;
    std::string_view masked;
  } cases[] = {
      {"", ""},
      {"/data/trades.csv", "/data/trades.csv"},
      {"s3://user:pass@bucket/key", "s3://***@bucket/key"},
      {"https://a@b@host:8443/p", "https://***@host:8443/p"},
      {"https://host/path@version", "https://host/path@version"},
      {"https://host?q=a@b", "https://host?q=a@b"},
      {"see ftp://u:p@h and http://host x@y", "see ftp://***@h and http://host x@y"},
      {"https://u:p@h\u3000x@y", "https://***@h\u3000x@y"},
      {"a s3://k:s@b/x b gs://t@c/y", "a s3://***@b/x b gs://***@c/y"},
      {"user@host:8080", "user@host:8080"},
      // A URI right after one without user information, however close.
      {"a:// b://u:p@h", "a:// b://***@h"},
      {"a://\nb://u:p@h", "a://\nb://***@h"},
      {"a://x b://u:p@h", "a://x b://***@h"},
      {"a://b://u:p@h", "a://b://***@h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(display_masked(c.text), c.masked);
  }
}

TEST(LocationMaskTest, MasksValuesOfSecretKeys) {
  const struct {
    std::string_view text;
    std::string_view masked;
  } cases[] = {
      {"https://b.s3.amazonaws.com/k?X-Amz-Algorithm=AWS4-HMAC-SHA256"
       "&X-Amz-Credential=AKIA/20240101/us-east-1/s3/aws4_request"
       "&X-Amz-Date=20240101T000000Z&X-Amz-Signature=deadbeef",
       "https://b.s3.amazonaws.com/k?X-Amz-Algorithm=AWS4-HMAC-SHA256"
       "&X-Amz-Credential=***&X-Amz-Date=20240101T000000Z&X-Amz-Signature=***"},
      {"password = hunter2 extra", "password = *** extra"},
      {"token=\"abc def\" rest", "token=\"***\" rest"},
      {"secret='abc def", "secret='***"},
      {"PASSWORD=x", "PASSWORD=***"},
      {"Access-Key=x;region=eu", "Access-Key=***;region=eu"},
      {"%70assword=x", "%70assword=***"},
      {"%2", "%2"},
      {"my_secret_thing: x", "my_secret_thing: ***"},
      {"github_token=x, aws_credential=y, odd_signature=z",
       "github_token=***, aws_credential=***, odd_signature=***"},
      {"tokens=x&token_count=3", "tokens=x&token_count=3"},
      {"token=", "token=***"},
      {"token=   ", "token=   ***"},
      {"(session-token:abc)", "(session-token:***)"},
      {"=x :y", "=x :y"},
      {"a=token=x", "a=token=x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(display_masked(c.text), c.masked);
  }
}

TEST(LocationMaskTest, StaysLinearOnLongKeys) {
  // Every '=' here ends a key that spans all the text before it, the last
  // one included.
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "a=";
  EXPECT_EQ(display_masked(text), text);
  EXPECT_EQ(display_masked(text + "x_token=value"), text + "x_token=***");
  EXPECT_EQ(display_masked(text + "x_tokens=value"), text + "x_tokens=value");
}

}  // namespace
}  // namespace vorthal::string_location_mask_test
