// core/scalar/debug_text.cc: the debug texts of scalars, their payloads and
// value types, of sequences and columns, and the text form of sequences.
//
// A scalar's text is its variant name and, in parentheses, its payload. Kinds
// whose payload is a value type of the same name show that type's own text,
// so the name appears twice (Int8(Int8(-5)), Version(Version { ... })); the
// floats, texts, bytes, sides and zones show the bare payload (Float64(2.5)).
#include "core/scalar/debug_text.h"

#include <ostream>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/charset/charset.h"
#include "core/codes/side.h"
#include "core/datatype/field.h"
#include "core/decimal/int256.h"
#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"
#include "core/scalar/scalar.h"
#include "core/scalar/serie.h"
#include "core/temporal/timezone.h"
#include "core/uri/scheme.h"
#include "core/uri/uri.h"
#include "core/uri/url.h"
#include "core/uri/urn.h"
#include "core/variant/variant.h"
#include "core/version/version_value.h"

namespace vorthal {
namespace {

// The variant names of the scalar kinds, by tag.
constexpr std::array<std::string_view, SCALAR_KIND_COUNT> SCALAR_DEBUG_NAMES = {
    "Null",           "Boolean",        "Int8",
    "Int16",          "Int32",          "Int64",
    "UInt8",          "UInt16",         "UInt32",
    "UInt64",         "Int128",         "UInt128",
    "Float16",        "Float32",        "Float64",
    "Decimal32",      "Decimal64",      "Decimal128",
    "Decimal256",     "Date32",         "Date64",
    "Time32",         "Time64",         "DateTime64",
    "Duration32",     "Duration64",     "Interval",
    "Utf8String",     "LargeUtf8String", "Utf8StringView",
    "LargeUtf8StringView", "FixedUtf8String", "SizedUtf8String",
    "AsciiString",    "LargeAsciiString", "AsciiStringView",
    "LargeAsciiStringView", "FixedAsciiString", "SizedAsciiString",
    "Cp1252String",   "LargeCp1252String", "Cp1252StringView",
    "LargeCp1252StringView", "FixedCp1252String", "SizedCp1252String",
    "Country",        "Ccy",            "MicCode",
    "CfiCode",        "Side",           "State",
    "TimeInForce",    "IsinCode",       "CusipCode",
    "SedolCode",      "BloombergCode",  "Uuid",
    "Version",        "Url",            "Urn",
    "Timezone",       "MimeType",       "MediaType",
    "Binary",         "LargeBinary",    "BinaryView",
    "LargeBinaryView", "FixedBinary",   "SizedBinary",
    "Geometry",       "Geography",      "Serie",
    "SerieView",      "FixedSizeSerie", "LargeSerie",
    "LargeSerieView", "Map",            "SortedMap",
    "Struct",         "Variant",        "FIGICode",
    "Unit",
};
static_assert(SCALAR_DEBUG_NAMES.back() == "Unit" && SCALAR_DEBUG_NAMES[49] == "Side" &&
                  SCALAR_DEBUG_NAMES[71] == "Serie",
              "one debug name per scalar kind, in tag order");

// The member names of the 18 sides, by member index.
constexpr std::array<std::string_view, 18> SIDE_DEBUG_NAMES = {
    "Unknown", "Buy",    "Sell",  "BuyMinus", "SellPlus", "SShort",   "SShortEx", "Undisc",
    "Cross",   "CrossSh", "CrossShX", "AsDef", "Opposite", "Subscr", "Redeem",   "Lend",
    "Borrow",  "SellUnd",
};
static_assert(SIDE_DEBUG_NAMES.size() == Side::COUNT, "one debug name per side");

// The member names of the known MIME types, in table order.
constexpr std::array<std::string_view, KNOWN_MIME_TYPE_COUNT> MIME_DEBUG_NAMES = {
    "OctetStream", "Json",       "JsonLines", "Yaml",     "Toml",        "Csv",
    "Tsv",         "Parquet",    "ArrowFile", "ArrowStream", "Avro",     "Orc",
    "Puffin",      "PlainText",  "KeyValue",  "Ullink",   "Fix",         "Fixul",
    "Fixml",       "Markdown",   "Html",      "Css",      "JavaScript",  "Xml",
    "Pdf",         "Cbor",       "MessagePack", "Protobuf", "Sqlite3",   "Png",
    "Jpeg",        "Gif",        "WebP",      "Svg",      "Mp3",         "Wav",
    "Ogg",         "Flac",       "Mp4",       "WebM",     "Woff",        "Woff2",
    "Ttf",         "Otf",        "Xls",       "Xlsx",     "Ods",         "Doc",
    "Docx",        "Gzip",       "Zstd",      "Brotli",   "Zlib",        "Compress",
    "Bzip2",       "Xz",         "Lz4",       "Snappy",   "Zip",         "SevenZip",
    "Rar",         "Tar",        "Directory", "File",
};

// The member names of the known schemes: the enumerators, but S3Tables.
constexpr std::array<std::string_view, KNOWN_SCHEME_COUNT> SCHEME_DEBUG_NAMES = {
#define X(Name, text) std::string_view(#Name),
    VORTHAL_FOR_EACH_KNOWN_SCHEME(X)
#undef X
};

// Name(value) around one quoted text.
void debug_quoted_tuple(DebugSink& sink, std::string_view name, std::string_view text) {
  DebugGroup group = sink.tuple(name);
  group.item();
  sink.write_quoted(text);
  group.finish();
}

// Name(x) around one value that `write` writes.
template <class Write>
void debug_tuple_of(DebugSink& sink, std::string_view name, Write&& write) {
  DebugGroup group = sink.tuple(name);
  group.item();
  write();
  group.finish();
}

// Some("text") or None.
void debug_optional_quoted(DebugSink& sink, std::optional<std::string_view> text) {
  if (!text) {
    sink.write_none();
    return;
  }
  DebugGroup group = sink.some();
  group.item();
  sink.write_quoted(*text);
  group.finish();
}

std::string_view scalar_debug_name(const Scalar& value) {
  return SCALAR_DEBUG_NAMES[static_cast<std::size_t>(value.tag())];
}

// The payloads that payload_dyn views: integers, floats, decimals,
// temporals, intervals and containers.
void debug_payload(const Scalar& value, DebugSink& sink) {
  const ScalarTag tag = value.tag();
  const std::string_view name = scalar_debug_name(value);
  if (is_integer_tag(tag)) {
    debug_tuple_of(sink, name, [&] {
      if (value.integer_is_negative()) {
        sink.write("-");
      }
      sink.write_uint(value.integer_magnitude());
    });
    return;
  }
  switch (tag) {
    case ScalarTag::F16:
      sink.write_f32(f16_to_f32(value.f16_bits_value()));
      return;
    case ScalarTag::F32:
      sink.write_f32(value.f32_value());
      return;
    case ScalarTag::F64:
      sink.write_f64(value.f64_value());
      return;
    case ScalarTag::D32:
    case ScalarTag::D64:
    case ScalarTag::D128:
    case ScalarTag::D256: {
      DebugGroup group = sink.record(name);
      group.field("coefficient");
      if (tag == ScalarTag::D256) {
        sink.write(i256_to_decimal_text(value.decimal_coefficient()).view());
      } else {
        sink.write_int(value.narrow_decimal_coefficient());
      }
      group.field("scale");
      sink.write_int(value.decimal_scale());
      group.finish();
      return;
    }
    case ScalarTag::Date32:
    case ScalarTag::Date64:
    case ScalarTag::Time32:
    case ScalarTag::Time64:
    case ScalarTag::DateTime64:
    case ScalarTag::Duration32:
    case ScalarTag::Duration64: {
      const TemporalValue temporal = value.temporal_value();
      DebugGroup group = sink.record(name);
      group.field("count");
      sink.write_int(temporal.count);
      group.field("unit");
      sink.write(debug_name(temporal.unit));
      group.field("timezone");
      debug_fmt(Timezone(temporal.zone), sink);
      group.finish();
      return;
    }
    case ScalarTag::Interval: {
      const Interval interval = value.interval_value();
      DebugGroup group = sink.record(name);
      group.field("months");
      sink.write_int(interval.months);
      group.field("days");
      sink.write_int(interval.days);
      group.field("nanoseconds");
      sink.write_int(interval.nanoseconds);
      group.field("unit");
      sink.write(debug_name(interval.layout));
      group.finish();
      return;
    }
    case ScalarTag::Serie:
    case ScalarTag::SerieView:
    case ScalarTag::FixedSizeSerie:
    case ScalarTag::LargeSerie:
    case ScalarTag::LargeSerieView:
      value.serie().debug_fmt(sink);
      return;
    case ScalarTag::Map:
    case ScalarTag::SortedMap:
      // Both mapping kinds hold the same list, named Map.
      debug_tuple_of(sink, "Map", [&] {
        DebugGroup entries = sink.list();
        for (const MappingEntry& entry : value.mapping_entries()) {
          entries.item();
          DebugGroup pair = sink.tuple("");
          pair.item();
          entry.first.debug_fmt(sink);
          pair.item();
          entry.second.debug_fmt(sink);
          pair.finish();
        }
        entries.finish();
      });
      return;
    case ScalarTag::Struct:
      // The fields are stored in the byte order of their names.
      debug_tuple_of(sink, "Struct", [&] {
        DebugGroup fields = sink.map();
        for (const RecordField& field : value.record_fields()) {
          fields.entry();
          sink.write_quoted(field.first.view());
          fields.entry_value();
          field.second.debug_fmt(sink);
        }
        fields.finish();
      });
      return;
    case ScalarTag::Variant:
      debug_fmt(value.variant_value(), sink);
      return;
    default:
      return;
  }
}

bool has_payload_view(ScalarTag tag) {
  return (tag >= ScalarTag::I8 && tag <= ScalarTag::Interval) ||
         (tag >= ScalarTag::Serie && tag <= ScalarTag::Variant);
}

}  // namespace

// --- Names ------------------------------------------------------------------------

std::string_view debug_name(KnownMimeType known) {
  return MIME_DEBUG_NAMES[static_cast<std::size_t>(known)];
}

std::string_view debug_name(KnownScheme known) {
  if (known == KnownScheme::S3tables) return "S3Tables";
  return SCHEME_DEBUG_NAMES[static_cast<std::size_t>(known)];
}

// --- Value types -------------------------------------------------------------------

void debug_fmt(const MimeType& mime, DebugSink& sink) {
  debug_tuple_of(sink, "MimeType", [&] {
    if (const std::optional<KnownMimeType> known = mime.known()) {
      sink.write(debug_name(*known));
    } else {
      debug_quoted_tuple(sink, "Custom", mime.as_str());
    }
  });
}

void debug_fmt(const MediaType& media, DebugSink& sink) {
  DebugGroup group = sink.record("MediaType");
  group.field("base");
  debug_fmt(media.mime_type(), sink);
  group.field("charset");
  if (const std::optional<Charset> charset = media.charset()) {
    debug_tuple_of(sink, "Some", [&] { sink.write(debug_name(*charset)); });
  } else {
    sink.write_none();
  }
  group.field("encodings");
  const std::span<const MimeType> encodings = media.encodings();
  if (encodings.empty()) {
    sink.write_none();
  } else {
    debug_tuple_of(sink, "Some", [&] {
      DebugGroup list = sink.list();
      for (const MimeType& encoding : encodings) {
        list.item();
        debug_fmt(encoding, sink);
      }
      list.finish();
    });
  }
  group.finish();
}

void debug_fmt(const Scheme& scheme, DebugSink& sink) {
  debug_tuple_of(sink, "Scheme", [&] {
    if (const std::optional<KnownScheme> known = scheme.known()) {
      sink.write(debug_name(*known));
    } else {
      debug_quoted_tuple(sink, "Custom", scheme.as_str());
    }
  });
}

void debug_fmt(const Uri& uri, DebugSink& sink) {
  DebugGroup group = sink.record("Uri");
  group.field("scheme");
  debug_fmt(uri.scheme(), sink);
  group.field("authority");
  debug_quoted_tuple(sink, "Authority", uri.authority().text());
  group.field("path");
  debug_quoted_tuple(sink, "UriPath", uri.path());
  group.field("has_authority");
  sink.write_bool(uri.has_authority());
  group.field("query");
  debug_optional_quoted(sink, uri.query());
  group.field("fragment");
  debug_optional_quoted(sink, uri.fragment());
  group.finish();
}

void debug_fmt(const Url& url, DebugSink& sink) {
  debug_tuple_of(sink, "Url", [&] { debug_fmt(url.uri(), sink); });
}

void debug_fmt(const Urn& urn, DebugSink& sink) {
  debug_tuple_of(sink, "Urn", [&] { debug_fmt(urn.uri(), sink); });
}

void debug_fmt(const Version& version, DebugSink& sink) {
  DebugGroup group = sink.record("Version");
  group.field("major");
  sink.write_uint(version.major);
  group.field("minor");
  sink.write_uint(version.minor);
  group.field("patch");
  sink.write_uint(version.patch);
  group.finish();
}

void debug_fmt(const VariantValue& value, DebugSink& sink) {
  DebugGroup group = sink.record("Variant");
  group.field("metadata");
  sink.write_byte_list(value.metadata().as_bytes());
  group.field("value");
  sink.write_byte_list(value.value().as_bytes());
  group.finish();
}

// --- Columns and sequences -----------------------------------------------------------

void write_column_debug(DebugSink& sink, std::string_view type_name, const Field& field,
                        std::size_t len, std::size_t nulls) {
  DebugGroup group = sink.record(type_name);
  group.field("field");
  debug_fmt(field, sink);
  group.field("len");
  sink.write_uint(len);
  group.field("nulls");
  sink.write_uint(nulls);
  group.finish();
}

void SerieColumn::debug_fmt(DebugSink& sink) const {
  write_column_debug(sink, column_type_name(), declared_field(), len(), null_count());
}

void Serie::debug_fmt(DebugSink& sink) const {
  if (const SerieColumn* column = column_part()) {
    column->debug_fmt(sink);
    return;
  }
  debug_tuple_of(sink, "Run", [&] {
    DebugGroup list = sink.list();
    for (const Scalar& value : run_values()) {
      list.item();
      value.debug_fmt(sink);
    }
    list.finish();
  });
}

void Serie::display_fmt(std::string& out) const {
  // The caller's options do not reach the rows: they are written compact.
  DebugSink sink(out);
  const SerieColumn* column = column_part();
  if (column != nullptr) out += column->declared_field().name();
  out += '[';
  if (column == nullptr) {
    bool first = true;
    for (const Scalar& value : run_values()) {
      if (!first) out += ", ";
      first = false;
      value.debug_fmt(sink);
    }
  } else {
    const std::size_t count = column->len();
    for (std::size_t i = 0; i < count; ++i) {
      if (i != 0) out += ", ";
      column->row(i).debug_fmt(sink);
    }
  }
  out += ']';
}

// --- Scalars ---------------------------------------------------------------------------

std::optional<ScalarPayloadView> Scalar::payload_dyn() const noexcept {
  if (!has_payload_view(tag_)) return std::nullopt;
  return ScalarPayloadView(*this);
}

void ScalarPayloadView::debug_fmt(DebugSink& sink) const { debug_payload(*scalar_, sink); }

void Scalar::debug_fmt(DebugSink& sink) const {
  const std::string_view name = scalar_debug_name(*this);
  if (tag_ == ScalarTag::Null) {
    sink.write(name);
    return;
  }
  DebugGroup group = sink.tuple(name);
  group.item();
  if (const std::optional<ScalarPayloadView> payload = payload_dyn()) {
    payload->debug_fmt(sink);
  } else if (tag_ == ScalarTag::Side) {
    sink.write(SIDE_DEBUG_NAMES[side_member()]);
  } else if (tag_ == ScalarTag::Boolean) {
    debug_tuple_of(sink, "Boolean", [&] { sink.write_bool(boolean_value()); });
  } else if (is_string_tag(tag_)) {
    sink.write_quoted(small_text().view());
    if (has_width_tag(tag_)) {
      group.item();
      sink.write_uint(declared_width());
    }
  } else if (is_code_tag(tag_)) {  // every code but side
    debug_quoted_tuple(sink, name, small_text().view());
  } else if (is_byte_tag(tag_)) {
    sink.write_hex_bytes(small_bytes().as_bytes());
    if (has_width_tag(tag_)) {
      group.item();
      sink.write_uint(declared_width());
    }
  } else if (is_geospatial_tag(tag_)) {
    debug_tuple_of(sink, name, [&] { sink.write_byte_list(small_bytes().as_bytes()); });
  } else {
    switch (tag_) {
      case ScalarTag::Uuid:
        debug_tuple_of(sink, "Uuid", [&] { sink.write_uint(uuid_value()); });
        break;
      case ScalarTag::Version:
        vorthal::debug_fmt(version_value(), sink);
        break;
      case ScalarTag::Url:
        vorthal::debug_fmt(url_value(), sink);
        break;
      case ScalarTag::Urn:
        vorthal::debug_fmt(urn_value(), sink);
        break;
      case ScalarTag::Timezone:
        vorthal::debug_fmt(Timezone(zone_code()), sink);
        break;
      case ScalarTag::MimeType:
        vorthal::debug_fmt(mime_type_value(), sink);
        break;
      case ScalarTag::MediaType:
        vorthal::debug_fmt(media_type_value(), sink);
        break;
      default:
        break;
    }
  }
  group.finish();
}

std::string Scalar::debug_text() const { return vorthal::debug_text(*this); }
std::string Scalar::debug_pretty() const { return vorthal::debug_text(*this, true); }

void PrintTo(const Scalar& value, std::ostream* out) { *out << value.debug_text(); }

}  // namespace vorthal
