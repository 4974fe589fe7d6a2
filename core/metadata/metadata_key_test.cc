#include "core/metadata/metadata_key.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/error.h"
#include "core/uri/url.h"

namespace vorthal::metadata_metadata_key_test {
namespace {

TEST(MetadataPrefixTest, NamespaceTextsOfSchemes) {
  // The known schemes in their order, each with its namespace text.
  const struct {
    std::string_view scheme;
    std::string_view prefix;
  } known_schemes[] = {
      {"http", "HTTP"},         {"https", "HTTP"},         {"file", "FILE"},
      {"urn", "URN"},           {"arn", "ARN"},            {"postgres", "POSTGRES"},
      {"postgresql", "POSTGRESQL"}, {"mysql", "MYSQL"},    {"arrow", "ARROW"},
      {"sql", "SQL"},           {"glue", "GLUE"},          {"iceberg", "ICEBERG"},
      {"fix", "FIX"},           {"field", "FIELD"},        {"digest", "DIGEST"},
      {"identity", "IDENTITY"}, {"partition", "PARTITION"}, {"transform", "TRANSFORM"},
      {"s3", "S3"},             {"s3a", "S3A"},            {"s3n", "S3N"},
      {"s3tables", "S3TABLES"}, {"gs", "GS"},              {"gcs", "GCS"},
      {"az", "AZ"},             {"abfs", "ABFS"},          {"abfss", "ABFSS"},
      {"wasb", "WASB"},         {"wasbs", "WASBS"},        {"spark", "SPARK"},
      {"polars", "POLARS"},     {"pandas", "PANDAS"},      {"python", "PYTHON"},
  };
  ASSERT_EQ(std::size(known_schemes), KNOWN_SCHEME_COUNT);
  for (std::size_t i = 0; i < KNOWN_SCHEME_COUNT; ++i) {
    const auto known = static_cast<KnownScheme>(i);
    SCOPED_TRACE(known_schemes[i].scheme);
    EXPECT_EQ(known_scheme_text(known), known_schemes[i].scheme);
    const MaybeOwnedText text = MetadataPrefix::as_str(known);
    EXPECT_EQ(text.view(), known_schemes[i].prefix);
    EXPECT_FALSE(text.is_owned());
    // The parsed spelling is the known scheme, not a custom one.
    EXPECT_EQ(MetadataPrefix::as_str(parse_scheme(known_schemes[i].scheme).value()).view(),
              known_schemes[i].prefix);
  }
  const MaybeOwnedText acme = MetadataPrefix::as_str(parse_scheme("acme").value());
  EXPECT_EQ(acme.view(), "ACME");
  EXPECT_TRUE(acme.is_owned());
  EXPECT_EQ(MetadataPrefix::as_str(parse_scheme("x.y+z").value()).view(), "X.Y+Z");
}

TEST(MetadataKeyTest, NamespaceOfKeysForLookups) {
  const struct {
    std::string_view key;
    std::string_view canonical;
  } cases[] = {
      {"fix:tag", "FIX:tag"},
      {"Fix:tag", "FIX:tag"},
      {"field:enum", "FIELD:enum"},
      {"Digest:sources", "DIGEST:sources"},
      {"parquet:field_id", "PARQUET:field_id"},
      {"s3Tables:x:Y", "S3TABLES:x:Y"},
      {"https:X-Trace", "HTTP:x-trace"},
      {"HTTPS:Content-Type", "HTTP:content-type"},
      {"HTTP:Accept", "HTTP:accept"},
      {"http:a b", "HTTP:a b"},  // not tested here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const MaybeOwnedText canonical = metadata_key_namespace(c.key);
    EXPECT_EQ(canonical.view(), c.canonical);
    EXPECT_TRUE(canonical.is_owned());
    EXPECT_TRUE(metadata_key_spells(c.key, c.canonical));
  }
  // Spellings of another key: the name keeps its case outside HTTP, and
  // only a namespace that reads as a scheme folds.
  for (const auto& [key, canonical] :
       {std::pair{"fix:Tag", "FIX:tag"}, std::pair{"FIX:tag ", "FIX:tag"},
        std::pair{"fi_x:tag", "FI_X:tag"}, std::pair{"https:X-Trace", "HTTPS:x-trace"}}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(metadata_key_spells(key, canonical));
  }
  // Kept as given, without a copy.
  for (const std::string_view key :
       {"", "display", ":x", "FIX:tag", "FIX:Tag", "X1:y", "my_ns:Bar", "2fa:x", "a b:c",
        "HTTP:content-type"}) {
    SCOPED_TRACE(key);
    const MaybeOwnedText canonical = metadata_key_namespace(key);
    EXPECT_FALSE(canonical.is_owned());
    EXPECT_EQ(canonical.view().data(), key.data());
    EXPECT_EQ(canonical.view(), key);
    EXPECT_TRUE(metadata_key_spells(key, key));
  }
}

TEST(MetadataKeyTest, AcceptedEntriesInStoredForm) {
  const struct {
    std::string_view key;
    std::string_view value;
    std::string_view stored_key;
    std::string_view stored_value;
  } cases[] = {
      {"https:X-Trace", "a", "HTTP:x-trace", "a"},
      {"HTTP:Accept", "*/*", "HTTP:accept", "*/*"},
      {"http:a!#$%&'*+-.^_`|~Z9", "v", "HTTP:a!#$%&'*+-.^_`|~z9", "v"},
      {"HTTP:x", "a\tb \xc3\xa9", "HTTP:x", "a\tb \xc3\xa9"},
      {"HTTP:content-length", "007", "HTTP:content-length", "7"},
      {"HTTP:content-length", "0", "HTTP:content-length", "0"},
      {"HTTP:content-length", "18446744073709551615", "HTTP:content-length",
       "18446744073709551615"},
      {"PARQUET:field_id", "+007", "PARQUET:field_id", "7"},
      {"PARQUET:field_id", "-0", "PARQUET:field_id", "0"},
      {"PARQUET:field_id", "-2147483648", "PARQUET:field_id", "-2147483648"},
      {"PARQUET:field_id", "0000000000002147483647", "PARQUET:field_id", "2147483647"},
      {"parquet:field_id", "12", "PARQUET:field_id", "12"},
      {"FIELD:init", "true", "FIELD:init", "true"},
      {"field:partition", "false", "FIELD:partition", "false"},
      {"DIGEST:role", "holder", "DIGEST:role", "holder"},
      {"DIGEST:time", "ts", "DIGEST:time", "ts"},
      {"PYTHON:kind", "typed_dict", "PYTHON:kind", "typed_dict"},
      {"description", "a text \xc3\xa9", "description", "a text \xc3\xa9"},
      {"FIELD:colour", "", "FIELD:colour", ""},  // a free property's value is not examined
      {"Foo:bar", "v", "FOO:bar", "v"},
      {"my_ns:Bar", "\x01", "my_ns:Bar", "\x01"},
      {"Field:Init", "false", "FIELD:Init", "false"},  // not the reserved key "FIELD:init"
      {"Alias", "", "Alias", ""},                      // plain keys match in lower case only
      {"fix:tag", "35", "FIX:tag", "35"},
      {"location", "s3://b/k?q#f", "location", "s3://b/k?q#f"},
      {"location", "GS://b/k", "location", "gs://b/k"},
      {"DIGEST:unit", "ms", "DIGEST:unit", "ms"},
      {"DIGEST:unit", " Nanoseconds ", "DIGEST:unit", "ns"},
      {"digest:unit", "\xc2\xb5s", "DIGEST:unit", "us"},
      {"DIGEST:unit", "sec", "DIGEST:unit", "s"},
      {"DIGEST:algorithm", "XXH3", "DIGEST:algorithm", "xxh3-64"},
      {"DIGEST:algorithm", " xxh128", "DIGEST:algorithm", "xxh3-128"},
      {"DIGEST:algorithm", "xxh32", "DIGEST:algorithm", "xxh32"},
      {"DIGEST:sources", " [ \"a\" , \"b.c\" ] ", "DIGEST:sources", "[\"a\",\"b.c\"]"},
      {"Partition:sources", "[]", "PARTITION:sources", "[]"},
      {"TRANSFORM:sources", "[\"*\"]", "TRANSFORM:sources", "[\"*\"]"},
      {"PYTHON:module", "pkg.models", "PYTHON:module", "pkg.models"},
      {"python:qualname", "Outer.<locals>.Inner", "PYTHON:qualname", "Outer.<locals>.Inner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::string(c.value));
    const Result<MetadataEntry> entry =
        validate_metadata_key_value(std::string(c.key), std::string(c.value));
    ASSERT_TRUE(entry.ok()) << entry.error().message();
    EXPECT_EQ(entry->key, c.stored_key);
    EXPECT_EQ(entry->value, c.stored_value);
  }
}

TEST(MetadataKeyTest, RefusedEntries) {
  constexpr std::string_view HTTP_NAME =
      "HTTP field name must be a non-empty ASCII token without a colon";
  constexpr std::string_view HTTP_VALUE =
      "HTTP field value must not contain CR, LF, NUL, DEL, or controls other than HTAB";
  constexpr std::string_view CONTENT_LENGTH = "must be an unsigned 64-bit decimal integer";
  constexpr std::string_view FIELD_ID = "must be a signed 32-bit decimal integer";
  constexpr std::string_view UNIT_UNKNOWN =
      "invalid time unit expression at byte 0: unknown temporal resolution or interval layout";
  const struct {
    std::string_view key;
    std::string_view value;
    std::string_view error_key;
    std::string_view reason;
  } cases[] = {
      {"http:", "v", "http:", HTTP_NAME},
      {"HTTP:a:b", "v", "HTTP:a:b", HTTP_NAME},
      {"Https:a b", "v", "Https:a b", HTTP_NAME},
      {"HTTP:caf\xc3\xa9", "v", "HTTP:caf\xc3\xa9", HTTP_NAME},
      {"HTTP:x", "a\rb", "HTTP:x", HTTP_VALUE},
      {"HTTP:x", "a\nb", "HTTP:x", HTTP_VALUE},
      {"http:X", "a\x7f", "HTTP:x", HTTP_VALUE},
      {"HTTP:content-length", "+7", "HTTP:content-length", CONTENT_LENGTH},
      {"HTTP:content-length", "-7", "HTTP:content-length", CONTENT_LENGTH},
      {"HTTP:content-length", "", "HTTP:content-length", CONTENT_LENGTH},
      {"HTTP:Content-Length", "18446744073709551616", "HTTP:content-length", CONTENT_LENGTH},
      {"PARQUET:field_id", "2147483648", "PARQUET:field_id", FIELD_ID},
      {"PARQUET:field_id", "-2147483649", "PARQUET:field_id", FIELD_ID},
      {"PARQUET:field_id", "99999999999999999999", "PARQUET:field_id", FIELD_ID},
      {"PARQUET:field_id", "+", "PARQUET:field_id", FIELD_ID},
      {"PARQUET:field_id", "-", "PARQUET:field_id", FIELD_ID},
      {"PARQUET:field_id", "", "PARQUET:field_id", FIELD_ID},
      {"PARQUET:field_id", "1.0", "PARQUET:field_id", FIELD_ID},
      {"PARQUET:field_id", "+-1", "PARQUET:field_id", FIELD_ID},
      {"FIELD:init", "True", "FIELD:init", "expected true or false, got \"True\""},
      {"FIELD:partition", " true", "FIELD:partition", "expected true or false, got \" true\""},
      {"DIGEST:role", "Holder", "DIGEST:role", "expected holder, got \"Holder\""},
      {"DIGEST:time", "", "DIGEST:time", "expected one non-empty field path, got \"\""},
      {"digest:time", "*", "DIGEST:time", "expected one non-empty field path, got \"*\""},
      {"PYTHON:kind", "Enum", "PYTHON:kind",
       "expected one of field, dataclass, typed_dict, named_tuple, enum, newtype, type_alias, "
       "class, got \"Enum\""},
      {"FIELD:", "v", "FIELD:", "property name must not be empty"},
      {"x:", "v", "X:", "property name must not be empty"},
      {"VORTHAL:a\tb", "v", "VORTHAL:a\tb", "property name must not contain control characters"},
      {"description", "a\tb", "description", "value must not contain control characters"},
      {"comment", "a\xc2\x85", "comment", "value must not contain control characters"},
      {"display", "\x7f", "display", "value must not contain control characters"},
      {"alias", "", "alias", "value must not be empty"},
      {"DIGEST:unit", "day", "DIGEST:unit",
       "invalid TxHash datatype: unix unit must be second, millisecond, microsecond, or "
       "nanosecond, got d"},
      {"DIGEST:unit", "fortnight", "DIGEST:unit", UNIT_UNKNOWN},
      {"DIGEST:algorithm", "sha256", "DIGEST:algorithm",
       "invalid digest algorithm expression at byte 0: expected one of xxh32, xxh64, xxh3-64, "
       "xxh3-128, got \"sha256\""},
      {"DIGEST:sources", "[\"a\", \"a\"]", "DIGEST:sources",
       "expected each field path once, got \"a\" twice"},
      {"partition:sources", "{}", "PARTITION:sources",
       "expected a JSON array of unique non-empty field path strings, got \"{}\""},
      {"TRANSFORM:sources", "[\"*\", \"a\"]", "TRANSFORM:sources",
       "expected \"*\" alone, got it beside 1 named path(s)"},
      {"PYTHON:module", "a..b", "PYTHON:module",
       "expected a dotted Python module path, got \"a..b\""},
      {"PYTHON:qualname", "Outer.<Locals>", "PYTHON:qualname",
       "expected a dotted Python qualified name, got \"Outer.<Locals>\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::string(c.value));
    const Result<MetadataEntry> entry =
        validate_metadata_key_value(std::string(c.key), std::string(c.value));
    ASSERT_FALSE(entry.ok());
    ASSERT_EQ(entry.error().kind(), ErrorKind::InvalidMetadataValue);
    const auto& fields = entry.error().fields<ErrorKind::InvalidMetadataValue>();
    EXPECT_EQ(fields.key, c.error_key);
    EXPECT_EQ(fields.reason, c.reason);
  }
  EXPECT_EQ(validate_metadata_key_value("FIELD:init", "no").error().message(),
            "invalid metadata value for \"FIELD:init\": expected true or false, got \"no\"");
}

TEST(MetadataKeyTest, LocationRefusalsAreTheUrlReadersOwn) {
  for (const std::string_view value : {"urn:ex:a", "https://", "s3://b/a b", ""}) {
    SCOPED_TRACE(value);
    const Result<MetadataEntry> entry =
        validate_metadata_key_value("location", std::string(value));
    ASSERT_FALSE(entry.ok());
    const Result<Url> url = Url::parse(value);
    ASSERT_FALSE(url.ok());
    EXPECT_EQ(entry.error().kind(), url.error().kind());
    EXPECT_EQ(entry.error().message(), url.error().message());
  }
  EXPECT_EQ(validate_metadata_key_value("location", "urn:ex:a").error().message(),
            "invalid url expression at byte 0: URN values are not URLs");
  // Only the plain lower-case key is reserved.
  EXPECT_TRUE(validate_metadata_key_value("Location", "urn:ex:a").ok());
}

TEST(MetadataKeyTest, StoredValuesPassTheirRuleAgain) {
  const struct {
    std::string_view key;
    std::string_view value;
  } cases[] = {
      {"location", "HTTP://Example.com/a"},
      {"DIGEST:unit", "microseconds"},
      {"DIGEST:algorithm", "XXH128"},
      {"DIGEST:sources", "[ \"a\\u00e9\\t\" ]"},
      {"HTTP:content-length", "0042"},
      {"PARQUET:field_id", "+0042"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const MetadataEntry once =
        validate_metadata_key_value(std::string(c.key), std::string(c.value)).value();
    const Result<MetadataEntry> twice = validate_metadata_key_value(once.key, once.value);
    ASSERT_TRUE(twice.ok()) << twice.error().message();
    EXPECT_EQ(*twice, once);
  }
}

TEST(MetadataKeyTest, EmptyKeyIsRefusedBeforeAnyRule) {
  const Result<MetadataEntry> entry = validate_metadata_key_value("", "\x01");
  ASSERT_FALSE(entry.ok());
  EXPECT_EQ(entry.error().kind(), ErrorKind::EmptyMetadataKey);
  EXPECT_EQ(entry.error().message(), "metadata keys must not be empty");
}

TEST(MetadataKeyTest, NumberParsersAtTheirBounds) {
  EXPECT_EQ(parse_parquet_field_id("-2147483648").value(), INT32_MIN);
  EXPECT_EQ(parse_parquet_field_id("2147483647").value(), INT32_MAX);
  EXPECT_EQ(parse_parquet_field_id("-00012").value(), -12);
  EXPECT_EQ(parse_content_length("18446744073709551615").value(), UINT64_MAX);
  EXPECT_EQ(parse_content_length("00000000000000000000000042").value(), 42u);
  EXPECT_FALSE(parse_content_length("1 ").ok());
  EXPECT_EQ(parse_metadata_bool("K", "false").value(), false);
}

}  // namespace
}  // namespace vorthal::metadata_metadata_key_test
