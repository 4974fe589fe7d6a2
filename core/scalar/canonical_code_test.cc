#include "core/scalar/canonical_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codes/side.h"
#include "core/datatype/datatype.h"
#include "core/error.h"
#include "core/geo/wkb.h"
#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"
#include "core/scalar/scalar.h"
#include "core/temporal/timezone.h"
#include "core/uri/url.h"
#include "core/uri/urn.h"
#include "core/variant/variant.h"
#include "core/version/version_value.h"

namespace vorthal::scalar_canonical_code_test {
namespace {

DataType plain(DataTypeTag tag) { return DataType(tag); }

Scalar text(ScalarTag tag, std::string_view value) { return Scalar::text(tag, SmallString(value)); }

Scalar string(std::string_view value) { return Scalar::string(SmallString(value)); }

Scalar bytes(std::string_view value) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(value.data());
  return Scalar::byte_string(ScalarTag::Bytes, SmallBytes::copy_of({data, value.size()}));
}

Scalar url(std::string_view value) {
  return Scalar::url(std::make_shared<const Url>(Url::parse(value).value()));
}

Scalar urn(std::string_view value) {
  return Scalar::urn(std::make_shared<const Urn>(urn_from_text(value).value()));
}

// A little-endian WKB point.
std::string wkb_point(double x, double y) {
  std::string out("\x01\x01\x00\x00\x00", 5);
  char buffer[8];
  std::memcpy(buffer, &x, 8);
  out.append(buffer, 8);
  std::memcpy(buffer, &y, 8);
  out.append(buffer, 8);
  return out;
}

// The message of the WKB reader for the bytes.
std::string wkb_error(std::string_view value) {
  const Result<GeometryValue> read = read_wkb_value(
      {reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
  return read.ok() ? std::string("(accepted)") : read.error().message();
}

SharedBytes shared(std::string_view value) {
  return SharedBytes::copy_of({reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
}

struct IdentityCase {
  std::string_view name;
  DataType type;
  Scalar value;
  std::optional<Scalar> canonical;  // none for a refusal
  bool changed = false;
  std::string message = {};
};

IdentityCase accepts(std::string_view name, DataType type, Scalar value, Scalar canonical,
                     bool changed) {
  return {name, std::move(type), std::move(value), std::move(canonical), changed, {}};
}

IdentityCase refuses(std::string_view name, DataType type, Scalar value, std::string message) {
  return {name, std::move(type), std::move(value), std::nullopt, false, std::move(message)};
}

void run_identity_cases(const std::vector<IdentityCase>& cases) {
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<CanonicalScalar> result = canonicalize_identity(c.type, c.value);
    if (c.canonical) {
      ASSERT_TRUE(result.ok()) << result.error().message();
      EXPECT_EQ(result->value.kind_name(), c.canonical->kind_name());
      EXPECT_TRUE(result->value == *c.canonical);
      EXPECT_EQ(result->changed, c.changed);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().message(), c.message);
    }
  }
}

// The display text of a parser's error, as the refusals quote it.
template <class T>
std::string error_text(const Result<T>& result) {
  return result.ok() ? std::string("(accepted)") : result.error().message();
}

TEST(CanonicalIdentityTest, CodesAreKeptOrReadFromTheirText) {
  run_identity_cases({
      accepts("ccy under ccy is kept", plain(DataTypeTag::Ccy), text(ScalarTag::Ccy, "EUR"),
              text(ScalarTag::Ccy, "EUR"), false),
      accepts("ccy under country is read as a country", plain(DataTypeTag::Country),
              text(ScalarTag::Ccy, "FR"), text(ScalarTag::Country, "FR"), true),
      refuses("three-letter ccy under country", plain(DataTypeTag::Country),
              text(ScalarTag::Ccy, "EUR"),
              "invalid record value at $: expected ASCII text of at most 2 bytes, got 3 bytes"),
      refuses("three-letter text under country", plain(DataTypeTag::Country), string("FRA"),
              "invalid record value at $: expected ASCII text of at most 2 bytes, got 3 bytes"),
      accepts("trailing NUL dropped", plain(DataTypeTag::Country),
              string(std::string_view("GB\0", 3)), text(ScalarTag::Country, "GB"), true),
      refuses("inner NUL", plain(DataTypeTag::MicCode), string(std::string_view("X\0ON", 4)),
              "invalid record value at $: expected ASCII text of at most 4 bytes, got a NUL "
              "byte at 1"),
      accepts("bytes under mic", plain(DataTypeTag::MicCode), bytes("XLON"),
              text(ScalarTag::Mic, "XLON"), true),
      accepts("isin upper-cased", plain(DataTypeTag::IsinCode), string("xs1234567896"),
              text(ScalarTag::Isin, "XS1234567896"), true),
      refuses("isin check digit", plain(DataTypeTag::IsinCode), string("XS1234567895"),
              "invalid isin datatype: the check digit does not close the number, got "
              "\"XS1234567895\""),
      accepts("cusip", plain(DataTypeTag::CusipCode), string("abcdef121"),
              text(ScalarTag::Cusip, "ABCDEF121"), true),
      accepts("sedol", plain(DataTypeTag::SedolCode), string("B123456"),
              text(ScalarTag::Sedol, "B123456"), true),
      accepts("figi", plain(DataTypeTag::FIGICode), string("BBG000BCD121"),
              text(ScalarTag::Figi, "BBG000BCD121"), true),
      // Side and state read names longer than their stored width.
      accepts("side by a long name", plain(DataTypeTag::Side), string("sell short exempt"),
              Scalar::side(Side::SellShortExempt), true),
      accepts("side kept", plain(DataTypeTag::Side), Scalar::side(Side::Buy),
              Scalar::side(Side::Buy), false),
      refuses("side refused", plain(DataTypeTag::Side), string("up"),
              "invalid side datatype: expected a side code, name or stored value, got \"up\""),
      refuses("side of non-ASCII text", plain(DataTypeTag::Side), string("b\xC3\xBCy"),
              "invalid record value at $: expected ASCII text, got a non-ASCII byte 0xC3 at 1"),
      accepts("state by a long name", plain(DataTypeTag::State),
              string("Trade has been released to clearing"), text(ScalarTag::State, "80TRDRELS"),
              true),
      accepts("state by its code", plain(DataTypeTag::State), string("4"),
              text(ScalarTag::State, "90CANCELED"), true),
      refuses("bloomberg empty", plain(DataTypeTag::BloombergCode), string(""),
              "invalid bloomberg datatype: expected a securities identifier, got \"\""),
      accepts("bloomberg", plain(DataTypeTag::BloombergCode), string("IBM US Equity"),
              text(ScalarTag::Bloomberg, "IBM US Equity"), true),
      accepts("unit", plain(DataTypeTag::Unit), string("kg"), text(ScalarTag::Unit, "kg"), true),
      accepts("timeinforce", plain(DataTypeTag::TimeInForce), string("1"),
              text(ScalarTag::TimeInForce, "1"), true),
      accepts("cfi", plain(DataTypeTag::CfiCode), string("ESVUFR"),
              text(ScalarTag::Cfi, "ESVUFR"), true),
      refuses("integer under country", plain(DataTypeTag::Country), Scalar::i32(33),
              "invalid record value at $: validated country value could not be canonicalized"),
      refuses("null under mic", plain(DataTypeTag::MicCode), Scalar::null(),
              "invalid record value at $: validated mic value could not be canonicalized"),
  });
}

TEST(CanonicalIdentityTest, UuidsAreReadFromTextOrBytes) {
  const UInt128 expected = (static_cast<UInt128>(0x67e5504410b1426fULL) << 64) | 0x9247bb680e5fe0c8ULL;
  run_identity_cases({
      accepts("hyphenated text", plain(DataTypeTag::Uuid),
              string("67E55044-10B1-426F-9247-BB680E5FE0C8"), Scalar::uuid(expected), true),
      accepts("sixteen raw bytes", plain(DataTypeTag::Uuid),
              bytes("\x67\xe5\x50\x44\x10\xb1\x42\x6f\x92\x47\xbb\x68\x0e\x5f\xe0\xc8"),
              Scalar::uuid(expected), true),
      accepts("uuid kept", plain(DataTypeTag::Uuid), Scalar::uuid(expected),
              Scalar::uuid(expected), false),
      refuses("integer", plain(DataTypeTag::Uuid), Scalar::i64(5),
              "invalid record value at $: expected UUID text or bytes"),
      refuses("code", plain(DataTypeTag::Uuid), text(ScalarTag::Unit, "kg"),
              "invalid record value at $: expected UUID text or bytes"),
      refuses("short text", plain(DataTypeTag::Uuid), string("67e55044"),
              "invalid record value at $: expected a UUID as sixteen bytes, 32 hexadecimal "
              "digits, or the 36-character hyphenated spelling, got 8 digits in 8 bytes"),
  });
}

TEST(CanonicalIdentityTest, ParsedTextsNameTheirKindWhenRefused) {
  const Scalar mime = Scalar::mime_type(MimeType::from_value("application/json").value());
  const Scalar media = Scalar::media_type(
      std::make_shared<const MediaType>(MediaType::from_str("x.json.gz").value()));
  run_identity_cases({
      accepts("version", plain(DataTypeTag::Version), string("5.0SP2"),
              Scalar::version(Version{5, 0, 2}), true),
      accepts("version kept", plain(DataTypeTag::Version), Scalar::version(Version{1, 2, 3}),
              Scalar::version(Version{1, 2, 3}), false),
      refuses("version refused", plain(DataTypeTag::Version), string("v1"),
              "invalid record value at $: expected version text: " +
                  error_text(Version::from_str("v1"))),
      accepts("url", plain(DataTypeTag::Url), string("https://example.com/a"),
              url("https://example.com/a"), true),
      accepts("url kept", plain(DataTypeTag::Url), url("s3://bucket/key"), url("s3://bucket/key"),
              false),
      refuses("url of bytes", plain(DataTypeTag::Url), bytes("https://example.com/a"),
              "invalid record value at $: validated url value could not be canonicalized"),
      refuses("urn text under url", plain(DataTypeTag::Url), string("urn:lake:x"),
              "invalid record value at $: expected url text: " +
                  error_text(Url::parse("urn:lake:x"))),
      accepts("urn", plain(DataTypeTag::Urn), string("urn:Lake:trades"), urn("urn:lake:trades"),
              true),
      refuses("url text under urn", plain(DataTypeTag::Urn), string("https://example.com"),
              "invalid record value at $: expected urn text: " +
                  error_text(urn_from_text("https://example.com"))),
      refuses("unparsable urn", plain(DataTypeTag::Urn), string("urn lake"),
              "invalid record value at $: expected urn text: " +
                  error_text(urn_from_text("urn lake"))),
      accepts("timezone", plain(DataTypeTag::Timezone), string("UTC+01:00"),
              Scalar::timezone(Timezone::ZERO_OFFSET + 60), true),
      refuses("empty timezone", plain(DataTypeTag::Timezone), string(""),
              "invalid record value at $: expected timezone text: " +
                  error_text(Timezone::from_str(""))),
      refuses("timezone of an integer", plain(DataTypeTag::Timezone), Scalar::i32(2),
              "invalid record value at $: validated timezone value could not be canonicalized"),
      accepts("mimetype", plain(DataTypeTag::MimeType), string(" application/JSON "), mime, true),
      accepts("mimetype by extension", plain(DataTypeTag::MimeType), string("json"), mime, true),
      refuses("mimetype refused", plain(DataTypeTag::MimeType), string("a/b/c"),
              "invalid record value at $: expected mimetype text: " +
                  error_text(MimeType::from_value("a/b/c"))),
      accepts("mediatype", plain(DataTypeTag::MediaType), string("x.json.gz"), media, true),
      accepts("mediatype kept", plain(DataTypeTag::MediaType), media, media, false),
      refuses("mediatype refused", plain(DataTypeTag::MediaType), string("json;charset"),
              "invalid record value at $: expected mediatype text: " +
                  error_text(MediaType::from_str("json;charset"))),
  });
}

TEST(CanonicalIdentityTest, GeometriesMustBeOneWellFormedWkbValue) {
  const std::string point = wkb_point(1.5, -2.0);
  run_identity_cases({
      accepts("bytes under geometry", DataType::geometry(), bytes(point),
              Scalar::geometry(shared(point)), true),
      accepts("geometry kept", DataType::geometry(), Scalar::geometry(shared(point)),
              Scalar::geometry(shared(point)), false),
      accepts("geometry under geography", DataType::geography(), Scalar::geometry(shared(point)),
              Scalar::geography(shared(point)), true),
      refuses("trailing byte", DataType::geometry(), bytes(point + "x"),
              wkb_error(point + "x")),
      refuses("truncated", DataType::geography(), bytes(point.substr(0, 12)),
              wkb_error(point.substr(0, 12))),
      refuses("integer", DataType::geometry(), Scalar::i8(1),
              "invalid record value at $: validated geometry value could not be canonicalized"),
  });
}

TEST(CanonicalIdentityTest, VariantsEncodeTheirKeysSorted) {
  RecordFields fields;
  fields.emplace_back(SmallString("a"), Scalar::i64(1));
  fields.emplace_back(SmallString("b"), string("x"));
  const Scalar record = Scalar::record(std::make_shared<const RecordFields>(std::move(fields)));
  const Result<CanonicalScalar> encoded = canonicalize_identity(plain(DataTypeTag::Variant), record);
  ASSERT_TRUE(encoded.ok()) << encoded.error().message();
  ASSERT_EQ(encoded->value.tag(), ScalarTag::Variant);
  EXPECT_TRUE(encoded->changed);
  const auto metadata = encoded->value.variant_value().metadata().as_bytes();
  const std::vector<std::uint8_t> expected_metadata = {17, 2, 0, 1, 2, 'a', 'b'};
  EXPECT_EQ(std::vector<std::uint8_t>(metadata.begin(), metadata.end()), expected_metadata);
  // And it reads back as the record.
  const Result<Scalar> decoded = encoded->value.variant_value().decode();
  ASSERT_TRUE(decoded.ok()) << decoded.error().message();
  EXPECT_TRUE(*decoded == record);

  // A variant is kept as it is.
  const Result<CanonicalScalar> kept =
      canonicalize_identity(plain(DataTypeTag::Variant), encoded->value);
  ASSERT_TRUE(kept.ok());
  EXPECT_FALSE(kept->changed);
  EXPECT_EQ(kept->value.variant_value().value().data(),
            encoded->value.variant_value().value().data());

  // Values without keys share the one empty dictionary.
  const Result<CanonicalScalar> first = canonicalize_identity(plain(DataTypeTag::Variant), Scalar::i64(7));
  const Result<CanonicalScalar> second = canonicalize_identity(plain(DataTypeTag::Variant), Scalar::null());
  ASSERT_TRUE(first.ok() && second.ok());
  const SharedBytes& empty = first->value.variant_value().metadata();
  EXPECT_EQ(empty.data(), second->value.variant_value().metadata().data());
  EXPECT_EQ(std::vector<std::uint8_t>(empty.as_bytes().begin(), empty.as_bytes().end()),
            (std::vector<std::uint8_t>{0x11, 0x00, 0x00}));
}

TEST(CanonicalIdentityTest, VariantEncodingErrorsPassThrough) {
  const Result<CanonicalScalar> result = canonicalize_identity(
      plain(DataTypeTag::Variant), Scalar::u128(static_cast<UInt128>(1) << 127));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message(),
            "invalid variant data at byte 0: a uint128 past what 128 signed bits, the widest a "
            "variant holds, state");
}

}  // namespace
}  // namespace vorthal::scalar_canonical_code_test
