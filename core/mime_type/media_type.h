// core/mime_type/media_type.h: what stored bytes are. ContentCoding reads the HTTP
// content-coding tokens, ContentType reads Content-Type header values, and
// MediaType holds a MIME type with the content codings applied on top of it
// and an optional charset.
//
// Texts read here are trimmed of spaces and tabs only; errors are Parse
// errors whose position is a byte offset into the text as the caller gave it.
#pragma once

#include <iosfwd>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/charset/charset.h"
#include "core/error.h"
#include "core/mime_type/mime_type.h"
#include "core/result.h"

namespace vorthal {

// ContentCoding
//
// The five HTTP content codings the system understands, as the encoding MIME
// types they stand for: "gzip" GZIP, "zstd" ZSTD, "br" BROTLI, "deflate" ZLIB,
// "compress" COMPRESS (MimeType::content_coding is the other direction).
class ContentCoding {
 public:
  // from_str
  //
  // One token, trimmed of spaces and tabs, compared ignoring ASCII case.
  // Fails with a Parse error "content coding" at the first byte after the
  // leading blanks: "identity must not appear in Content-Encoding" for
  // "identity", else "unknown or unsupported HTTP content coding" (the empty
  // text too).
  static Result<MimeType> from_str(std::string_view text);
};

// ContentType
//
// Readers of one Content-Type header value (without the header name).
class ContentType {
 public:
  // parse
  //
  // Checks the whole value against the Content-Type grammar (type/subtype,
  // then ";"-separated name=value parameters whose names are tokens, unique
  // ignoring ASCII case, and whose values are tokens or quoted strings) and
  // answers its MIME type, read by MimeType::from_str; the parameters are
  // dropped. Fails with a Parse error "content type" at a byte offset into
  // the text as given, e.g. "Content-Type parameter name must not be empty"
  // at 11 for "text/plain;".
  static Result<MimeType> parse(std::string_view text);

  // charset
  //
  // The charset of the first "charset" parameter (name compared ignoring
  // ASCII case, name and value trimmed of white space, one pair of enclosing
  // double quotes removed), read by Charset::parse; none without one. Later
  // "charset" parameters are never looked at. The grammar is not checked
  // again: run parse first.
  static Result<std::optional<Charset>> charset(std::string_view text);
};

// Coding numbers
//
// The codings a reader undoes for stored bytes, by number: 0 none, 1 gzip, 2
// zlib, 4 zstd.
inline constexpr std::uint8_t CODING_NONE = 0;
inline constexpr std::uint8_t CODING_GZIP = 1;
inline constexpr std::uint8_t CODING_ZLIB = 2;
inline constexpr std::uint8_t CODING_ZSTD = 4;

// mime_type_coding
//
// The coding number of a MIME type: GZIP 1, ZLIB 2, ZSTD 4, every other type
// (the other encodings included) 0.
std::uint8_t mime_type_coding(const MimeType& mime) noexcept;

// CompoundExtension
//
// A filename extension that stands for a base type and one coding at once.
struct CompoundExtension {
  MimeType base;
  MimeType encoding;
};

// compound_extension
//
// The compound extensions: "tgz" TAR with GZIP, "tbz" and "tbz2" TAR with
// BZIP2, "txz" TAR with XZ, "tzst" TAR with ZSTD, "svgz" SVG with GZIP. The
// text is trimmed of spaces and tabs and one leading "." is dropped; case is
// ignored. None for any other text.
std::optional<CompoundExtension> compound_extension(std::string_view text) noexcept;

// MediaType
//
// A MIME type, the content codings applied to the bytes in the order they
// were applied (the outermost, applied last, is the final one), and an
// optional charset. Every coding is a MIME type whose is_encoding holds. The
// list of codings is shared between copies until one of them changes it, and
// absent when empty. The default is OCTET_STREAM with no codings or charset.
class MediaType {
 public:
  MediaType() = default;
  explicit MediaType(MimeType mime_type, std::optional<Charset> charset = std::nullopt)
      : mime_type_(std::move(mime_type)), charset_(charset) {}

  // from_content_headers
  //
  // A media type from an optional Content-Type value (ContentType::parse and
  // ContentType::charset; OCTET_STREAM and no charset without one) and an
  // optional Content-Encoding value: every ","-separated piece of it, empty
  // ones included, is read by ContentCoding::from_str in order, its error
  // positions counted from the start of that piece. A Content-Encoding of
  // spaces and tabs only fails with a Parse error "content encoding" at 0,
  // "Content-Encoding must contain at least one coding".
  static Result<MediaType> from_content_headers(std::optional<std::string_view> content_type,
                                                std::optional<std::string_view> content_encoding);

  // from_extension
  //
  // The media type one filename extension stands for: a compound extension
  // gives its base and its coding; an encoding extension gives OCTET_STREAM
  // with that coding; any other known extension its type. Anything else (an
  // unknown extension, a text holding ".") gives OCTET_STREAM. Never a
  // charset; never fails.
  static MediaType from_extension(std::string_view text);

  // from_file_name
  //
  // The media type the chain of extensions of a file name stands for. The
  // name is the text after the last "/" or "\", without one leading ".";
  // the extensions are what follows its first "." (none when that dot is its
  // last byte), split at ".", empty ones skipped. Left to right: a compound
  // extension sets the base and exactly its one coding; an encoding extension
  // appends its coding; another known extension sets the base and drops the
  // codings; an unknown one drops base and codings. No base gives
  // OCTET_STREAM: x.json.gz is JSON with GZIP, x.gz OCTET_STREAM with GZIP,
  // x.tar.gz.unknown OCTET_STREAM. Never a charset; never fails.
  static MediaType from_file_name(std::string_view text);

  // from_str
  //
  // Reads the text form, a bare MIME type, a filename extension, a file name,
  // a path or a URL. The text is trimmed of spaces and tabs. With a ";", the
  // part before it is a MIME type (read as a MIME type when it holds "/", else
  // as an extension) and each ";"-separated attribute that follows is
  // "charset=" or "encodings=" (names ignoring ASCII case), each at most once;
  // the codings are MIME types or extensions of encodings, separated by ",".
  // Without a ";", a text holding "\", "://", or starting with "." or "/" is a
  // path for from_file_name; a text with "/" whose last segment holds "." is a
  // MIME type when it reads as one of a registered top-level type
  // (application/vnd.apache.parquet), else a path (data/part.json.gz); other
  // texts with "/" are MIME types; a text without "/" holding "." is a file
  // name, and a known extension (json) is its type.
  //
  // Fails with Parse errors of target "media type": "expected charset= or
  // encodings= after media base", "only the charset and encodings media
  // attributes are supported", "duplicate charset attribute", "duplicate
  // encodings attribute" (at the ";" of the attribute and the blanks after
  // it), "encodings list must not be empty" (at the "="), "expected a MIME
  // type whose is_encoding predicate is true" (at the "=" or "," before the
  // coding); and with the errors of the MIME readers and Charset::parse. All
  // positions count from the start of the text as given; those of a coding's
  // reader from the "=" or "," before it, those of the charset from the "=".
  static Result<MediaType> from_str(std::string_view text);

  // set_encodings
  //
  // Replaces the codings by the list; an empty list removes them, and a list
  // equal to the present one keeps it (and its sharing). Fails, changing
  // nothing, with a Parse error "media type encoding" at the index of the
  // first entry that is not an encoding, "expected a MIME type whose
  // is_encoding predicate is true".
  Result<void> set_encodings(std::span<const MimeType> encodings);

  // push_encoding
  //
  // Appends one coding as the new outermost one. Fails, changing nothing,
  // with a Parse error "media type encoding" at the number of codings held,
  // "expected a MIME type whose is_encoding predicate is true", when the
  // MIME type is not an encoding.
  Result<void> push_encoding(MimeType encoding);

  const MimeType& mime_type() const noexcept { return mime_type_; }
  // The codings in the order they were applied; empty when there are none.
  std::span<const MimeType> encodings() const noexcept;
  std::optional<Charset> charset() const noexcept { return charset_; }

  // to_string
  //
  // The text form: the MIME text; then, with a charset, ";charset=" and its
  // name; then, with codings, ";encodings=" and their MIME texts joined by
  // ",". E.g. "text/csv;charset=iso-8859-1;encodings=application/zstd,application/gzip".
  std::string to_string() const;

  // The MIME type predicates, answered by mime_type().
  bool is_application() const noexcept { return mime_type_.is_application(); }
  bool is_audio() const noexcept { return mime_type_.is_audio(); }
  bool is_font() const noexcept { return mime_type_.is_font(); }
  bool is_haptics() const noexcept { return mime_type_.is_haptics(); }
  bool is_image() const noexcept { return mime_type_.is_image(); }
  bool is_message() const noexcept { return mime_type_.is_message(); }
  bool is_model() const noexcept { return mime_type_.is_model(); }
  bool is_multipart() const noexcept { return mime_type_.is_multipart(); }
  bool is_text() const noexcept { return mime_type_.is_text(); }
  bool is_video() const noexcept { return mime_type_.is_video(); }
  bool is_io() const noexcept { return mime_type_.is_io(); }
  bool is_filesystem() const noexcept { return mime_type_.is_filesystem(); }
  bool is_directory() const noexcept { return mime_type_.is_directory(); }
  bool is_textual() const noexcept { return mime_type_.is_textual(); }
  bool is_structured() const noexcept { return mime_type_.is_structured(); }
  bool is_tabular() const noexcept { return mime_type_.is_tabular(); }
  bool is_encoding() const noexcept { return mime_type_.is_encoding(); }
  bool is_archive() const noexcept { return mime_type_.is_archive(); }
  bool is_binary() const noexcept { return mime_type_.is_binary(); }

  friend bool operator==(const MediaType& a, const MediaType& b) noexcept;

 private:
  MimeType mime_type_;
  std::shared_ptr<std::vector<MimeType>> encodings_;  // null when empty
  std::optional<Charset> charset_;
};

// content_coding_from_path_name
//
// The coding a reader must undo for the bytes at a location: the coding
// number of the outermost coding of from_file_name of the path's last
// "/"-separated segment (none for a path that is empty or ends with "/"); 0
// without codings. s3://b/k/part.json.gz gives 1, f.csv.zst 4, f.json.br 0.
std::uint8_t content_coding_from_path_name(std::string_view path);

// file_media_type
//
// The media type of a file handle at a location path: from_file_name of the
// last "/"-separated segment when that segment has a filename extension (a
// last "." that is neither its first nor its last byte), else FILE. logs/app
// and logs/.profile give FILE, logs/app.txt PLAIN_TEXT, logs/app.old
// OCTET_STREAM.
MediaType file_media_type(std::string_view path);

// The text form of a media type in test failure messages.
void PrintTo(const MediaType& media, std::ostream* out);

}  // namespace vorthal
