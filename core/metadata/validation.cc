#include "core/metadata/validation.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "core/error.h"
#include "core/json/json_tree.h"
#include "core/quoted.h"
#include "core/string/escape.h"
#include "core/string/expected_got.h"
#include "core/string/utf8.h"

namespace vorthal {

namespace {

constexpr std::string_view FIELD_PATH_LIST_WHAT =
    "a JSON array of unique non-empty field path strings";
constexpr std::size_t FIELD_PATH_DOCUMENT_BYTE_LIMIT = 67108864;
constexpr std::size_t FIELD_PATH_DOCUMENT_DEPTH_LIMIT = 128;
constexpr std::uint64_t FIELD_PATH_DOCUMENT_VALUE_LIMIT = 1000000;
constexpr std::size_t FIELD_PATH_PREVIEW_BYTES = 256;
constexpr std::size_t FIELD_PATH_ERROR_TEXT_BYTES = 64;

// The longest prefix of at most `limit` bytes that ends on a UTF-8 character
// boundary.
std::string_view field_path_cut(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The quoted form of a text cut to `limit` bytes, "…" before the closing
// quote when something was cut.
std::string field_path_preview(std::string_view text, std::size_t limit) {
  const std::string_view kept = field_path_cut(text, limit);
  std::string out;
  write_quoted(out, kept);
  if (kept.size() < text.size()) out.insert(out.size() - 1, "…");
  return out;
}

// An error text cut to 64 bytes, "…" after it when something was cut.
std::string field_path_error_text(std::string_view text) {
  const std::string_view kept = field_path_cut(text, FIELD_PATH_ERROR_TEXT_BYTES);
  std::string out(kept);
  if (kept.size() < text.size()) out += "…";
  return out;
}

// The wording of the field-path list reader for a fault of its document.
std::string_view field_path_fault_reason(const JsonFault& fault, std::string_view document) {
  const bool at_end = fault.position >= document.size();
  switch (fault.code) {
    case JsonFault::Code::ValueAtEnd: return "expected a value, got the end of the document";
    case JsonFault::Code::Value: return "expected a value";
    case JsonFault::Code::Trailing: return "trailing characters after the document";
    case JsonFault::Code::Nesting: return "nesting exceeds 128 levels";
    case JsonFault::Code::ValueCount: return "document exceeds 1000000 values";
    case JsonFault::Code::ObjectKey: return "expected a string key";
    case JsonFault::Code::Colon: return "expected `:`";
    case JsonFault::Code::ArraySeparator:
      return at_end ? "expected `,` or `]`, got the end of the document" : "expected `,` or `]`";
    case JsonFault::Code::ObjectSeparator:
      return at_end ? "expected `,` or `}`, got the end of the document" : "expected `,` or `}`";
    case JsonFault::Code::IntegerDigit:
    case JsonFault::Code::FractionDigit:
    case JsonFault::Code::ExponentDigit: return "invalid number";
    case JsonFault::Code::StringEnd:
    case JsonFault::Code::EscapeEnd: return "unterminated string";
    case JsonFault::Code::ControlCharacter: return "control character in string";
    case JsonFault::Code::Utf8: return "invalid UTF-8 in string";
    case JsonFault::Code::HexEscape:
    case JsonFault::Code::LowSurrogateHex: return "invalid unicode escape";
    case JsonFault::Code::LowSurrogateFirst:
    case JsonFault::Code::LowSurrogateMissing:
    case JsonFault::Code::LowSurrogateRange: return "lone surrogate in string";
    case JsonFault::Code::Escape: return "invalid escape";
  }
  return "invalid JSON";
}

// Reads the whole document: nesting, value count and UTF-8 checked.
Result<JsonNode, JsonError> read_field_path_document(std::string_view text) {
  if (text.size() > FIELD_PATH_DOCUMENT_BYTE_LIMIT) {
    return JsonError("document exceeds 67108864 bytes", 0, 0);
  }
  const JsonReadOptions options{.max_depth = FIELD_PATH_DOCUMENT_DEPTH_LIMIT,
                                .max_values = FIELD_PATH_DOCUMENT_VALUE_LIMIT,
                                .check_utf8 = true};
  auto tree = read_json_document(text, options);
  if (tree.ok()) return std::move(tree).value();
  const JsonFault& fault = tree.error();
  const JsonLineColumn at = json_line_column(text, fault.position);
  return JsonError(std::string(field_path_fault_reason(fault, text)), at.line, at.column);
}

Error field_path_list_error(std::string_view key, std::string reason) {
  return Error::invalid_metadata_value(key, std::move(reason));
}

bool field_path_is_well_formed_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = decode_utf8_at(text, i).length;
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// The compact JSON array of the paths.
Result<std::string> write_field_path_list_text(std::string_view key,
                                               std::span<const std::string> paths) {
  std::size_t size = 2;
  for (const std::string& path : paths) {
    if (!field_path_is_well_formed_utf8(path)) {
      return field_path_list_error(
          key, "could not encode canonical field paths: encoded JSON is not valid UTF-8");
    }
    size += path.size() + 3;
  }
  std::string text;
  text.reserve(size);
  text += '[';
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) text += ',';
    write_json_string(text, paths[i]);
  }
  text += ']';
  return text;
}

// The 35 keywords of Python 3.10.
constexpr std::string_view PYTHON_KEYWORD_TEXTS[] = {
    "False", "None", "True", "and", "as", "assert", "async",
    "await", "break", "class", "continue", "def", "del", "elif",
    "else", "except", "finally", "for", "from", "global", "if",
    "import", "in", "is", "lambda", "nonlocal", "not", "or",
    "pass", "raise", "return", "try", "while", "with", "yield",
};

bool is_python_keyword(std::string_view text) {
  for (const std::string_view keyword : PYTHON_KEYWORD_TEXTS) {
    if (keyword == text) return true;
  }
  return false;
}

// Whether every '.'-separated segment of a non-empty value is an identifier,
// or "<locals>" when allowed.
bool is_dotted_python_name(std::string_view value, bool allow_locals) {
  if (value.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = value.find('.', start);
    const std::string_view segment =
        value.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!(allow_locals && segment == "<locals>") && !is_python_identifier(segment)) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

Result<void> check_dotted_python_name(std::string_view key, std::string_view what,
                                      std::string_view value, bool allow_locals) {
  if (is_dotted_python_name(value, allow_locals)) return {};
  return Error::invalid_metadata_value(
      key, expected_got(what, field_path_preview(value, FIELD_PATH_PREVIEW_BYTES)));
}

}  // namespace

Result<std::vector<std::string>> validate_metadata_field_paths(std::string_view key,
                                                               std::string_view value) {
  auto document = read_field_path_document(value);
  if (!document.ok()) {
    std::string reason = "expected ";
    reason += FIELD_PATH_LIST_WHAT;
    reason += ", got invalid JSON: ";
    reason += field_path_error_text(document.error().message());
    return field_path_list_error(key, std::move(reason));
  }
  if (document->kind() != JsonNode::Kind::Array) {
    std::string reason = "expected ";
    reason += FIELD_PATH_LIST_WHAT;
    reason += ", got ";
    reason += field_path_preview(value, FIELD_PATH_PREVIEW_BYTES);
    return field_path_list_error(key, std::move(reason));
  }
  const std::vector<JsonNode>& items = document->items();
  std::vector<std::string> paths;
  paths.reserve(items.size());
  std::unordered_set<std::string_view> seen;
  seen.reserve(items.size());
  for (std::size_t index = 0; index < items.size(); ++index) {
    const JsonNode& item = items[index];
    if (item.kind() != JsonNode::Kind::String) {
      return field_path_list_error(
          key, "expected a field path string at index " + std::to_string(index) + ", got " +
                   field_path_preview(item.to_compact(), FIELD_PATH_PREVIEW_BYTES));
    }
    if (item.text().empty()) {
      return field_path_list_error(
          key, "expected a non-empty field path string at index " + std::to_string(index));
    }
    if (!seen.insert(item.text()).second) {
      return field_path_list_error(key, "expected each field path once, got " +
                                            quoted(item.text()) + " twice");
    }
    paths.push_back(item.text());
  }
  VORTHAL_TRY(check_star_alone(key, paths));
  return paths;
}

Result<void> check_star_alone(std::string_view key, std::span<const std::string> paths) {
  if (paths.size() < 2) return {};
  for (const std::string& path : paths) {
    if (path == "*") {
      return Error::invalid_metadata_value(key, "expected \"*\" alone, got it beside " +
                                                    std::to_string(paths.size() - 1) +
                                                    " named path(s)");
    }
  }
  return {};
}

Result<std::string> validate_field_paths(std::string_view key, std::vector<std::string> paths) {
  std::unordered_set<std::string_view> seen;
  seen.reserve(paths.size());
  for (std::size_t index = 0; index < paths.size(); ++index) {
    const std::string& path = paths[index];
    if (path.empty()) {
      return field_path_list_error(
          key, "expected a non-empty field path string at index " + std::to_string(index));
    }
    if (!seen.insert(path).second) {
      return field_path_list_error(key,
                                   "expected each field path once, got " + quoted(path) + " twice");
    }
  }
  VORTHAL_TRY(check_star_alone(key, paths));
  return write_field_path_list_text(key, paths);
}

Result<std::string> validate_field_path_list_value(std::string_view key, std::string_view value) {
  // The reader has applied every rule of validate_field_paths already.
  VORTHAL_ASSIGN_OR_RETURN(const std::vector<std::string> paths,
                           validate_metadata_field_paths(key, value));
  return write_field_path_list_text(key, paths);
}

bool is_python_identifier(std::string_view text) {
  if (text.empty() || (text.front() >= '0' && text.front() <= '9')) return false;
  if (is_python_keyword(text)) return false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
      ++i;
      continue;
    }
    const Utf8Char decoded = decode_utf8_at(text, i);
    if (decoded.length == 0 || !is_python_identifier_extended_char(decoded.code_point)) {
      return false;
    }
    i += decoded.length;
  }
  return true;
}

Result<void> validate_python_module(std::string_view value) {
  return check_dotted_python_name("PYTHON:module", "a dotted Python module path", value, false);
}

Result<void> validate_python_qualname(std::string_view value) {
  return check_dotted_python_name("PYTHON:qualname", "a dotted Python qualified name", value,
                                  true);
}

}  // namespace vorthal
