// core/scalar/mapping.h: building mapping values with their duplicate-key
// check, and the persistent edit of one key.
//
// A mapping value ("map") holds one shared, immutable list of (key, value)
// entries in the order they were given; no two keys compare equal under
// Scalar::cmp. Every producer of a mapping goes through
// Scalar::mapping_from_entries (declared with Scalar) or mapping_from_pairs,
// which check that invariant; every empty mapping shares one list.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "core/error.h"
#include "core/result.h"
#include "core/scalar/scalar.h"

namespace vorthal {

// Up to this many entries the duplicate check compares each key with every
// earlier key; above it, it goes through a hash set.
inline constexpr std::size_t MAPPING_PAIRWISE_CHECK_LIMIT = 16;

// empty_mapping_entries
//
// The one empty entry list of the process, created on first use and never
// freed; every empty "map" and "sorted_map" shares it.
const std::shared_ptr<const MappingEntries>& empty_mapping_entries();

// mapping_from_pairs
//
// Scalar::mapping_from_entries for a fixed number of pairs (2, 3 or 4), for
// callers that build small mappings of a known size: a "map" holding them in
// order, or the Codec error "mapping contains a duplicate key" at the index of
// the first repeated key.
Result<Scalar> mapping_from_pairs(std::array<MappingEntry, 2> pairs);
Result<Scalar> mapping_from_pairs(std::array<MappingEntry, 3> pairs);
Result<Scalar> mapping_from_pairs(std::array<MappingEntry, 4> pairs);

// set_key
//
// A new "map" in which the text key (as a "string" scalar) maps to value: an
// entry whose key compares equal to it keeps its position and takes the new
// key and value; without one, the pair is appended last. The argument may be
// a "map" or a "sorted_map" (the answer is a "map" either way) and is left
// unchanged; the other entries are shared. Any other kind is InvalidRecord at
// "$": "expected a mapping to set a key on, got " and its kind name. The key
// is UTF-8 text.
Result<Scalar> set_key(const Scalar& mapping, std::string_view key, Scalar value);

}  // namespace vorthal
