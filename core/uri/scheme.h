// core/uri/scheme.h: URI schemes: the 33 known schemes, held by their position
// in the scheme table, and custom schemes, held by their own text.
//
// A scheme names what a location addresses; the storage layers and the
// object-store view dispatch on it, and field metadata reads it as the
// namespace of a key (core/metadata/metadata_key.h). Scheme names are
// case-insensitive on input and always lower case once read.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/result.h"

namespace vorthal {

// The known schemes in their fixed order, each with its text. The order is
// part of the data model: the object-store view selects the positions 18 (s3)
// to 28 (wasbs), and the metadata namespaces follow the same order.
#define VORTHAL_FOR_EACH_KNOWN_SCHEME(X) \
  X(Http, "http")                        \
  X(Https, "https")                      \
  X(File, "file")                        \
  X(Urn, "urn")                          \
  X(Arn, "arn")                          \
  X(Postgres, "postgres")                \
  X(Postgresql, "postgresql")            \
  X(Mysql, "mysql")                      \
  X(Arrow, "arrow")                      \
  X(Sql, "sql")                          \
  X(Glue, "glue")                        \
  X(Iceberg, "iceberg")                  \
  X(Fix, "fix")                          \
  X(Field, "field")                      \
  X(Digest, "digest")                    \
  X(Identity, "identity")                \
  X(Partition, "partition")              \
  X(Transform, "transform")              \
  X(S3, "s3")                            \
  X(S3a, "s3a")                          \
  X(S3n, "s3n")                          \
  X(S3tables, "s3tables")                \
  X(Gs, "gs")                            \
  X(Gcs, "gcs")                          \
  X(Az, "az")                            \
  X(Abfs, "abfs")                        \
  X(Abfss, "abfss")                      \
  X(Wasb, "wasb")                        \
  X(Wasbs, "wasbs")                      \
  X(Spark, "spark")                      \
  X(Polars, "polars")                    \
  X(Pandas, "pandas")                    \
  X(Python, "python")

enum class KnownScheme : std::uint8_t {
#define X(Name, text) Name,
  VORTHAL_FOR_EACH_KNOWN_SCHEME(X)
#undef X
};

inline constexpr std::size_t KNOWN_SCHEME_COUNT = 0
#define X(Name, text) +1
    VORTHAL_FOR_EACH_KNOWN_SCHEME(X)
#undef X
    ;
static_assert(KNOWN_SCHEME_COUNT == 33);

// known_scheme_text
//
// The table text of a known scheme, e.g. "s3tables".
std::string_view known_scheme_text(KnownScheme scheme) noexcept;

// find_known_scheme
//
// The known scheme whose table text the text spells, ignoring ASCII letter
// case ("S3A" is s3a), or none. Tests nothing else of the text.
std::optional<KnownScheme> find_known_scheme(std::string_view text) noexcept;

// is_scheme_text
//
// Whether the text reads as a scheme: an ASCII letter, then ASCII letters,
// digits, '+', '-' or '.'. The test of parse_scheme without its error.
bool is_scheme_text(std::string_view text) noexcept;

// Scheme
//
// A known scheme (one byte of tag) or a custom scheme holding its text.
// Copying a custom scheme shares its text.
class Scheme {
 public:
  Scheme(KnownScheme known) noexcept : known_(static_cast<std::uint8_t>(known)) {}

  // custom
  //
  // A custom scheme holding the text as given. parse_scheme is the checked
  // way in; this one is for callers that already hold a lower-case scheme
  // text.
  static Scheme custom(std::string text);

  bool is_known() const noexcept { return known_ != CUSTOM; }
  // The known scheme, or none for a custom one.
  std::optional<KnownScheme> known() const noexcept;

  // as_str
  //
  // The text form: the table text of a known scheme, the stored text of a
  // custom one. Valid as long as this scheme (or a copy of it) lives.
  std::string_view as_str() const noexcept;

  // Scheme::eq: equal when the texts of both sides (as_str) are equal, so a
  // custom scheme that holds a known scheme's name equals that known scheme.
  friend bool operator==(const Scheme& a, const Scheme& b) noexcept;

  // Scheme::cmp: the order of the texts (as_str) byte by byte, so known and
  // custom schemes interleave alphabetically; agrees with ==.
  static std::strong_ordering cmp(const Scheme& a, const Scheme& b) noexcept {
    return a.as_str().compare(b.as_str()) <=> 0;
  }

 private:
  static constexpr std::uint8_t CUSTOM = 0xff;

  explicit Scheme(std::shared_ptr<const std::string> text) noexcept
      : known_(CUSTOM), custom_(std::move(text)) {}

  std::uint8_t known_;
  std::shared_ptr<const std::string> custom_;  // set only for a custom scheme
};

// parse_scheme
//
// Reads scheme text (the bytes before a URI's first ':'): a known scheme in
// any ASCII letter case, else a custom scheme holding the text lower-cased.
// Fails with a Parse error of target "scheme": at byte 0 with "scheme must
// start with an ASCII letter" for an empty text or one that starts with
// anything else, or at the first other byte with "scheme may contain only
// ASCII letters, digits, plus, hyphen, or dot". Every byte is tested before a
// name is matched. The URI reader relabels these errors with its own target.
Result<Scheme> parse_scheme(std::string_view text);

}  // namespace vorthal
