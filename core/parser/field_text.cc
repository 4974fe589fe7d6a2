// core/parser/field_text.cc: the text services of field expressions.
#include "core/parser/field_text.h"

#include <cstdint>

#include "core/error.h"
#include "core/json/json_tree.h"
#include "core/quoted.h"
#include "core/string/ascii.h"
#include "core/string/fold.h"
#include "core/string/trim.h"
#include "core/string/utf8.h"

namespace vorthal {
namespace {

bool is_field_text_quote(char c) { return c == '"' || c == '\'' || c == '`'; }

char field_text_closer_of(char opener) {
  switch (opener) {
    case '(': return ')';
    case '<': return '>';
    case '[': return ']';
    case '{': return '}';
    default: return '\0';
  }
}

// The byte length of the white-space character at `at`, or 0 (also where the
// bytes are no well-formed UTF-8, overlong spellings included).
std::size_t field_text_space_at(std::string_view text, std::size_t at) {
  const Utf8Char c = decode_utf8_at(text, at);
  return c.length != 0 && is_unicode_white_space(c.code_point) ? c.length : 0;
}

// The byte length of the UTF-8 character that starts with this byte (1 for a
// byte that starts none).
std::size_t field_text_char_length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// Where a quoted stretch that opens at `at` ends: the position after its
// closing quote, or none when the text ends first. A backslash escapes the
// next character.
std::optional<std::size_t> skip_field_text_quoted(std::string_view text, std::size_t at) {
  const char quote = text[at];
  std::size_t i = at + 1;
  while (i < text.size()) {
    if (text[i] == '\\') {
      i += 2;
    } else if (text[i] == quote) {
      return i + 1;
    } else {
      ++i;
    }
  }
  return std::nullopt;
}

Error field_error(std::size_t position, std::string reason) {
  return Error::parse("field", position, std::move(reason));
}

// A piece [begin, end) of `text`, trimmed, positioned from base.
FieldTextPiece field_text_piece(std::string_view text, std::size_t begin, std::size_t end,
                                std::size_t base) {
  const std::string_view raw = text.substr(begin, end - begin);
  const std::string_view trimmed = trim_unicode_white_space(raw);
  return FieldTextPiece{trimmed, base + begin + static_cast<std::size_t>(trimmed.data() - raw.data()),
                        base + begin};
}

// The text of a JSON string literal that spans all of `text`, or nothing
// when the text is not exactly one.
std::optional<std::string> read_whole_json_string(std::string_view text) {
  if (text.size() < 2 || text.front() != '"') return std::nullopt;
  std::string out;
  const auto end = read_json_string_literal(text, 0, out, false);
  if (!end.ok() || *end != text.size()) return std::nullopt;
  return out;
}

}  // namespace

Result<UnwrappedFieldText> FieldText::unwrap(std::string_view text) {
  std::string copy;
  bool copied = false;
  std::string_view current = text;
  std::size_t offset = 0;  // of `current` in the input, while nothing is copied
  for (int layers = 0;; ++layers) {
    const std::string_view trimmed = trim_unicode_white_space(current);
    offset += static_cast<std::size_t>(trimmed.data() - current.data());
    current = trimmed;
    if (current.size() < 2) break;
    const char first = current.front();
    const char closer = field_text_closer_of(first);
    bool bracket = false;
    if (closer != '\0' && closer != '>' && current.back() == closer) {
      const auto matched = matching_closer(current, first, closer, 0);
      bracket = matched.ok() && *matched == current.size() - 1;
    }
    const bool quote = (first == '"' || first == '\'') && current.back() == first;
    if (!bracket && !quote) break;
    if (layers == FIELD_NESTING_LIMIT) {
      std::size_t cut = std::min<std::size_t>(24, current.size());
      while (cut > 0 && cut < current.size() &&
             (static_cast<std::uint8_t>(current[cut]) & 0xC0) == 0x80) {
        --cut;
      }
      return field_error(copied ? 0 : offset, "field nesting exceeds the limit of 64; near " +
                                                  std::string(current.substr(0, cut)));
    }
    if (bracket) {
      current = current.substr(1, current.size() - 2);
      offset += 1;
    } else {
      VORTHAL_ASSIGN_OR_RETURN(std::string unquoted, unquote(current, copied ? 0 : offset));
      copy = std::move(unquoted);
      copied = true;
      current = copy;
      offset = 0;
    }
  }
  if (copied) {
    const auto begin = static_cast<std::size_t>(current.data() - copy.data());
    return UnwrappedFieldText::copy(copy.substr(begin, current.size()));
  }
  return UnwrappedFieldText::slice(text, offset, current.size());
}

Result<std::string> FieldText::unquote(std::string_view text, std::size_t base) {
  const std::string_view t = trim_unicode_white_space(text);
  if (t.size() >= 2) {
    const char d = t.front();
    if (is_field_text_quote(d) && t.back() == d) {
      if (d == '"') {
        if (auto json = read_whole_json_string(t)) return std::move(*json);
      }
      const std::string_view content = t.substr(1, t.size() - 2);
      std::string out;
      out.reserve(content.size());
      for (std::size_t i = 0; i < content.size();) {
        const char c = content[i];
        if (c == d) {
          if (i + 1 < content.size() && content[i + 1] == d) {
            out += d;
            i += 2;
            continue;
          }
          return field_error(base, "unescaped quote in string");
        }
        if (c != '\\') {
          out += c;
          ++i;
          continue;
        }
        if (i + 1 >= content.size()) return field_error(base, "unterminated escape");
        const char e = content[i + 1];
        switch (e) {
          case '\\': out += '\\'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case '"': out += '"'; break;
          case '\'': out += '\''; break;
          default: {
            const std::size_t length = std::min(
                field_text_char_length(static_cast<std::uint8_t>(e)), content.size() - (i + 1));
            return field_error(base, "unsupported escape `\\" +
                                         std::string(content.substr(i + 1, length)) + "`");
          }
        }
        i += 2;
      }
      return out;
    }
    if (d == '[' && t.back() == ']') {
      const std::string_view content = t.substr(1, t.size() - 2);
      std::string out;
      out.reserve(content.size());
      for (std::size_t i = 0; i < content.size(); ++i) {
        out += content[i];
        if (content[i] == ']' && i + 1 < content.size() && content[i + 1] == ']') ++i;
      }
      return out;
    }
  }
  if (t.find_first_of("\"'`") != std::string_view::npos) {
    return field_error(base, "unmatched quote in string");
  }
  return std::string(t);
}

Result<std::size_t> FieldText::matching_closer(std::string_view text, char opener, char closer,
                                               std::size_t base) {
  std::size_t depth = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (is_field_text_quote(c)) {
      const auto after = skip_field_text_quoted(text, i);
      if (!after) break;
      i = *after;
      continue;
    }
    if (c == opener) {
      ++depth;
    } else if (c == closer) {
      if (depth == 0) {
        return field_error(base + i, std::string("unexpected closing `") + closer + "`");
      }
      if (--depth == 0) return i;
    }
    ++i;
  }
  return field_error(base + text.size(), std::string("missing closing `") + closer + "`");
}

Result<FieldTextPiece> FieldText::delimited(std::string_view text, char opener, char closer,
                                            std::size_t base) {
  const std::string_view t = trim_unicode_white_space(text);
  const std::size_t t_base = base + static_cast<std::size_t>(t.data() - text.data());
  if (t.empty() || t.front() != opener) {
    return field_error(t_base, std::string("expected opening `") + opener + "`");
  }
  VORTHAL_ASSIGN_OR_RETURN(const std::size_t close, matching_closer(t, opener, closer, t_base));
  const std::string_view after = t.substr(close + 1);
  const std::string_view trailing = trim_unicode_white_space(after);
  if (!trailing.empty()) {
    return field_error(t_base + close + 1 + static_cast<std::size_t>(trailing.data() - after.data()),
                       "unexpected trailing input");
  }
  return FieldTextPiece{t.substr(1, close - 1), t_base + 1, t_base + 1};
}

Result<std::vector<FieldTextPiece>> FieldText::split_top_level(std::string_view text,
                                                               char separator,
                                                               std::size_t base) {
  struct Open {
    char opener;
    std::size_t at;
  };
  std::vector<Open> open;
  std::vector<FieldTextPiece> pieces;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (is_field_text_quote(c)) {
      const auto after = skip_field_text_quoted(text, i);
      if (!after) return field_error(base + i, "unterminated quoted string");
      i = *after;
      continue;
    }
    if (c == '(' || c == '<' || c == '[' || c == '{') {
      open.push_back(Open{c, i});
    } else if (c == ')' || c == '>' || c == ']' || c == '}') {
      if (open.empty()) return field_error(base + i, "unexpected closing delimiter");
      if (field_text_closer_of(open.back().opener) != c) {
        return field_error(base + i, "mismatched closing delimiter");
      }
      open.pop_back();
    } else if (c == separator && open.empty()) {
      pieces.push_back(field_text_piece(text, start, i, base));
      start = i + 1;
    }
    ++i;
  }
  if (!open.empty()) {
    return field_error(base + open.back().at,
                       std::string("unclosed `") + open.back().opener + "` delimiter");
  }
  pieces.push_back(field_text_piece(text, start, text.size(), base));
  return pieces;
}

Result<FieldTextKeyValue> FieldText::key_value(std::string_view text, char separator,
                                               std::size_t base) {
  VORTHAL_ASSIGN_OR_RETURN(const auto pieces, split_top_level(text, separator, base));
  if (pieces.size() == 2) {
    if (pieces[0].text.empty() || pieces[1].text.empty()) {
      return field_error(base, "key and value must not be empty");
    }
    return FieldTextKeyValue{pieces[0], pieces[1]};
  }
  return field_error(base, std::string("expected exactly one top-level `") + separator + "`");
}

Result<std::optional<std::size_t>> FieldText::first_top_level_space(std::string_view text,
                                                                    std::size_t base) {
  std::size_t depth = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (is_field_text_quote(c)) {
      const auto after = skip_field_text_quoted(text, i);
      if (!after) return field_error(base + text.size(), "unclosed delimiter");
      i = *after;
      continue;
    }
    if (c == '(' || c == '<' || c == '[' || c == '{') {
      ++depth;
    } else if ((c == ')' || c == '>' || c == ']' || c == '}') && depth > 0) {
      --depth;
    } else if (depth == 0 && field_text_space_at(text, i) > 0) {
      return std::optional<std::size_t>(i);
    }
    ++i;
  }
  if (depth > 0) return field_error(base + text.size(), "unclosed delimiter");
  return std::optional<std::size_t>();
}

std::optional<std::string_view> FieldText::strip_suffix_words(
    std::string_view text, std::initializer_list<std::string_view> words) {
  std::string_view current = trim_unicode_white_space(text);
  for (auto word = std::rbegin(words); word != std::rend(words); ++word) {
    if (current.size() < word->size()) return std::nullopt;
    const std::string_view tail = current.substr(current.size() - word->size());
    if (!ascii_iequals(tail, *word)) return std::nullopt;
    const std::string_view before = current.substr(0, current.size() - word->size());
    const std::string_view kept = trim_unicode_white_space(before);
    // A whole word: white space before it, or the start of the text.
    if (!before.empty() && kept.data() + kept.size() == before.data() + before.size()) {
      return std::nullopt;
    }
    current = kept.empty() ? before.substr(0, 0) : kept;
  }
  return current;
}

Result<bool> FieldText::parse_bool(std::string_view text, std::size_t base) {
  const std::string_view t = trim_unicode_white_space(text);
  if (ascii_iequals(t, "true")) return true;
  if (ascii_iequals(t, "false")) return false;
  return field_error(base, "expected `true` or `false`");
}

Result<DataType> FieldText::parse_datatype(std::string_view text, std::size_t base) {
  auto read = DataType::from_str(text);
  if (read.ok()) return read;
  const Error& error = read.error();
  if (const auto* parse = error.fields_if<ErrorKind::Parse>(); parse && parse->target == "datatype") {
    return field_error(base + parse->position, parse->reason);
  }
  if (error.kind() == ErrorKind::UnknownDataType || error.kind() == ErrorKind::InvalidDataType) {
    return field_error(base, error.message());
  }
  return std::move(read).error();
}

Result<FieldMetadata> FieldText::parse_metadata(std::string_view text, std::size_t base) {
  const std::string_view t = trim_unicode_white_space(text);
  if (t.size() < 2 || t.front() != '{' || t.back() != '}') {
    return field_error(base, "metadata must be an object enclosed by `{` and `}`");
  }
  const std::string_view inner = t.substr(1, t.size() - 2);
  if (trim_unicode_white_space(inner).empty()) return FieldMetadata();
  // Every error of the object is reported at the object's offset.
  const auto at_base = [&](Error error) {
    const auto* parse = error.fields_if<ErrorKind::Parse>();
    return parse == nullptr ? std::move(error) : field_error(base, parse->reason);
  };
  auto entries = split_top_level(inner, ',', base);
  if (!entries.ok()) return at_base(std::move(entries).error());
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(entries->size());
  for (const FieldTextPiece& entry : *entries) {
    auto pair = key_value(entry.text, ':', base);
    if (!pair.ok()) return at_base(std::move(pair).error());
    auto key = unquote(pair->key.text, base);
    if (!key.ok()) return key.error();
    auto value = unquote(pair->value.text, base);
    if (!value.ok()) return value.error();
    pairs.emplace_back(std::move(key).value(), std::move(value).value());
  }
  auto metadata = FieldMetadata::from_text_pairs(std::move(pairs));
  if (metadata.ok()) return metadata;
  const Error& error = metadata.error();
  switch (error.kind()) {
    case ErrorKind::EmptyMetadataKey:
      return field_error(base, "metadata key must not be empty");
    case ErrorKind::DuplicateMetadataKey:
      return field_error(base, "duplicate metadata key " +
                                   quoted(error.fields<ErrorKind::DuplicateMetadataKey>().key));
    case ErrorKind::InvalidMetadataValue: {
      const auto& f = error.fields<ErrorKind::InvalidMetadataValue>();
      return field_error(base, "invalid metadata value for " + quoted(f.key) + ": " + f.reason);
    }
    default:
      return std::move(metadata).error();
  }
}

Result<Field> FieldText::arrow_field_object(std::string_view inner, std::size_t base) {
  std::optional<std::string> name;
  std::optional<DataType> datatype;
  std::optional<bool> nullable;
  std::optional<FieldMetadata> metadata;
  std::optional<std::int64_t> dictionary_id;
  std::optional<bool> dictionary_ordered;
  if (!trim_unicode_white_space(inner).empty()) {
    VORTHAL_ASSIGN_OR_RETURN(const auto members, split_top_level(inner, ',', base));
    for (const FieldTextPiece& member : members) {
      VORTHAL_ASSIGN_OR_RETURN(const FieldTextKeyValue pair,
                               key_value(member.text, ':', member.offset));
      VORTHAL_ASSIGN_OR_RETURN(const std::string key_text,
                               unquote(pair.key.text, pair.key.offset));
      const std::string key = fold_logical_name(key_text);
      const FieldTextPiece& value = pair.value;
      if (key == "name") {
        if (name) return field_error(member.offset, "duplicate field name");
        VORTHAL_ASSIGN_OR_RETURN(name, unquote(value.text, value.offset));
      } else if (key == "type" || key == "dtype" || key == "datatype") {
        if (datatype) return field_error(member.offset, "duplicate field datatype");
        VORTHAL_ASSIGN_OR_RETURN(datatype, parse_datatype(value.text, value.offset));
      } else if (key == "nullable" || key == "isnullable") {
        if (nullable) return field_error(member.offset, "duplicate nullability");
        VORTHAL_ASSIGN_OR_RETURN(nullable, parse_bool(value.text, value.offset));
      } else if (key == "metadata") {
        if (metadata) return field_error(member.offset, "duplicate field metadata");
        VORTHAL_ASSIGN_OR_RETURN(metadata, parse_metadata(value.text, value.offset));
      } else if (key == "dictid" || key == "dictionaryid") {
        if (dictionary_id) return field_error(member.offset, "duplicate dictionary id");
        dictionary_id = parse_decimal_i64(trim_unicode_white_space(value.text));
        if (!dictionary_id) return field_error(value.offset, "expected a signed 64-bit integer");
      } else if (key == "dictisordered" || key == "dictionaryisordered") {
        if (dictionary_ordered) {
          return field_error(member.offset, "duplicate dictionary ordering flag");
        }
        VORTHAL_ASSIGN_OR_RETURN(dictionary_ordered, parse_bool(value.text, value.offset));
      } else {
        return field_error(member.offset, "unknown Arrow field member " + quoted(key_text));
      }
    }
  }
  if (!name) return field_error(base, "Arrow field is missing name");
  if (!datatype) return field_error(base, "Arrow field is missing dtype");
  return FieldText::checked_field(std::move(*name), std::move(*datatype),
                                  nullable.value_or(false),
                                  std::move(metadata).value_or(FieldMetadata()),
                                  dictionary_id.value_or(0), dictionary_ordered.value_or(false));
}

Result<Field> FieldText::checked_field(std::string name, DataType datatype, bool nullable,
                                       FieldMetadata metadata, std::int64_t dictionary_id,
                                       bool dictionary_ordered) {
  Field field =
      Field::from_parts(std::move(name), std::move(datatype), nullable, std::move(metadata));
  if (dictionary_id != 0 || dictionary_ordered) {
    VORTHAL_TRY(field.set_dictionary_options(dictionary_id, dictionary_ordered));
  }
  VORTHAL_TRY(field.validate());
  return field;
}

}  // namespace vorthal
