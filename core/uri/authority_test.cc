#include "core/uri/authority.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorthal::uri_authority_test {
namespace {

void expect_authority_error(const Error& error, std::string_view target, std::uint64_t position,
                            std::string_view reason) {
  ASSERT_EQ(error.kind(), ErrorKind::Parse) << error.debug();
  const auto& fields = error.fields<ErrorKind::Parse>();
  EXPECT_EQ(fields.target.view(), target);
  EXPECT_EQ(fields.position, position);
  EXPECT_EQ(fields.reason, reason);
}

TEST(AuthorityTest, AcceptsValidAuthorities) {
  for (std::string_view text : {"", "host", "@host", "user:pw@host", ":@h", "host:00080",
                                "host:0", "host:65535", "[::1]", "[::1]:8080",
                                "[fe80::1%25eth0]", "[fe80::1%25en%2F0]", "[v1.x:y]", "[V1F.a]",
                                "[1:2:3:4:5:6:7:8]", "[::ffff:192.0.2.1]", "[1::]", "[::]",
                                "[1:2:3:4:5:6:1.2.3.4]", "a%2fb", "bucket.s3.example-x~_!$&'()*+,;="}) {
    SCOPED_TRACE(text);
    const auto checked = Authority::validate(text);
    EXPECT_TRUE(checked.ok()) << checked.error().message();
  }
}

TEST(AuthorityTest, RefusesMalformedAuthoritiesAtTheirFault) {
  const struct {
    std::string_view text;
    std::uint64_t position;
    std::string_view reason;
  } cases[] = {
      {"ho st", 2, "character is not permitted in this URI component"},
      {"host/", 4, "character is not permitted in this URI component"},
      {"h\xc3\xa9", 1, "character is not permitted in this URI component"},
      {"a%4", 1, "percent escape must contain exactly two hexadecimal digits"},
      {"a%zz", 1, "percent escape must contain exactly two hexadecimal digits"},
      {"a@b@c", 1, "authority may contain at most one user-information delimiter"},
      {"us[er@host", 2, "brackets are permitted only around an IP literal host"},
      {"user@", 5, "non-empty authority must contain a host"},
      {"@", 1, "non-empty authority must contain a host"},
      {"[::1", 4, "bracketed host is missing its closing bracket"},
      {"u@[::1", 6, "bracketed host is missing its closing bracket"},
      {"[]", 1, "bracketed host must not be empty"},
      {"[v1]", 1, "IPvFuture literal requires a hexadecimal version and address"},
      {"[v.x]", 1, "IPvFuture literal contains an invalid version or address"},
      {"[vz.x]", 1, "IPvFuture literal contains an invalid version or address"},
      {"[v1.]", 1, "IPvFuture literal contains an invalid version or address"},
      {"[v1.a[b]", 1, "IPvFuture literal contains an invalid version or address"},
      {"[1:2]", 1, "bracketed host must contain a valid IPv6 or IPvFuture literal"},
      {"[1:2:3:4:5:6:7:8:9]", 1, "bracketed host must contain a valid IPv6 or IPvFuture literal"},
      {"[1::2::3]", 1, "bracketed host must contain a valid IPv6 or IPvFuture literal"},
      {"[1:2:3:4:5:6:7::8]", 1, "bracketed host must contain a valid IPv6 or IPvFuture literal"},
      {"[12345::]", 1, "bracketed host must contain a valid IPv6 or IPvFuture literal"},
      {"[::1.2.3.256]", 1, "bracketed host must contain a valid IPv6 or IPvFuture literal"},
      {"[::1.2.3.04]", 1, "bracketed host must contain a valid IPv6 or IPvFuture literal"},
      {"[1.2.3.4::]", 1, "bracketed host must contain a valid IPv6 or IPvFuture literal"},
      {"[host]", 1, "bracketed host must contain a valid IPv6 or IPvFuture literal"},
      {"u@[x]", 3, "bracketed host must contain a valid IPv6 or IPvFuture literal"},
      {"[fe80::1%25]", 11, "IPv6 zone identifier must not be empty"},
      {"[fe80::1%eth0]", 8, "percent escape must contain exactly two hexadecimal digits"},
      {"[fe80::1%25e:0]", 12, "character is not permitted in this URI component"},
      {"[::1]x", 5, "characters after a bracketed host must form a numeric port"},
      {"[::1]:", 6, "authority port must contain one or more decimal digits"},
      {"[::1]:70000", 6, "authority port must be between 0 and 65535"},
      {"host]", 4, "brackets are permitted only around an IP literal host"},
      {"u@h[x", 3, "brackets are permitted only around an IP literal host"},
      {"::1", 0, "IPv6 hosts must be enclosed in brackets"},
      {"u@a:b:c", 2, "IPv6 hosts must be enclosed in brackets"},
      {":80", 0, "authority host must not be empty"},
      {"host:", 5, "authority port must contain one or more decimal digits"},
      {"host:+80", 5, "authority port must contain one or more decimal digits"},
      {"host:8a", 5, "authority port must contain one or more decimal digits"},
      {"host:65536", 5, "authority port must be between 0 and 65535"},
      {"host:99999999999999999999", 5, "authority port must be between 0 and 65535"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto checked = Authority::validate(c.text);
    ASSERT_FALSE(checked.ok());
    expect_authority_error(checked.error(), "authority", c.position, c.reason);
  }
}

TEST(AuthorityTest, FromTextUpperCasesEscapesAndValidatePortAnswersTheValue) {
  const auto authority = Authority::from_text("us%2fer@ho%7est:080");
  ASSERT_TRUE(authority.ok()) << authority.error().message();
  EXPECT_EQ(authority->text(), "us%2Fer@ho%7Est:080");
  EXPECT_EQ(authority->debug(), "Authority(\"us%2Fer@ho%7Est:080\")");
  EXPECT_EQ(Authority::validated("h%aa").value().view(), "h%AA");
  EXPECT_FALSE(Authority::from_text("a b").ok());

  EXPECT_EQ(Authority::validate_port("00080", 3).value(), 80);
  EXPECT_EQ(Authority::validate_port("65535", 0).value(), 65535);
  const auto wide = Authority::validate_port("65536", 7);
  ASSERT_FALSE(wide.ok());
  expect_authority_error(wide.error(), "authority", 7, "authority port must be between 0 and 65535");
}

TEST(AuthorityTest, HostnameAndPort) {
  const struct {
    std::string_view text;
    std::string_view host;
    std::optional<std::uint16_t> port;
  } cases[] = {
      {"user:secret@data-host:8080", "data-host", 8080},
      {"[::1]:443", "::1", 443},
      {"[::1]", "::1", std::nullopt},
      {"[fe80::1%25eth0]", "fe80::1%25eth0", std::nullopt},
      {"[::1]x", "::1", std::nullopt},
      {"[::1", "::1", std::nullopt},
      {"host:", "host", std::nullopt},
      {"host:70000", "host", std::nullopt},
      {"host:+80", "host", 80},
      {"host:+", "host", std::nullopt},
      {"host:-1", "host", std::nullopt},
      {"host:0", "host", 0},
      {"host", "host", std::nullopt},
      {"", "", std::nullopt},
      {"a@b@c:1", "c", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Authority::hostname(c.text), c.host);
    EXPECT_EQ(Authority::port(c.text), c.port);
  }
  const Authority stored = Authority::from_text("u@[::1]:9").value();
  EXPECT_EQ(stored.host(), "::1");
  EXPECT_EQ(stored.port(), 9);
}

TEST(AuthorityTest, UncServerNamesAreEscapedBeforeTheyAreValidated) {
  const struct {
    std::string_view server;
    std::string_view authority;
  } accepted[] = {
      {"srv", "srv"},
      {"my server", "my%20server"},
      {"50%", "50%25"},
      {"h\xc3\xa9", "h%C3%A9"},
      {"[::1]", "[::1]"},
  };
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.server);
    const auto authority = unc_server_authority(c.server, 2);
    ASSERT_TRUE(authority.ok()) << authority.error().message();
    EXPECT_EQ(authority->view(), c.authority);
  }
  const struct {
    std::string_view server;
    std::uint64_t position;
    std::string_view reason;
  } refused[] = {
      // The escaped text "a%20b@c@d" fails at its first "@" (byte 5), which
      // is byte 3 of the server.
      {"a b@c@d", 2 + 3, "authority may contain at most one user-information delimiter"},
      {"x y:", 2 + 4, "authority port must contain one or more decimal digits"},
      {"h\xc3\xa9@", 2 + 4, "non-empty authority must contain a host"},
      {"::1", 2, "IPv6 hosts must be enclosed in brackets"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.server);
    const auto authority = unc_server_authority(c.server, 2);
    ASSERT_FALSE(authority.ok());
    expect_authority_error(authority.error(), "path", c.position, c.reason);
  }
}

}  // namespace
}  // namespace vorthal::uri_authority_test
