#include "core/scalar/canonical_code.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/codes/code_parse.h"
#include "core/codes/code_text.h"
#include "core/geo/wkb.h"
#include "core/mime_type/mime_type.h"
#include "core/panic.h"
#include "core/scalar/record_value_error.h"
#include "core/temporal/timezone.h"
#include "core/uri/uri.h"
#include "core/uuid/uuid_text.h"
#include "core/variant/variant.h"
#include "core/version/version_value.h"

namespace vorthal {

namespace {

std::string_view identity_text_of(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The code kind a code datatype stores; none for any other datatype.
std::optional<ScalarTag> identity_code_kind(DataTypeTag tag) {
  switch (tag) {
    case DataTypeTag::Country: return ScalarTag::Country;
    case DataTypeTag::Ccy: return ScalarTag::Ccy;
    case DataTypeTag::MicCode: return ScalarTag::Mic;
    case DataTypeTag::CfiCode: return ScalarTag::Cfi;
    case DataTypeTag::IsinCode: return ScalarTag::Isin;
    case DataTypeTag::Side: return ScalarTag::Side;
    case DataTypeTag::State: return ScalarTag::State;
    case DataTypeTag::TimeInForce: return ScalarTag::TimeInForce;
    case DataTypeTag::CusipCode: return ScalarTag::Cusip;
    case DataTypeTag::SedolCode: return ScalarTag::Sedol;
    case DataTypeTag::BloombergCode: return ScalarTag::Bloomberg;
    case DataTypeTag::FIGICode: return ScalarTag::Figi;
    case DataTypeTag::Unit: return ScalarTag::Unit;
    default: return std::nullopt;
  }
}

Result<CanonicalScalar> identity_code(const DataType& type, ScalarTag kind, const Scalar& value) {
  if (value.tag() == kind) return CanonicalScalar{value, false};
  const std::optional<std::span<const std::uint8_t>> payload = value.text_payload();
  if (!payload) return canonicalization_failure(type);
  const std::string_view bytes = identity_text_of(*payload);
  // Side and state read names longer than their stored width ("sell short").
  Result<std::string_view> checked = kind == ScalarTag::Side || kind == ScalarTag::State
                                         ? ascii_code_text(std::nullopt, bytes)
                                         : code_text_for_kind(type, bytes);
  VORTHAL_ASSIGN_OR_RETURN(std::string_view text, std::move(checked));
  VORTHAL_ASSIGN_OR_RETURN(Scalar code, parse_code_value(kind, text));
  return CanonicalScalar{std::move(code), true};
}

Result<CanonicalScalar> identity_uuid(const Scalar& value) {
  if (value.tag() == ScalarTag::Uuid) return CanonicalScalar{value, false};
  const std::optional<std::span<const std::uint8_t>> input = value.string_or_bytes();
  if (!input) return Error::invalid_record("$", "expected UUID text or bytes");
  VORTHAL_ASSIGN_OR_RETURN(Uuid uuid, Uuid::parse(*input));
  return CanonicalScalar{Scalar::uuid(uuid.value()), true};
}

// The parsed-text families: the kind they store and the name their
// refusals give.
struct IdentityParsedKind {
  ScalarTag kind;
  std::string_view name;
};

IdentityParsedKind identity_parsed_kind(DataTypeTag tag) {
  switch (tag) {
    case DataTypeTag::Version: return {ScalarTag::Version, "version"};
    case DataTypeTag::Url: return {ScalarTag::Url, "url"};
    case DataTypeTag::Urn: return {ScalarTag::Urn, "urn"};
    case DataTypeTag::Timezone: return {ScalarTag::Timezone, "timezone"};
    case DataTypeTag::MimeType: return {ScalarTag::MimeType, "mimetype"};
    case DataTypeTag::MediaType: return {ScalarTag::MediaType, "mediatype"};
    default: break;
  }
  VORTHAL_CHECK(false, "a parsed-text family is asked of a parsed-text datatype");
  return {};
}

// Reads the text as the kind's value.
Result<CanonicalScalar> identity_parse_text(ScalarTag kind, std::string_view text) {
  switch (kind) {
    case ScalarTag::Version: {
      VORTHAL_ASSIGN_OR_RETURN(Version version, Version::from_str(text));
      return CanonicalScalar{Scalar::version(version), true};
    }
    case ScalarTag::Url: {
      VORTHAL_ASSIGN_OR_RETURN(Url url, Url::parse(text));
      return share_parsed(std::move(url));
    }
    case ScalarTag::Urn: {
      VORTHAL_ASSIGN_OR_RETURN(Urn urn, urn_from_text(text));
      return share_parsed(std::move(urn));
    }
    case ScalarTag::Timezone: {
      VORTHAL_ASSIGN_OR_RETURN(Timezone zone, Timezone::from_str(text));
      return CanonicalScalar{Scalar::timezone(zone.code()), true};
    }
    case ScalarTag::MimeType: {
      VORTHAL_ASSIGN_OR_RETURN(MimeType mime, MimeType::from_value(text));
      return CanonicalScalar{Scalar::mime_type(mime), true};
    }
    case ScalarTag::MediaType: {
      VORTHAL_ASSIGN_OR_RETURN(MediaType media, MediaType::from_str(text));
      return share_parsed(std::move(media));
    }
    default: break;
  }
  VORTHAL_CHECK(false, "a parsed text is read for a parsed-text kind");
  return CanonicalScalar{};
}

Result<CanonicalScalar> identity_parsed(const DataType& type, const Scalar& value) {
  const IdentityParsedKind family = identity_parsed_kind(type.tag());
  if (value.tag() == family.kind) return CanonicalScalar{value, false};
  if (!is_string_tag(value.tag())) return canonicalization_failure(type);
  Result<CanonicalScalar> parsed = identity_parse_text(family.kind, value.small_text().view());
  if (!parsed.ok()) return text_value_error(family.name, parsed.error());
  return parsed;
}

Result<CanonicalScalar> identity_geospatial(const DataType& type, const Scalar& value) {
  const bool geography = type.tag() == DataTypeTag::Geography;
  const ScalarTag kind = geography ? ScalarTag::Geography : ScalarTag::Geometry;
  if (value.tag() == kind) return CanonicalScalar{value, false};
  std::optional<SmallBytes> bytes = value.payload_bytes();
  if (!bytes) return canonicalization_failure(type);
  VORTHAL_TRY(read_wkb_value(bytes->as_bytes()));
  SharedBytes wkb = std::move(*bytes).into_shared();
  return CanonicalScalar{geography ? Scalar::geography(std::move(wkb))
                                   : Scalar::geometry(std::move(wkb)),
                         true};
}

Result<CanonicalScalar> identity_variant(const Scalar& value) {
  if (value.tag() == ScalarTag::Variant) return CanonicalScalar{value, false};
  VORTHAL_ASSIGN_OR_RETURN(VariantValue variant, VariantValue::from_scalar(value));
  return CanonicalScalar{Scalar::variant(variant), true};
}

}  // namespace

Error text_value_error(std::string_view kind, const Error& error) {
  std::string reason = "expected ";
  reason += kind;
  reason += " text: ";
  error.write_message(reason);
  return Error::invalid_record("$", std::move(reason));
}

CanonicalScalar share_parsed(Url url) {
  return CanonicalScalar{Scalar::url(std::make_shared<const Url>(std::move(url))), true};
}

CanonicalScalar share_parsed(Urn urn) {
  return CanonicalScalar{Scalar::urn(std::make_shared<const Urn>(std::move(urn))), true};
}

CanonicalScalar share_parsed(MediaType media_type) {
  return CanonicalScalar{
      Scalar::media_type(std::make_shared<const MediaType>(std::move(media_type))), true};
}

Result<Urn> urn_from_text(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(Uri uri, Uri::parse(text));
  return Urn::parse(std::move(uri));
}

Result<CanonicalScalar> canonicalize_identity(const DataType& type, const Scalar& value) {
  if (const std::optional<ScalarTag> kind = identity_code_kind(type.tag())) {
    return identity_code(type, *kind, value);
  }
  switch (type.tag()) {
    case DataTypeTag::Uuid:
      return identity_uuid(value);
    case DataTypeTag::Version:
    case DataTypeTag::Url:
    case DataTypeTag::Urn:
    case DataTypeTag::Timezone:
    case DataTypeTag::MimeType:
    case DataTypeTag::MediaType:
      return identity_parsed(type, value);
    case DataTypeTag::Geometry:
    case DataTypeTag::Geography:
      return identity_geospatial(type, value);
    case DataTypeTag::Variant:
      return identity_variant(value);
    default:
      break;
  }
  VORTHAL_CHECK(false, "identity values are canonicalized under their own datatypes");
  return CanonicalScalar{};
}

}  // namespace vorthal
