#include "core/scalar/sequence_value.h"

#include <new>
#include <utility>

namespace vorthal {

namespace {

Scalar sequence_of_run_values(std::vector<Scalar> values) {
  return Scalar::sequence(ScalarTag::Serie, Serie::run(std::move(values)));
}

template <std::size_t N>
Scalar sequence_from_fixed_array(std::array<Scalar, N>& values) {
  std::vector<Scalar> run;
  run.reserve(N);
  for (Scalar& value : values) run.push_back(std::move(value));
  return sequence_of_run_values(std::move(run));
}

// The four-value sequence of one node over the sequence of its children.
Scalar named_node_sequence(const NamedNode& node, Scalar children) {
  return sequence_from_array(std::array<Scalar, 4>{
      Scalar::i32(static_cast<std::int32_t>(node.number)),
      Scalar::string(node.name),
      node.text ? Scalar::string(*node.text) : Scalar::null(),
      std::move(children),
  });
}

}  // namespace

Scalar sequence_from_array(std::array<Scalar, 2> values) { return sequence_from_fixed_array(values); }

Scalar sequence_from_array(std::array<Scalar, 4> values) { return sequence_from_fixed_array(values); }

Scalar sequence_of_uuids(std::span<const UInt128> uuids) {
  std::vector<Scalar> run;
  run.reserve(uuids.size());
  for (const UInt128 uuid : uuids) run.push_back(Scalar::uuid(uuid));
  return sequence_of_run_values(std::move(run));
}

Scalar sequence_concat(std::span<const Scalar> first, std::span<const Scalar> second) {
  std::vector<Scalar> run;
  run.reserve(first.size() + second.size());
  run.insert(run.end(), first.begin(), first.end());
  run.insert(run.end(), second.begin(), second.end());
  return sequence_of_run_values(std::move(run));
}

NamedNodeList::~NamedNodeList() {
  // The child lists of the nodes are moved out before the nodes go, so that
  // every list freed here holds only nodes without children.
  std::vector<std::vector<NamedNode>> pending;
  const auto take_children = [&pending](std::vector<NamedNode>& nodes) {
    for (NamedNode& node : nodes) {
      if (node.children.empty()) continue;
      try {
        pending.push_back(std::move(static_cast<std::vector<NamedNode>&>(node.children)));
      } catch (const std::bad_alloc&) {
        return;  // without room the rest is freed by recursion
      }
    }
  };
  take_children(*this);
  while (!pending.empty()) {
    std::vector<NamedNode> nodes = std::move(pending.back());
    pending.pop_back();
    take_children(nodes);
  }
}

Scalar sequence_from_nodes(std::span<const NamedNode> nodes) {
  // One frame per node list being built, innermost last: the list, the next
  // node to build and the sequences of the nodes built so far.
  struct Frame {
    std::span<const NamedNode> nodes;
    std::size_t next = 0;
    std::vector<Scalar> built;
  };
  std::vector<Frame> stack;
  stack.push_back(Frame{nodes, 0, {}});
  stack.back().built.reserve(nodes.size());
  while (true) {
    Frame& top = stack.back();
    if (top.next < top.nodes.size()) {
      const NamedNode& node = top.nodes[top.next];
      if (node.children.empty()) {
        top.built.push_back(named_node_sequence(node, sequence_of_run_values({})));
        ++top.next;
      } else {
        // The node is finished once its children are (below).
        Frame children{node.children, 0, {}};
        children.built.reserve(node.children.size());
        stack.push_back(std::move(children));
      }
      continue;
    }
    Scalar finished = sequence_of_run_values(std::move(top.built));
    stack.pop_back();
    if (stack.empty()) return finished;
    Frame& parent = stack.back();
    parent.built.push_back(named_node_sequence(parent.nodes[parent.next], std::move(finished)));
    ++parent.next;
  }
}

}  // namespace vorthal
