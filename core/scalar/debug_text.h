// core/scalar/debug_text.h: the debug texts of values: the payload types of
// scalars, locations, MIME and media types, variant values and the record of
// a column. Scalar::debug_fmt, Serie::debug_fmt and Serie::display_fmt are
// written in debug_text.cc too.
//
// Every text here follows the notation of DebugSink (core/datatype/debug_text.h):
//   Version { major: 1, minor: 2, patch: 3 }
//   MediaType { base: MimeType(Json), charset: Some(Utf8), encodings: Some([MimeType(Gzip)]) }
//   Url(Uri { scheme: Scheme(Https), authority: Authority("h"), path: UriPath("/"), ... })
// Messages that show an offending value quote the scalar's debug text after
// "got"; nothing reads a debug text back.
#pragma once

#include <iosfwd>

#include <cstddef>
#include <string>
#include <string_view>

#include "core/datatype/debug_text.h"

namespace vorthal {

class Field;
class MediaType;
class MimeType;
class Scheme;
class Uri;
class Url;
class Urn;
class Scalar;
class VariantValue;
struct Version;
enum class KnownMimeType : std::uint8_t;
enum class KnownScheme : std::uint8_t;

// debug_name
//
// The member name of a known MIME type (OctetStream, Json, JsonLines, ...,
// Directory, File) and of a known scheme (Http, Https, ..., S3Tables, ...,
// Python).
std::string_view debug_name(KnownMimeType known);
std::string_view debug_name(KnownScheme known);

// MimeType(Json); a custom type MimeType(Custom("application/x-thing")).
void debug_fmt(const MimeType& mime, DebugSink& sink);
// MediaType { base: MimeType(Json), charset: None, encodings: None }: the
// charset as Some(name), the codings as Some of the list of their MIME debug
// texts in order; None when absent or empty.
void debug_fmt(const MediaType& media, DebugSink& sink);
// Scheme(Https); a custom scheme Scheme(Custom("x-app")).
void debug_fmt(const Scheme& scheme, DebugSink& sink);
// Uri { scheme: Scheme(..), authority: Authority("host"), path: UriPath("/p"),
// has_authority: true, query: Some("a=1"), fragment: None }.
void debug_fmt(const Uri& uri, DebugSink& sink);
// Url(Uri { ... }) and Urn(Uri { ... }).
void debug_fmt(const Url& url, DebugSink& sink);
void debug_fmt(const Urn& urn, DebugSink& sink);
// Version { major: 1, minor: 2, patch: 3 }.
void debug_fmt(const Version& version, DebugSink& sink);
// Variant { metadata: [1, 0, 0], value: [12, 1] }: both byte lists.
void debug_fmt(const VariantValue& value, DebugSink& sink);

// PrintTo
//
// GoogleTest's printer of scalars: the compact debug text.
void PrintTo(const Scalar& value, std::ostream* out);

// write_column_debug
//
// The debug text of a column: the record of its type name with "field" (the
// field's debug text), "len" (its rows) and "nulls" (the rows its validity
// bitmap marks null, 0 without one; a null column's row count):
// Int32Serie { field: Field { ... }, len: 3, nulls: 1 }.
void write_column_debug(DebugSink& sink, std::string_view type_name, const Field& field,
                        std::size_t len, std::size_t nulls);

// debug_text
//
// The debug text of any value with a debug_fmt (a member or one of the
// functions above), compact or pretty, as a new string.
template <class T>
std::string debug_text(const T& value, bool pretty = false) {
  std::string out;
  DebugSink sink(out, pretty);
  if constexpr (requires { value.debug_fmt(sink); }) {
    value.debug_fmt(sink);
  } else {
    debug_fmt(value, sink);
  }
  return out;
}

}  // namespace vorthal
