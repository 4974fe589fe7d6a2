// core/metadata/validation.h: readers of structured metadata values: field-path
// lists stored as JSON arrays, and dotted Python names.
//
// "DIGEST:sources", "PARTITION:sources" and "TRANSFORM:sources" hold a JSON
// array of unique non-empty field path strings, such as ["a", "b.c"], stored
// as compact JSON. "PYTHON:module" and "PYTHON:qualname" hold the dotted path
// of a declaring Python class, such as "pkg.models" and "Outer.<locals>.Inner".
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vorthal {

// validate_metadata_field_paths
//
// The paths of a value that is a JSON array of unique non-empty field path
// strings, in array order (the empty array gives none). The value is read as
// one JSON document of at most 64 MiB, 128 levels and 1,000,000 values. Fails
// with InvalidMetadataValue for the key, the first failing rule deciding:
// - "expected a JSON array of unique non-empty field path strings, got
//   invalid JSON: {}" with the reader's message cut to 64 bytes ("…" added);
// - "expected a JSON array of unique non-empty field path strings, got {}"
//   with the value quoted (cut to 256 bytes) when it is no array;
// - "expected a field path string at index {}, got {}" with the item as
//   compact JSON, quoted (cut to 256 bytes);
// - "expected a non-empty field path string at index {}";
// - "expected each field path once, got {} twice", the path quoted;
// - the refusal of check_star_alone.
Result<std::vector<std::string>> validate_metadata_field_paths(std::string_view key,
                                                               std::string_view value);

// check_star_alone
//
// A list of two or more paths must not hold "*": InvalidMetadataValue for the
// key, "expected \"*\" alone, got it beside {} named path(s)" with the number
// of the other entries.
Result<void> check_star_alone(std::string_view key, std::span<const std::string> paths);

// validate_field_paths
//
// The canonical text of a list of field paths: a compact JSON array of the
// paths in the given order ("[]" for none), each written by
// write_json_string. Fails with InvalidMetadataValue for the key, the first
// failing rule deciding: "expected a non-empty field path string at index
// {}", "expected each field path once, got {} twice" (the path quoted), the
// refusal of check_star_alone, and "could not encode canonical field paths:
// encoded JSON is not valid UTF-8" for a path that is not well-formed UTF-8.
Result<std::string> validate_field_paths(std::string_view key, std::vector<std::string> paths);

// validate_field_path_list_value
//
// A stored field-path list value in its canonical text: the paths of
// validate_metadata_field_paths written as validate_field_paths writes them;
// the first refusal of either is answered.
Result<std::string> validate_field_path_list_value(std::string_view key, std::string_view value);

// is_python_identifier
//
// Whether a text is one segment of a dotted Python name: not empty, not
// starting with an ASCII digit, none of the 35 keywords of Python 3.10
// ("False", "None", "True", "and", ... "yield", case-sensitive), and made of
// ASCII letters, ASCII digits, '_' and characters that
// is_python_identifier_extended_char accepts. Other ASCII characters, U+007F
// to U+00A9 and bytes that are not well-formed UTF-8 fail.
bool is_python_identifier(std::string_view text);

// is_python_identifier_extended_char
//
// Whether a code point above U+00A9 may stand in a Python name segment: not
// white space (Unicode White_Space) and alphabetic (Unicode Alphabetic), or
// numeric (general category Nd, Nl or No) from U+00B2 on. False for U+00A9
// and below. The table behind it is generated from the Unicode character
// database (python_identifier_tables.cc).
bool is_python_identifier_extended_char(char32_t code_point);

// validate_python_module
//
// A "PYTHON:module" value must be non-empty and each of its '.'-separated
// segments (empty ones from a leading, doubled or trailing dot included) an
// identifier (is_python_identifier). Else InvalidMetadataValue for
// "PYTHON:module": "expected a dotted Python module path, got {}", the value
// quoted (cut to 256 bytes at a character boundary, "…" before the closing
// quote when cut).
Result<void> validate_python_module(std::string_view value);

// validate_python_qualname
//
// As validate_python_module for "PYTHON:qualname", except that a segment may
// also be exactly "<locals>"; the message reads "expected a dotted Python
// qualified name, got {}".
Result<void> validate_python_qualname(std::string_view value);

}  // namespace vorthal
