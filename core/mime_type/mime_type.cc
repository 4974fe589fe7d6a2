// core/mime_type/mime_type.cc: the tables of the known MIME types (texts,
// aliases, extensions), the readers of MIME types from text and extensions,
// and the predicates.
#include "core/mime_type/mime_type.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "core/string/ascii.h"

namespace vorthal {
namespace {

using K = KnownMimeType;

constexpr std::array<std::string_view, KNOWN_MIME_TYPE_COUNT> KNOWN_MIME_TEXTS = {
#define X(Name, text, extension) std::string_view(text),
    VORTHAL_FOR_EACH_KNOWN_MIME_TYPE(X)
#undef X
};

constexpr std::array<std::string_view, KNOWN_MIME_TYPE_COUNT> PREFERRED_MIME_EXTENSIONS = {
#define X(Name, text, extension) std::string_view(extension),
    VORTHAL_FOR_EACH_KNOWN_MIME_TYPE(X)
#undef X
};

// A text that reads as a known type: a canonical text, an alias or a
// filename extension.
struct MimeSpelling {
  std::string_view text;
  KnownMimeType known;
};

// Texts read as known types besides the canonical ones, compared ignoring
// ASCII case like them.
constexpr MimeSpelling MIME_ALIASES[] = {
    {"application/jsonl", K::JSON_LINES},
    {"application/ndjson", K::JSON_LINES},
    {"application/x-yaml", K::YAML},
    {"text/yaml", K::YAML},
    {"application/vnd.apache.avro", K::AVRO},
    {"application/javascript", K::JAVASCRIPT},
    {"text/xml", K::XML},
    {"application/msgpack", K::MESSAGE_PACK},
    {"application/x-protobuf", K::PROTOBUF},
    {"audio/x-wav", K::WAV},
    {"application/x-gzip", K::GZIP},
    {"application/x-rar-compressed", K::RAR},
};

// Extensions recognised besides the preferred ones of the table.
constexpr MimeSpelling FURTHER_MIME_EXTENSIONS[] = {
    {"ndjson", K::JSON_LINES}, {"yml", K::YAML},        {"tab", K::TSV},
    {"pq", K::PARQUET},        {"feather", K::ARROW_FILE}, {"ipc", K::ARROW_FILE},
    {"text", K::PLAIN_TEXT},   {"log", K::PLAIN_TEXT},  {"markdown", K::MARKDOWN},
    {"htm", K::HTML},          {"mjs", K::JAVASCRIPT},  {"cjs", K::JAVASCRIPT},
    {"mpk", K::MESSAGE_PACK},  {"protobuf", K::PROTOBUF}, {"sqlite", K::SQLITE3},
    {"db", K::SQLITE3},        {"jpeg", K::JPEG},       {"jpe", K::JPEG},
    {"wave", K::WAV},          {"oga", K::OGG},         {"m4v", K::MP4},
    {"gzip", K::GZIP},         {"zstd", K::ZSTD},       {"zlib", K::ZLIB},
    {"bzip2", K::BZIP2},       {"sz", K::SNAPPY},
};

constexpr std::size_t count_preferred_mime_extensions() {
  std::size_t count = 0;
  for (const std::string_view extension : PREFERRED_MIME_EXTENSIONS) count += !extension.empty();
  return count;
}

constexpr std::size_t MIME_EXTENSION_COUNT =
    count_preferred_mime_extensions() + std::size(FURTHER_MIME_EXTENSIONS);
static_assert(MIME_EXTENSION_COUNT == 83);

// Every extension spelling, the preferred ones first.
constexpr std::array<MimeSpelling, MIME_EXTENSION_COUNT> MIME_EXTENSIONS = [] {
  std::array<MimeSpelling, MIME_EXTENSION_COUNT> all{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < KNOWN_MIME_TYPE_COUNT; ++i) {
    if (!PREFERRED_MIME_EXTENSIONS[i].empty()) {
      all[n++] = {PREFERRED_MIME_EXTENSIONS[i], static_cast<KnownMimeType>(i)};
    }
  }
  for (const MimeSpelling& further : FURTHER_MIME_EXTENSIONS) all[n++] = further;
  return all;
}();

constexpr std::size_t MAX_MIME_EXTENSION_LENGTH = 8;
static_assert(std::ranges::all_of(MIME_EXTENSIONS, [](const MimeSpelling& s) {
  return !s.text.empty() && s.text.size() <= MAX_MIME_EXTENSION_LENGTH;
}));

// The length range of the canonical texts and aliases, so that a text outside
// it skips the comparisons.
constexpr std::size_t MIN_KNOWN_MIME_TEXT_LENGTH = 8;
constexpr std::size_t MAX_KNOWN_MIME_TEXT_LENGTH = 71;
constexpr bool is_in_known_mime_text_lengths(std::string_view text) {
  return text.size() >= MIN_KNOWN_MIME_TEXT_LENGTH && text.size() <= MAX_KNOWN_MIME_TEXT_LENGTH;
}
static_assert(std::ranges::all_of(KNOWN_MIME_TEXTS, is_in_known_mime_text_lengths));
static_assert(std::ranges::all_of(MIME_ALIASES, [](const MimeSpelling& s) {
  return is_in_known_mime_text_lengths(s.text);
}));

// Whether text equals spelling once ASCII letters of both are folded to lower
// case; the lengths are compared first, and nothing is copied.
constexpr bool mime_spelling_matches(std::string_view spelling, std::string_view text) {
  return spelling.size() == text.size() && ascii_iequals(spelling, text);
}

std::optional<KnownMimeType> find_known_mime_text(std::string_view text) noexcept {
  if (!is_in_known_mime_text_lengths(text)) return std::nullopt;
  for (std::size_t i = 0; i < KNOWN_MIME_TEXTS.size(); ++i) {
    if (mime_spelling_matches(KNOWN_MIME_TEXTS[i], text)) return static_cast<KnownMimeType>(i);
  }
  for (const MimeSpelling& alias : MIME_ALIASES) {
    if (mime_spelling_matches(alias.text, text)) return alias.known;
  }
  return std::nullopt;
}

constexpr bool is_mime_restricted_name_char(char c) noexcept {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '#': case '$': case '&': case '-': case '^': case '_': case '.': case '+':
      return true;
    default:
      return false;
  }
}

constexpr std::size_t MAX_MIME_NAME_LENGTH = 127;

// Whether a structured suffix is one of the words that make a type textual
// ("xml", "json", "yaml", "toml"), or also "cbor" when with_cbor.
bool is_mime_suffix_among(std::optional<std::string_view> suffix, bool with_cbor) noexcept {
  if (!suffix) return false;
  return *suffix == "xml" || *suffix == "json" || *suffix == "yaml" || *suffix == "toml" ||
         (with_cbor && *suffix == "cbor");
}

}  // namespace

std::string_view known_mime_type_text(KnownMimeType known) noexcept {
  return KNOWN_MIME_TEXTS[static_cast<std::size_t>(known)];
}

TrimmedText trim_blanks(std::string_view text) noexcept {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {text.substr(text.size()), text.size()};
  const std::size_t end = text.find_last_not_of(" \t");
  return {text.substr(begin, end - begin + 1), begin};
}

Result<void> check_restricted_name(std::string_view part, RestrictedNameLabel label,
                                   StaticText what, std::uint64_t offset) {
  const bool type = label == RestrictedNameLabel::Type;
  if (part.empty()) {
    return Error::parse(what, offset,
                        type ? "MIME type must not be empty" : "MIME subtype must not be empty");
  }
  if (part.size() > MAX_MIME_NAME_LENGTH) {
    return Error::parse(what, offset + MAX_MIME_NAME_LENGTH,
                        type ? "MIME type exceeds 127 bytes" : "MIME subtype exceeds 127 bytes");
  }
  if (!is_ascii_alphanumeric(part.front())) {
    return Error::parse(what, offset,
                        "MIME type and subtype must start with an ASCII letter or digit");
  }
  const auto bad = std::ranges::find_if_not(part, is_mime_restricted_name_char);
  if (bad != part.end()) {
    return Error::parse(what, offset + static_cast<std::uint64_t>(bad - part.begin()),
                        "invalid character in MIME restricted name");
  }
  return {};
}

Result<MimeType> MimeType::from_str(std::string_view text, StaticText target,
                                    std::uint64_t offset) {
  if (const auto known = find_known_mime_text(text)) return MimeType(*known);

  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) {
    return Error::parse(target, offset, "expected MIME type/subtype");
  }
  const std::size_t second = text.find('/', slash + 1);
  if (second != std::string_view::npos) {
    return Error::parse(target, offset + second, "MIME name must contain exactly one slash");
  }
  VORTHAL_TRY(check_restricted_name(text.substr(0, slash), RestrictedNameLabel::Type, target,
                                    offset));
  VORTHAL_TRY(check_restricted_name(text.substr(slash + 1), RestrictedNameLabel::Subtype, target,
                                    offset + slash + 1));

  std::string stored(text);
  std::ranges::transform(stored, stored.begin(), ascii_lower);
  return MimeType(std::make_shared<const std::string>(std::move(stored)));
}

Result<MimeType> MimeType::from_extension(std::string_view text) {
  auto [extension, offset] = trim_blanks(text);
  if (extension.starts_with('.')) {
    extension.remove_prefix(1);
    ++offset;
  }
  if (extension.empty() || extension.find_first_of("./\\") != std::string_view::npos) {
    return Error::parse("MIME extension", offset, "expected one non-empty filename extension");
  }
  if (extension.size() <= MAX_MIME_EXTENSION_LENGTH) {
    for (const MimeSpelling& spelling : MIME_EXTENSIONS) {
      if (mime_spelling_matches(spelling.text, extension)) return MimeType(spelling.known);
    }
  }
  return Error::parse("MIME extension", offset, "unknown filename extension");
}

Result<MimeType> MimeType::from_value(std::string_view text) {
  const TrimmedText trimmed = trim_blanks(text);
  if (trimmed.text.find('/') != std::string_view::npos) {
    return from_str(trimmed.text, "MIME type", trimmed.offset);
  }
  return from_extension(text);
}

std::optional<KnownMimeType> MimeType::known() const noexcept {
  if (!is_known()) return std::nullopt;
  return static_cast<KnownMimeType>(known_);
}

std::string_view MimeType::as_str() const noexcept {
  if (is_known()) return KNOWN_MIME_TEXTS[known_];
  return *custom_;
}

std::optional<std::string_view> MimeType::extension() const noexcept {
  if (is_known()) {
    const std::string_view preferred = PREFERRED_MIME_EXTENSIONS[known_];
    if (preferred.empty()) return std::nullopt;
    return preferred;
  }
  // The static words, not views into this type's text.
  const std::optional<std::string_view> suffix = structured_suffix();
  if (!suffix) return std::nullopt;
  for (const std::string_view word : {"xml", "json", "yaml", "cbor"}) {
    if (*suffix == word) return word;
  }
  return std::nullopt;
}

std::optional<std::string_view> MimeType::content_coding() const noexcept {
  if (!is_known()) return std::nullopt;
  switch (static_cast<KnownMimeType>(known_)) {
    case GZIP:
      return "gzip";
    case ZSTD:
      return "zstd";
    case BROTLI:
      return "br";
    case ZLIB:
      return "deflate";
    case COMPRESS:
      return "compress";
    default:
      return std::nullopt;
  }
}

std::string_view MimeType::top_level() const noexcept {
  const std::string_view text = as_str();
  return text.substr(0, text.find('/'));
}

std::string_view MimeType::subtype() const noexcept {
  const std::string_view text = as_str();
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return {};
  return text.substr(slash + 1);
}

std::optional<std::string_view> MimeType::structured_suffix() const noexcept {
  const std::string_view sub = subtype();
  const std::size_t plus = sub.rfind('+');
  if (plus == std::string_view::npos || plus + 1 == sub.size()) return std::nullopt;
  return sub.substr(plus + 1);
}

bool MimeType::is_textual() const noexcept {
  if (is_text()) return true;
  if (is_known_in(JSON, TOML) || is_known_index(XML) || is_known_index(SVG)) return true;
  return is_mime_suffix_among(structured_suffix(), false);
}

bool MimeType::is_structured() const noexcept {
  if (is_known_in(JSON, PUFFIN) || is_known_index(XML) || is_known_in(CBOR, SQLITE3) ||
      is_known_in(XLS, ODS)) {
    return true;
  }
  return is_mime_suffix_among(structured_suffix(), true);
}

bool MimeType::is_tabular() const noexcept {
  return is_known_in(CSV, ORC) || is_known_in(XLS, ODS);
}

bool MimeType::is_encoding() const noexcept { return is_known_in(GZIP, SNAPPY); }

bool MimeType::is_archive() const noexcept { return is_known_in(ZIP, TAR); }

bool MimeType::is_binary() const noexcept {
  if (is_textual()) return false;
  if (is_known_in(GZIP, TAR)) return true;
  if (is_image() || is_audio() || is_video() || is_font()) return true;
  return is_known_index(OCTET_STREAM) || is_known_in(PARQUET, PUFFIN) ||
         is_known_in(PDF, SQLITE3) || is_known_in(XLS, DOCX) || is_known_index(FILE);
}

bool operator==(const MimeType& a, const MimeType& b) noexcept {
  if (a.is_known() || b.is_known()) return a.known_ == b.known_;
  return *a.custom_ == *b.custom_;
}

void PrintTo(const MimeType& mime, std::ostream* out) { *out << mime.as_str(); }

}  // namespace vorthal
