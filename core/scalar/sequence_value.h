// core/scalar/sequence_value.h: sequence values built from a few values, a
// list of uuids, two runs or a tree of named nodes, without a column.
//
// Every answer is a "serie" whose Serie is a run: one shared, immutable list
// of scalars. A sequence without values shares the process's one empty run
// (Serie::empty_run), so empty sequences allocate nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/result.h"
#include "core/scalar/scalar.h"

namespace vorthal {

// sequence_from_array
//
// A "serie" of the values, in order, in one new shared run.
Scalar sequence_from_array(std::array<Scalar, 2> values);
Scalar sequence_from_array(std::array<Scalar, 4> values);

// sequence_of_uuids
//
// A "serie" of one "uuid" per value, in order; the empty run for none.
Scalar sequence_of_uuids(std::span<const UInt128> uuids);

// sequence_concat
//
// A "serie" of the first run's values followed by the second's, each shared
// with its source (an absent run is an empty span); the empty run when both
// are empty. The inputs are left unchanged.
Scalar sequence_concat(std::span<const Scalar> first, std::span<const Scalar> second);

struct NamedNode;

// NamedNodeList
//
// The child nodes of a node: a list of nodes whose teardown walks the subtree
// without recursion, so that a tree of any depth is freed on a small stack.
class NamedNodeList : public std::vector<NamedNode> {
 public:
  using std::vector<NamedNode>::vector;
  NamedNodeList() = default;
  NamedNodeList(const NamedNodeList&) = default;
  NamedNodeList(NamedNodeList&&) noexcept = default;
  NamedNodeList& operator=(const NamedNodeList&) = default;
  NamedNodeList& operator=(NamedNodeList&&) noexcept = default;
  ~NamedNodeList();
};

// NamedNode
//
// A node of a tree of named parts: a number, a name, an optional text and
// the child nodes.
struct NamedNode {
  std::uint32_t number = 0;
  SmallString name;
  std::optional<SmallString> text;
  NamedNodeList children;
};

// sequence_from_nodes
//
// A "serie" with one four-value "serie" per node, in order: the number as an
// "i32" of the same 32 bits, the name as a "string", the text as a "string"
// or null when absent, and this same sequence of the node's children (the
// empty run for a leaf). No nodes give the empty run. The tree is walked
// depth first without recursion, so its depth is bounded by memory only.
Scalar sequence_from_nodes(std::span<const NamedNode> nodes);

// sequence_from_decoded
//
// A "serie" of count values, value j being decode(j) (a Result<Scalar>), in
// order; the first failure is the answer and nothing is kept. The empty run
// for a count of 0. The array readers (such as the elements of a variant
// array) build their sequences through it.
template <class Decode>
Result<Scalar> sequence_from_decoded(std::size_t count, Decode&& decode) {
  if (count == 0) return Scalar::sequence(ScalarTag::Serie, Serie());
  std::vector<Scalar> values;
  values.reserve(count);
  for (std::size_t j = 0; j < count; ++j) {
    VORTHAL_ASSIGN_OR_RETURN(Scalar value, decode(j));
    values.push_back(std::move(value));
  }
  return Scalar::sequence(ScalarTag::Serie, Serie::run(std::move(values)));
}

}  // namespace vorthal
