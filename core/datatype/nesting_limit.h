// core/datatype/nesting_limit.h: the bound on whole-datatype walks, checked before any
// recursive work starts.
//
// Every operation that recurses over a whole datatype (default values, field
// operations, Arrow projection, the engine compatibility checks) first runs
// check_nesting_limit with the subject word that names it in the error. The
// check itself walks with an explicit heap stack, so hostile schemas never
// deepen the call stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/error.h"
#include "core/result.h"

namespace vorthal {

// The deepest allowed datatype sits at depth NESTING_HARD_LIMIT - 1 (the root
// is at depth 0).
inline constexpr std::uint32_t NESTING_HARD_LIMIT = 64;
// The most nodes a walk visits, counting the visited ones and those waiting
// on the stack.
inline constexpr std::uint64_t SCHEMA_NODE_LIMIT = 1000000;

// One datatype waiting on the traversal stack, with its depth.
struct TraversalEntry {
  const DataType* type;
  std::uint32_t depth;
};

// invalid_datatype_at
//
// InvalidDataType for the subject whose message is the path, ": " and the
// message, e.g. "$: schema nesting exceeds the hard limit of 64".
Error invalid_datatype_at(StaticText subject, std::string_view path, std::string_view message);

// reserve_traversal
//
// Makes room on the stack for `count` more entries, `visited` nodes having
// been visited. Fails with "schema exceeds the 1000000 node safety limit" when
// the visited and stacked nodes already pass the limit or the new entries
// would, and with "schema traversal allocation could not be reserved: {}"
// when the stack cannot grow. The stack grows to the larger of twice its
// capacity and its size plus count, at least 4 entries.
Result<void> reserve_traversal(std::vector<TraversalEntry>& stack, std::uint64_t visited,
                               std::size_t count, StaticText subject);

// check_nesting_limit
//
// Walks the datatype depth first: serie items, struct fields, union members,
// dictionary keys then values, map entries, run ends then run-end values.
// Fails, at the path "$", with "schema nesting exceeds the hard limit of 64"
// for a node deeper than 63, or with the node safety limit; the depth test
// comes first.
Result<void> check_nesting_limit(const DataType& type, StaticText subject);

}  // namespace vorthal
