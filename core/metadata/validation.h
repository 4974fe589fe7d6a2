// core/metadata/validation.h: readers of structured metadata values: field-path
// lists stored as JSON arrays.
//
// "DIGEST:sources", "PARTITION:sources" and "TRANSFORM:sources" hold a JSON
// array of unique non-empty field path strings, such as ["a", "b.c"].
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

}  // namespace vorthal
