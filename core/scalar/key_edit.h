// core/scalar/key_edit.h: looking a name up in a mapping or record value, and
// removing a key or field from one.
//
// Mappings and records are shared and immutable: a lookup borrows the child
// from the value's storage, and a removal builds a new value, leaving every
// holder of the old one seeing what it saw (core/scalar/mapping.h and
// core/scalar/record_value.h set keys and fields the same way).
#pragma once

#include <string_view>

#include "core/result.h"
#include "core/scalar/scalar.h"

namespace vorthal {

// scalar_get
//
// The child named `name` without copying it: in a record, the field of
// exactly that name (names compared by their bytes); in a map or sorted_map,
// the value of the first entry, in stored order, whose key has a text
// (Scalar::as_str) equal to the name byte for byte, keys without text (numbers,
// sequences, ...) never matching. nullptr when nothing matches and for every
// other kind. The child lives as long as the value's storage.
const Scalar* scalar_get(const Scalar& value, std::string_view name);

// scalar_remove_key
//
// A new "map" (also for a sorted_map) holding, in stored order, every entry
// but those whose key text equals `key` (all of them); keys without text are
// kept. The kept entries go through the duplicate-key check of
// Scalar::mapping_from_entries; none left gives the shared empty entry list.
// Any other kind is InvalidRecord at "$": "expected a mapping to remove a key
// from, got " and its kind name.
Result<Scalar> scalar_remove_key(const Scalar& value, std::string_view key);

// scalar_remove_field
//
// A new "struct" without the field `name`: over new storage when it had the
// field (the shared empty list when it was the only one), over the same
// shared storage when it did not. Any other kind is
// InvalidRecord at "$": "expected a record to remove a field from, got " and
// its kind name.
Result<Scalar> scalar_remove_field(const Scalar& value, std::string_view name);

}  // namespace vorthal
