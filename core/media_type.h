// core/media_type.h: what stored bytes are. ContentCoding reads the HTTP
// content-coding tokens, ContentType reads Content-Type header values, and
// MediaType holds a MIME type with the content codings applied on top of it
// and an optional charset.
//
// Texts read here are trimmed of spaces and tabs only; errors are Parse
// errors whose position is a byte offset into the text as the caller gave it.
#pragma once

#include <iosfwd>
#include <cstddef>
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

// The text form of a media type in test failure messages.
void PrintTo(const MediaType& media, std::ostream* out);

}  // namespace vorthal
