// core/uri/uri.cc: the URI reader, the builder that normalises and checks
// components, the local-path reader, and the text, order and document forms.
#include "core/uri/uri.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "core/json/json_tree.h"
#include "core/quoted.h"
#include "core/string/ascii.h"
#include "core/string/escape.h"
#include "core/string/utf8.h"
#include "core/uri/percent.h"

namespace vorthal {
namespace {

constexpr StaticText URI_TARGET = "uri";
constexpr StaticText FILE_PATH_TARGET = "path";

constexpr bool uri_is_ascii_letter(char c) noexcept {
  return is_ascii_upper(c) || is_ascii_lower(c);
}

constexpr char uri_ascii_upper(char c) noexcept {
  return is_ascii_lower(c) ? static_cast<char>(c - 32) : c;
}

bool is_file_scheme(const Scheme& scheme) noexcept {
  return scheme == Scheme(KnownScheme::File);
}

// A failure of the query-class walk: the offending byte and the reason.
struct UriComponentFault {
  std::size_t position;
  StaticText reason;
};

// The first byte of a query or fragment that is neither a query character
// nor the "%" of a whole escape, or none.
std::optional<UriComponentFault> find_bad_query_byte(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '%') {
      if (i + 2 >= text.size() || !is_hex_digit(text[i + 1]) || !is_hex_digit(text[i + 2])) {
        return UriComponentFault{i, BAD_ESCAPE_REASON};
      }
      i += 3;
    } else if (is_query_char(text[i])) {
      ++i;
    } else {
      return UriComponentFault{i, BAD_CHARACTER_REASON};
    }
  }
  return std::nullopt;
}

// A text with its escapes upper-cased, kept as it is when nothing changes.
SmallString uri_upper_escapes(SmallString text) {
  const MaybeOwnedText upper = uppercase_escapes(text.view());
  if (!upper.is_owned()) return text;
  return SmallString(upper.view());
}

// Validates an optional query or fragment with `target` and upper-cases its
// escapes in place.
Result<void> check_optional_part(std::optional<SmallString>& part, StaticText target) {
  if (!part) return {};
  if (const auto fault = find_bad_query_byte(part->view())) {
    return Error::parse(target, fault->position, fault->reason.view());
  }
  *part = uri_upper_escapes(std::move(*part));
  return {};
}

// The relation rules between the authority marker, the authority and the
// path.
Result<void> check_uri_relation(bool has_authority, std::string_view authority,
                                std::string_view path) {
  if (has_authority) {
    if (!path.empty() && path.front() != '/') {
      return Error::parse(URI_TARGET, 0,
                          "a path following an authority must be empty or start with slash");
    }
    return {};
  }
  if (!authority.empty()) {
    return Error::parse(URI_TARGET, 0, "a non-empty authority requires an authority marker");
  }
  if (path.starts_with("//")) {
    return Error::parse(URI_TARGET, 0, "a path without authority must not start with two slashes");
  }
  return {};
}

// An error of a part read inside the URI text, relabelled with target "uri"
// and shifted to the part's offset; `other` is the reason of any failure that
// is not a Parse error.
Error relabel_uri_error(const Error& error, std::uint64_t offset, StaticText other) {
  if (const auto* parse = error.fields_if<ErrorKind::Parse>()) {
    return Error::parse(URI_TARGET, offset + parse->position, parse->reason);
  }
  return Error::parse(URI_TARGET, offset, other.view());
}

// Validates a query or fragment that starts at byte `offset` of the URI text.
Result<SmallString> read_query_class_part(std::string_view part, std::uint64_t offset) {
  if (const auto fault = find_bad_query_byte(part)) {
    return Error::parse(URI_TARGET, offset + fault->position, fault->reason.view());
  }
  return SmallString(uppercase_escapes(part).view());
}

// Steps 2 to 8 of the reader: everything after the backslash rewrite of
// "file:" texts.
Result<Uri> parse_uri_text(std::string_view text) {
  // Drive paths.
  if (text.size() >= 3 && uri_is_ascii_letter(text[0]) && text[1] == ':') {
    if (text[2] == '/' && (text.size() == 3 || text[3] != '/')) {
      if (text.find_first_of("?#") == std::string_view::npos) return Uri::from_file_path(text);
    } else if (text[2] == '\\') {
      return Uri::from_file_path(text);
    }
  }
  // Other paths.
  const std::size_t colon = text.find(':');
  if (text.starts_with("\\\\") || colon == std::string_view::npos ||
      text.substr(0, colon).find('/') != std::string_view::npos) {
    return Uri::from_file_path(text);
  }

  // Scheme.
  auto scheme = Uri::parse_scheme(text.substr(0, colon));
  if (!scheme.ok()) return relabel_uri_error(scheme.error(), 0, "invalid URI scheme");

  // Fragment, then query.
  const std::size_t after = colon + 1;
  std::size_t end = text.size();
  std::optional<SmallString> fragment;
  if (const std::size_t hash = text.find('#', after); hash != std::string_view::npos) {
    VORTHAL_ASSIGN_OR_RETURN(fragment, read_query_class_part(text.substr(hash + 1), hash + 1));
    end = hash;
  }
  std::optional<SmallString> query;
  if (const std::size_t mark = text.substr(0, end).find('?', after);
      mark != std::string_view::npos) {
    VORTHAL_ASSIGN_OR_RETURN(query,
                             read_query_class_part(text.substr(mark + 1, end - mark - 1), mark + 1));
    end = mark;
  }

  // Hierarchical part.
  const std::string_view hier = text.substr(after, end - after);
  SmallString authority;
  std::string_view path = hier;
  std::uint64_t path_offset = after;
  const bool has_authority = hier.starts_with("//");
  if (has_authority) {
    const std::uint64_t authority_offset = after + 2;
    const std::size_t slash = hier.find('/', 2);
    const std::string_view authority_text =
        hier.substr(2, slash == std::string_view::npos ? std::string_view::npos : slash - 2);
    VORTHAL_TRY(check_authority_chars(authority_text, authority_offset));
    auto read = Authority::validated(authority_text);
    if (!read.ok()) return relabel_uri_error(read.error(), authority_offset, "invalid URI authority");
    authority = std::move(read).value();
    path = slash == std::string_view::npos ? std::string_view() : hier.substr(slash);
    path_offset = authority_offset + authority_text.size();
  }
  VORTHAL_TRY(check_path_chars(path, path_offset));
  return Uri::check_components(std::move(scheme).value(), std::move(authority),
                               SmallString(uppercase_escapes(path).view()), has_authority,
                               std::move(query), std::move(fragment));
}

// Whether a byte is a path separator of a local path.
constexpr bool is_local_separator(char c) noexcept { return c == '/' || c == '\\'; }

}  // namespace

Uri::Uri(Scheme scheme, Authority authority, SmallString path, bool has_authority,
         std::optional<SmallString> query, std::optional<SmallString> fragment) noexcept
    : scheme_(std::move(scheme)),
      authority_(std::move(authority)),
      path_(std::move(path)),
      has_authority_(has_authority),
      query_(std::move(query)),
      fragment_(std::move(fragment)) {}

Uri::Uri(const Uri& other)
    : scheme_(other.scheme_),
      authority_(other.authority_),
      path_(other.path_),
      has_authority_(other.has_authority_),
      query_(other.query_),
      fragment_(other.fragment_) {}

Uri::Uri(Uri&& other) noexcept
    : scheme_(std::move(other.scheme_)),
      authority_(std::move(other.authority_)),
      path_(std::move(other.path_)),
      has_authority_(other.has_authority_),
      query_(std::move(other.query_)),
      fragment_(std::move(other.fragment_)) {}

Uri& Uri::operator=(const Uri& other) {
  if (this != &other) *this = Uri(other);
  return *this;
}

Uri& Uri::operator=(Uri&& other) noexcept {
  if (this != &other) {
    scheme_ = std::move(other.scheme_);
    authority_ = std::move(other.authority_);
    path_ = std::move(other.path_);
    has_authority_ = other.has_authority_;
    query_ = std::move(other.query_);
    fragment_ = std::move(other.fragment_);
    text_cache_ = SmallString();
    text_state_.store(TEXT_EMPTY, std::memory_order_relaxed);
  }
  return *this;
}

Result<Uri> Uri::parse(std::string_view text) {
  // Backslashes in file URIs, before the first "?" or "#", read as "/".
  if (text.size() >= 5 && ascii_iequals(text.substr(0, 5), "file:")) {
    const std::string_view rest = text.substr(5);
    const std::size_t n = std::min(rest.find_first_of("?#"), rest.size());
    if (n != 0 && rest.substr(0, n).find('\\') != std::string_view::npos) {
      std::string rewritten(text);
      std::replace(rewritten.begin() + 5, rewritten.begin() + 5 + static_cast<std::ptrdiff_t>(n),
                   '\\', '/');
      return parse_uri_text(rewritten);
    }
  }
  return parse_uri_text(text);
}

Result<Scheme> Uri::parse_scheme(std::string_view text) { return vorthal::parse_scheme(text); }

Result<Uri> Uri::check_components(Scheme scheme, SmallString authority, SmallString path,
                                  bool has_authority, std::optional<SmallString> query,
                                  std::optional<SmallString> fragment) {
  // Drive letters of file URIs.
  if (is_file_scheme(scheme)) {
    const std::string_view a = authority.view();
    const std::string_view p = path.view();
    if (a.size() == 2 && uri_is_ascii_letter(a[0]) && a[1] == ':' && !p.empty() &&
        p.front() == '/') {
      std::string moved = "/";
      moved += uri_ascii_upper(a[0]);
      moved += ':';
      moved += p;
      path = SmallString(moved);
      authority = SmallString();
      has_authority = true;
    } else if (!a.empty()) {
      // A server name: no normalisation.
    } else if (p.size() >= 3 && uri_is_ascii_letter(p[0]) && p[1] == ':' &&
               is_local_separator(p[2])) {
      std::string rooted = "/";
      rooted += uri_ascii_upper(p[0]);
      rooted += p.substr(1);
      path = SmallString(rooted);
      has_authority = true;
    } else if (p.size() >= 4 && p[0] == '/' && is_ascii_lower(p[1]) && p[2] == ':' &&
               is_local_separator(p[3])) {
      std::string upper(p);
      upper[1] = uri_ascii_upper(upper[1]);
      path = SmallString(upper);
      has_authority = true;
    } else if (!p.empty() && p.front() == '/') {
      has_authority = true;
    }
  }
  VORTHAL_TRY(check_uri_relation(has_authority, authority.view(), path.view()));
  VORTHAL_TRY(check_optional_part(query, "uri query"));
  VORTHAL_TRY(check_optional_part(fragment, "uri fragment"));
  return Uri(std::move(scheme), Authority::assume_valid(std::move(authority)), std::move(path),
             has_authority, std::move(query), std::move(fragment));
}

Result<Uri> Uri::from_file_path(std::string_view text) {
  // The whole text is checked before anything is built.
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = decode_utf8_at(text, i);
    if (c.length == 0) return Error::parse(FILE_PATH_TARGET, 0, "file path must be valid UTF-8");
    i += c.length;
  }
  if (text.empty()) return Error::parse(FILE_PATH_TARGET, 0, "file path must not be empty");
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = decode_utf8_at(text, i);
    if ((c.code_point < 0x20 && c.code_point != '\t') ||
        (c.code_point >= 0x7F && c.code_point <= 0x9F)) {
      return Error::parse(FILE_PATH_TARGET, i, "file path must not contain control characters");
    }
    i += c.length;
  }

  const Scheme file(KnownScheme::File);
  const bool unc = text.starts_with("\\\\") ||
                   (text.starts_with("//") && (text.size() == 2 || text[2] != '/'));
  if (unc) {
    std::size_t skipped = 0;
    while (skipped < text.size() && is_local_separator(text[skipped])) ++skipped;
    const std::string_view rest = text.substr(skipped);
    const std::size_t end = std::min(rest.find_first_of("/\\"), rest.size());
    const std::string_view server = rest.substr(0, end);
    if (server.empty()) {
      return Error::parse(FILE_PATH_TARGET, 2, "UNC path must contain a server name");
    }
    VORTHAL_ASSIGN_OR_RETURN(SmallString authority, unc_server_authority(server, skipped));
    const std::string_view share = end < rest.size() ? rest.substr(end + 1) : std::string_view();
    return check_components(file, std::move(authority),
                            SmallString(percent_encode_path(share, true, false)), true,
                            std::nullopt, std::nullopt);
  }
  if (text.size() >= 3 && uri_is_ascii_letter(text[0]) && text[1] == ':' &&
      is_local_separator(text[2])) {
    return check_components(file, SmallString(), SmallString(percent_encode_path(text, true, true)),
                            true, std::nullopt, std::nullopt);
  }
  if (is_local_separator(text.front())) {
    std::size_t skipped = 0;
    while (skipped < text.size() && is_local_separator(text[skipped])) ++skipped;
    return check_components(file, SmallString(),
                            SmallString(percent_encode_path(text.substr(skipped), true, false)),
                            true, std::nullopt, std::nullopt);
  }
  return check_components(file, SmallString(), SmallString(percent_encode_path(text, false, false)),
                          false, std::nullopt, std::nullopt);
}

Result<void> Uri::replace_path(SmallString path) {
  Uri edited(*this);
  edited.path_ = std::move(path);
  VORTHAL_TRY(uri_path_check(edited));
  *this = std::move(edited);
  return {};
}

std::optional<std::string_view> Uri::query() const noexcept {
  if (!query_) return std::nullopt;
  return query_->view();
}

std::optional<std::string_view> Uri::fragment() const noexcept {
  if (!fragment_) return std::nullopt;
  return fragment_->view();
}

void Uri::write_text(std::string& out) const {
  out += scheme_.as_str();
  out += ':';
  if (has_authority_) {
    out += "//";
    out += authority_.text();
  }
  out += path_.view();
  if (query_) {
    out += '?';
    out += query_->view();
  }
  if (fragment_) {
    out += '#';
    out += fragment_->view();
  }
}

std::string Uri::to_string() const {
  std::string out;
  write_text(out);
  return out;
}

std::string_view Uri::cached_text() const {
  std::uint8_t state = text_state_.load(std::memory_order_acquire);
  if (state == TEXT_READY) return text_cache_.view();
  if (state == TEXT_EMPTY &&
      text_state_.compare_exchange_strong(state, TEXT_BUILDING, std::memory_order_acq_rel)) {
    try {
      text_cache_ = SmallString(to_string());
    } catch (...) {
      text_state_.store(TEXT_EMPTY, std::memory_order_release);
      text_state_.notify_all();
      throw;
    }
    text_state_.store(TEXT_READY, std::memory_order_release);
    text_state_.notify_all();
    return text_cache_.view();
  }
  // Another thread builds the text: wait until it is ready (or, should that
  // thread have failed, build it here).
  while (true) {
    state = text_state_.load(std::memory_order_acquire);
    if (state == TEXT_READY) return text_cache_.view();
    if (state == TEXT_EMPTY) return cached_text();
    text_state_.wait(state, std::memory_order_acquire);
  }
}

std::strong_ordering Uri::cmp(const Uri& a, const Uri& b) noexcept {
  auto optional_cmp = [](const std::optional<SmallString>& x,
                         const std::optional<SmallString>& y) -> std::strong_ordering {
    if (!x || !y) return x.has_value() <=> y.has_value();
    return *x <=> *y;
  };
  if (auto c = Scheme::cmp(a.scheme_, b.scheme_); c != 0) return c;
  if (auto c = a.authority_.small_text() <=> b.authority_.small_text(); c != 0) return c;
  if (auto c = a.path_ <=> b.path_; c != 0) return c;
  if (auto c = a.has_authority_ <=> b.has_authority_; c != 0) return c;
  if (auto c = optional_cmp(a.query_, b.query_); c != 0) return c;
  return optional_cmp(a.fragment_, b.fragment_);
}

bool operator==(const Uri& a, const Uri& b) noexcept {
  return a.scheme_ == b.scheme_ && a.authority_ == b.authority_ && a.path_ == b.path_ &&
         a.has_authority_ == b.has_authority_ && a.query_ == b.query_ &&
         a.fragment_ == b.fragment_;
}

Result<void> uri_path_check(const Uri& uri) {
  VORTHAL_TRY(check_uri_relation(uri.has_authority_, uri.authority_.text(), uri.path_.view()));
  for (const auto& [part, target] : {std::pair{&uri.query_, StaticText("uri query")},
                                     std::pair{&uri.fragment_, StaticText("uri fragment")}}) {
    if (!*part) continue;
    if (const auto fault = find_bad_query_byte((*part)->view())) {
      return Error::parse(target, fault->position, fault->reason.view());
    }
  }
  return {};
}

// The URI document.

namespace {

// The keys of the URI document, in the order they are written (and in which
// the array form holds the values).
enum UriDocumentKey : std::size_t {
  URI_KEY_SCHEME,
  URI_KEY_AUTHORITY,
  URI_KEY_PATH,
  URI_KEY_HAS_AUTHORITY,
  URI_KEY_QUERY,
  URI_KEY_FRAGMENT,
  URI_KEY_COUNT,
};

constexpr std::array<std::string_view, URI_KEY_COUNT> URI_DOCUMENT_KEYS = {
    "scheme", "authority", "path", "has_authority", "query", "fragment"};

// The values of a URI document while it is read.
class UriDocumentValues {
 public:
  // Takes the value of one key; a failure is the reading error's text.
  std::optional<std::string> take(std::size_t key, const JsonNode& value) {
    seen_ |= 1u << key;
    const bool nullable = key == URI_KEY_QUERY || key == URI_KEY_FRAGMENT;
    if (nullable && value.is_null()) return std::nullopt;
    const JsonNode::Kind wanted =
        key == URI_KEY_HAS_AUTHORITY ? JsonNode::Kind::Boolean : JsonNode::Kind::String;
    if (value.kind() != wanted) {
      std::string text = "invalid type for `";
      text += URI_DOCUMENT_KEYS[key];
      text += "`: expected ";
      text += wanted == JsonNode::Kind::Boolean ? "a boolean" : "a string";
      if (nullable) text += " or null";
      text += ", got ";
      text += json_kind_name(value.kind());
      return text;
    }
    switch (key) {
      case URI_KEY_SCHEME: {
        auto scheme = parse_scheme(value.text());
        if (!scheme.ok()) return scheme.error().message();
        scheme_ = std::move(scheme).value();
        break;
      }
      case URI_KEY_AUTHORITY:
        authority_ = value.text();
        break;
      case URI_KEY_PATH: {
        auto path = uri_component_check(value.text());
        if (!path.ok()) return path.error().message();
        path_ = SmallString(*path);
        break;
      }
      case URI_KEY_HAS_AUTHORITY:
        has_authority_ = value.text() == "true";
        break;
      case URI_KEY_QUERY:
        query_ = SmallString(value.text());
        break;
      case URI_KEY_FRAGMENT:
        fragment_ = SmallString(value.text());
        break;
      default:
        break;
    }
    return std::nullopt;
  }

  bool seen(std::size_t key) const { return (seen_ & (1u << key)) != 0; }

  // Checks the authority and builds the value.
  Result<Uri, std::string> finish() && {
    for (std::size_t key = URI_KEY_SCHEME; key <= URI_KEY_HAS_AUTHORITY; ++key) {
      if (!seen(key)) return "missing field `" + std::string(URI_DOCUMENT_KEYS[key]) + "`";
    }
    SmallString authority;
    auto checked = Authority::validated(authority_);
    if (checked.ok()) {
      authority = std::move(checked).value();
    } else {
      // A drive letter written where the authority stands: check_components
      // moves it into the path.
      const std::string_view p = path_.view();
      const bool drive = is_file_scheme(*scheme_) && authority_.size() == 2 &&
                         uri_is_ascii_letter(authority_[0]) && authority_[1] == ':' &&
                         !p.empty() && p.front() == '/';
      if (!drive) return checked.error().message();
      authority = SmallString(authority_);
    }
    auto uri = Uri::check_components(std::move(*scheme_), std::move(authority), std::move(path_),
                                     has_authority_, std::move(query_), std::move(fragment_));
    if (!uri.ok()) return uri.error().message();
    return std::move(uri).value();
  }

 private:
  unsigned seen_ = 0;
  std::optional<Scheme> scheme_;
  std::string authority_;
  SmallString path_;
  bool has_authority_ = false;
  std::optional<SmallString> query_;
  std::optional<SmallString> fragment_;
};

// The error at a byte offset, with its line and column.
JsonError uri_json_error_at(std::string text, std::string_view document, std::size_t position) {
  const JsonLineColumn at = json_line_column(document, position);
  return JsonError(std::move(text), at.line, at.column);
}

}  // namespace

void Uri::write_json(std::string& out) const {
  auto write_optional = [&out](const std::optional<SmallString>& part) {
    if (part) {
      write_json_string(out, part->view());
    } else {
      out += "null";
    }
  };
  out += "{\"scheme\":";
  write_json_string(out, scheme_.as_str());
  out += ",\"authority\":";
  write_json_string(out, authority_.text());
  out += ",\"path\":";
  write_json_string(out, path_.view());
  out += ",\"has_authority\":";
  out += has_authority_ ? "true" : "false";
  out += ",\"query\":";
  write_optional(query_);
  out += ",\"fragment\":";
  write_optional(fragment_);
  out += '}';
}

std::string Uri::into_json() const {
  std::string out;
  out.reserve(128);
  write_json(out);
  return out;
}

Result<Uri, std::string> Uri::read_json(const JsonNode& document) {
  UriDocumentValues values;
  if (document.kind() == JsonNode::Kind::Object) {
    for (const auto& [key, value] : document.members()) {
      const auto* found = std::find(URI_DOCUMENT_KEYS.begin(), URI_DOCUMENT_KEYS.end(), key);
      if (found == URI_DOCUMENT_KEYS.end()) {
        return "unknown field " + quoted(key) +
               ", expected one of `scheme`, `authority`, `path`, `has_authority`, `query`, "
               "`fragment`";
      }
      const auto index = static_cast<std::size_t>(found - URI_DOCUMENT_KEYS.begin());
      if (values.seen(index)) return "duplicate field `" + std::string(key) + "`";
      if (auto failed = values.take(index, value)) return std::move(*failed);
    }
  } else if (document.kind() == JsonNode::Kind::Array) {
    const auto& items = document.items();
    if (items.size() != URI_KEY_COUNT) {
      return "invalid length " + std::to_string(items.size()) +
             ", expected an array of the 6 URI document values";
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (auto failed = values.take(i, items[i])) return std::move(*failed);
    }
  } else {
    return "invalid type: expected a URI document object or array, got " +
           std::string(json_kind_name(document.kind()));
  }
  return std::move(values).finish();
}

Result<Uri> Uri::from_json(std::string_view text) {
  auto tree = read_json_tree(text);
  if (!tree.ok()) {
    return Error::json(uri_json_error_at(tree.error().reason, text, tree.error().position));
  }
  auto uri = read_json(*tree);
  if (!uri.ok()) return Error::json(JsonError(std::move(uri).error(), 0, 0));
  return std::move(uri).value();
}

}  // namespace vorthal
