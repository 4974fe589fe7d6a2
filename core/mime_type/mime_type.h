// core/mime_type/mime_type.h: MimeType, the one vocabulary of content kinds:
// the 64 known MIME types with their texts, filename extensions and
// predicates, custom "type/subtype" types, and the readers of MIME types from
// text and from filename extensions.
//
// Every reader of a MIME type from text ends in MimeType::from_str. Texts read
// as MIME types and filename extensions are trimmed of spaces and tabs only
// (trim_blanks); their errors are Parse errors whose position is a byte offset
// into the text as the caller gave it.
#pragma once

#include <iosfwd>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/result.h"

namespace vorthal {

// The known MIME types in their fixed order, each with its canonical text and
// its preferred filename extension ("" for none). The order is part of the
// data model: the predicates are defined on index ranges of it (encodings 49
// to 57, archives 58 to 61), and the line classifier and the Python constants
// rely on it. The further extensions recognised are listed in mime_type.cc.
#define VORTHAL_FOR_EACH_KNOWN_MIME_TYPE(X)                                                  \
  X(OCTET_STREAM, "application/octet-stream", "bin")                                         \
  X(JSON, "application/json", "json")                                                        \
  X(JSON_LINES, "application/x-ndjson", "jsonl")                                             \
  X(YAML, "application/yaml", "yaml")                                                        \
  X(TOML, "application/toml", "toml")                                                        \
  X(CSV, "text/csv", "csv")                                                                  \
  X(TSV, "text/tab-separated-values", "tsv")                                                 \
  X(PARQUET, "application/vnd.apache.parquet", "parquet")                                    \
  X(ARROW_FILE, "application/vnd.apache.arrow.file", "arrow")                                \
  X(ARROW_STREAM, "application/vnd.apache.arrow.stream", "arrows")                           \
  X(AVRO, "application/avro", "avro")                                                        \
  X(ORC, "application/vnd.apache.orc", "orc")                                                \
  X(PUFFIN, "application/vnd.apache.puffin", "puffin")                                       \
  X(PLAIN_TEXT, "text/plain", "txt")                                                         \
  X(KEYVALUE, "text/key-value", "")                                                          \
  X(ULLINK, "text/ullink", "")                                                               \
  X(FIX, "text/fix", "")                                                                     \
  X(FIXUL, "text/fixul", "")                                                                 \
  X(FIXML, "text/fixml", "")                                                                 \
  X(MARKDOWN, "text/markdown", "md")                                                         \
  X(HTML, "text/html", "html")                                                               \
  X(CSS, "text/css", "css")                                                                  \
  X(JAVASCRIPT, "text/javascript", "js")                                                     \
  X(XML, "application/xml", "xml")                                                           \
  X(PDF, "application/pdf", "pdf")                                                           \
  X(CBOR, "application/cbor", "cbor")                                                        \
  X(MESSAGE_PACK, "application/vnd.msgpack", "msgpack")                                      \
  X(PROTOBUF, "application/protobuf", "pb")                                                  \
  X(SQLITE3, "application/vnd.sqlite3", "sqlite3")                                           \
  X(PNG, "image/png", "png")                                                                 \
  X(JPEG, "image/jpeg", "jpg")                                                               \
  X(GIF, "image/gif", "gif")                                                                 \
  X(WEBP, "image/webp", "webp")                                                              \
  X(SVG, "image/svg+xml", "svg")                                                             \
  X(MP3, "audio/mpeg", "mp3")                                                                \
  X(WAV, "audio/wav", "wav")                                                                 \
  X(OGG, "audio/ogg", "ogg")                                                                 \
  X(FLAC, "audio/flac", "flac")                                                              \
  X(MP4, "video/mp4", "mp4")                                                                 \
  X(WEBM, "video/webm", "webm")                                                              \
  X(WOFF, "font/woff", "woff")                                                               \
  X(WOFF2, "font/woff2", "woff2")                                                            \
  X(TTF, "font/ttf", "ttf")                                                                  \
  X(OTF, "font/otf", "otf")                                                                  \
  X(XLS, "application/vnd.ms-excel", "xls")                                                  \
  X(XLSX, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xlsx")       \
  X(ODS, "application/vnd.oasis.opendocument.spreadsheet", "ods")                            \
  X(DOC, "application/msword", "doc")                                                        \
  X(DOCX, "application/vnd.openxmlformats-officedocument.wordprocessingml.document", "docx") \
  X(GZIP, "application/gzip", "gz")                                                          \
  X(ZSTD, "application/zstd", "zst")                                                         \
  X(BROTLI, "application/x-brotli", "br")                                                    \
  X(ZLIB, "application/zlib", "zz")                                                          \
  X(COMPRESS, "application/x-compress", "Z")                                                 \
  X(BZIP2, "application/x-bzip2", "bz2")                                                     \
  X(XZ, "application/x-xz", "xz")                                                            \
  X(LZ4, "application/x-lz4", "lz4")                                                         \
  X(SNAPPY, "application/x-snappy-framed", "snappy")                                         \
  X(ZIP, "application/zip", "zip")                                                           \
  X(SEVEN_ZIP, "application/x-7z-compressed", "7z")                                          \
  X(RAR, "application/vnd.rar", "rar")                                                       \
  X(TAR, "application/x-tar", "tar")                                                         \
  X(DIRECTORY, "inode/directory", "")                                                        \
  X(FILE, "inode/file", "")

// KnownMimeType
//
// A known MIME type by its index in the table above (OCTET_STREAM is 0, FILE
// is 63). MimeType::GZIP and the like name these enumerators too.
enum class KnownMimeType : std::uint8_t {
#define X(Name, text, extension) Name,
  VORTHAL_FOR_EACH_KNOWN_MIME_TYPE(X)
#undef X
};

inline constexpr std::size_t KNOWN_MIME_TYPE_COUNT = 0
#define X(Name, text, extension) +1
    VORTHAL_FOR_EACH_KNOWN_MIME_TYPE(X)
#undef X
    ;
static_assert(KNOWN_MIME_TYPE_COUNT == 64);

// MimeType
//
// One known MIME type (its index) or a custom "type/subtype" type holding its
// validated, lower-case text, which copies share. The default is
// OCTET_STREAM. Two MIME types are equal when both are the same known type or
// both are custom with the same text; a custom text never spells a known text
// or an alias, since reading one yields the known type.
class MimeType {
 public:
  using enum KnownMimeType;

  constexpr MimeType() noexcept : known_(0) {}
  constexpr MimeType(KnownMimeType known) noexcept : known_(static_cast<std::uint8_t>(known)) {}

  // from_str
  //
  // Reads one MIME type from the text exactly as given (nothing is trimmed:
  // callers trim first). A known text or alias in any ASCII letter case gives
  // the known type; any other "type/subtype" whose two sides are RFC 6838
  // restricted names (check_restricted_name) gives a custom type, lower-cased.
  // Fails with a Parse error of the given target ("MIME type", or "content
  // type" for the Content-Type reader) at offset plus the byte position in
  // the text: "expected MIME type/subtype" (no slash, at offset), "MIME name
  // must contain exactly one slash" (at the second slash), or an error of
  // check_restricted_name.
  static Result<MimeType> from_str(std::string_view text, StaticText target,
                                   std::uint64_t offset);

  // from_extension
  //
  // One filename extension to its known type: blanks around it and one
  // leading "." are dropped, and the rest is compared with the 83 extension
  // spellings of the table ignoring ASCII case. Fails with a Parse error of
  // target "MIME extension" at the byte after the blanks and the dot: "expected
  // one non-empty filename extension" when nothing is left or the rest holds
  // ".", "/" or "\", else "unknown filename extension". Never a custom type.
  static Result<MimeType> from_extension(std::string_view text);

  // from_value
  //
  // Free text that is either a MIME type or a filename extension: trimmed of
  // blanks, a text holding "/" is read by from_str with the target "MIME
  // type" (positions in the given text); any other is read by from_extension.
  static Result<MimeType> from_value(std::string_view text);

  bool is_known() const noexcept { return custom_ == nullptr; }
  // The known type, or none for a custom one.
  std::optional<KnownMimeType> known() const noexcept;

  // as_str
  //
  // The canonical text of a known type, or the stored text of a custom one.
  // Valid as long as this MIME type (or a copy of it) lives.
  std::string_view as_str() const noexcept;

  // extension
  //
  // The preferred filename extension: a known type's from the table (none for
  // KEYVALUE, ULLINK, FIX, FIXUL, FIXML, DIRECTORY and FILE); for a custom
  // type, "xml", "json", "yaml" or "cbor" when its structured suffix is that
  // word, else none.
  std::optional<std::string_view> extension() const noexcept;

  // content_coding
  //
  // The HTTP content-coding token of GZIP ("gzip"), ZSTD ("zstd"), BROTLI
  // ("br"), ZLIB ("deflate") and COMPRESS ("compress"); none for any other
  // type.
  std::optional<std::string_view> content_coding() const noexcept;

  // top_level, subtype, structured_suffix
  //
  // The text of as_str before its first "/" (the whole text without one); the
  // text after it (empty without one); the text after the last "+" of the
  // subtype (none when it has no "+" or nothing follows the last one).
  std::string_view top_level() const noexcept;
  std::string_view subtype() const noexcept;
  std::optional<std::string_view> structured_suffix() const noexcept;

  // Top-level predicates: top_level equals the word, byte for byte.
  bool is_application() const noexcept { return top_level() == "application"; }
  bool is_audio() const noexcept { return top_level() == "audio"; }
  bool is_font() const noexcept { return top_level() == "font"; }
  bool is_haptics() const noexcept { return top_level() == "haptics"; }
  bool is_image() const noexcept { return top_level() == "image"; }
  bool is_message() const noexcept { return top_level() == "message"; }
  bool is_model() const noexcept { return top_level() == "model"; }
  bool is_multipart() const noexcept { return top_level() == "multipart"; }
  bool is_text() const noexcept { return top_level() == "text"; }
  bool is_video() const noexcept { return top_level() == "video"; }

  // Classification predicates.
  //
  // is_io: every type but DIRECTORY, custom ones included. is_filesystem:
  // DIRECTORY or FILE. is_textual: text/*, JSON, JSON_LINES, YAML, TOML, XML,
  // SVG, or a structured suffix "xml", "json", "yaml" or "toml".
  // is_structured: the structured known types, or a suffix "xml", "json",
  // "yaml", "toml" or "cbor". is_tabular, is_encoding (GZIP to SNAPPY),
  // is_archive (ZIP to TAR): known types only. is_binary: never a textual
  // type; the encodings and archives, image/audio/video/font types (custom
  // ones too) and the binary known types.
  bool is_io() const noexcept { return !is_known_index(DIRECTORY); }
  bool is_filesystem() const noexcept { return is_known_index(DIRECTORY) || is_known_index(FILE); }
  bool is_directory() const noexcept { return is_known_index(DIRECTORY); }
  bool is_textual() const noexcept;
  bool is_structured() const noexcept;
  bool is_tabular() const noexcept;
  bool is_encoding() const noexcept;
  bool is_archive() const noexcept;
  bool is_binary() const noexcept;

  friend bool operator==(const MimeType& a, const MimeType& b) noexcept;

 private:
  static constexpr std::uint8_t CUSTOM = 0xff;

  explicit MimeType(std::shared_ptr<const std::string> text) noexcept
      : known_(CUSTOM), custom_(std::move(text)) {}

  bool is_known_index(KnownMimeType known) const noexcept {
    return known_ == static_cast<std::uint8_t>(known);
  }
  // Whether the known index lies in [first, last]; false for a custom type.
  bool is_known_in(KnownMimeType first, KnownMimeType last) const noexcept {
    return known_ >= static_cast<std::uint8_t>(first) && known_ <= static_cast<std::uint8_t>(last);
  }

  std::uint8_t known_;                          // CUSTOM for a custom type
  std::shared_ptr<const std::string> custom_;  // set only for a custom type
};

// known_mime_type_text
//
// The canonical text of a known type, e.g. "application/gzip".
std::string_view known_mime_type_text(KnownMimeType known) noexcept;

// RestrictedNameLabel
//
// Which side of the slash check_restricted_name checks; it chooses the
// wording of the messages ("MIME type ..." or "MIME subtype ...").
enum class RestrictedNameLabel : std::uint8_t { Type, Subtype };

// check_restricted_name
//
// Checks one side of a MIME type's slash as an RFC 6838 restricted name, in
// this order: not empty ("MIME type must not be empty" / "MIME subtype must
// not be empty", at the part's start), at most 127 bytes ("MIME type exceeds
// 127 bytes" / "MIME subtype exceeds 127 bytes", at the start + 127), first
// byte an ASCII letter or digit ("MIME type and subtype must start with an
// ASCII letter or digit"), every byte an ASCII letter or digit or one of
// !#$&-^_.+ ("invalid character in MIME restricted name", at that byte). The
// Parse error carries the target `what` and positions counted from offset,
// the part's position in the caller's input.
Result<void> check_restricted_name(std::string_view part, RestrictedNameLabel label,
                                   StaticText what, std::uint64_t offset);

// TrimmedText
//
// A text trimmed by trim_blanks and the byte offset at which it begins in the
// input.
struct TrimmedText {
  std::string_view text;
  std::size_t offset;
};

// trim_blanks
//
// The text without leading and trailing spaces and horizontal tabs (no other
// white space), and where it begins; a text of blanks only gives an empty
// text at the input's length.
TrimmedText trim_blanks(std::string_view text) noexcept;

// is_token_char
//
// Whether the byte is an HTTP token character: an ASCII letter or digit or
// one of !#$%&'*+-.^_`|~.
constexpr bool is_token_char(char c) noexcept {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

// The text of a MIME type in test failure messages.
void PrintTo(const MimeType& mime, std::ostream* out);

}  // namespace vorthal
