// core/cast/path_node.h: PathNode, the chain of segments that names the
// field a cast plan is working on, and its text from "$".
//
// The planner builds the chain on its stack while it recurses: each node
// points at its parent, which outlives it. Messages and plan nodes keep the
// rendered text, never the chain.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace vorthal {

class PathNode {
 public:
  // The root, which writes nothing: its text is "$".
  static PathNode root() { return PathNode(nullptr, Segment::Root, {}, 0); }

  // The children of this node; each views `this` (and a member name), which
  // must outlive it.
  PathNode member(std::string_view name) const { return {this, Segment::Member, name, 0}; }
  // A node never views a temporary string's name.
  template <class Text>
    requires std::is_same_v<Text, std::string>
  PathNode member(Text&& name) const = delete;
  PathNode position(std::uint64_t index) const { return {this, Segment::Position, {}, index}; }
  PathNode items() const { return {this, Segment::Items, {}, 0}; }
  PathNode entries() const { return {this, Segment::Entries, {}, 0}; }
  PathNode union_member(std::int8_t type_id) const {
    return {this, Segment::UnionMember, {}, static_cast<std::uint64_t>(type_id)};
  }
  PathNode dictionary_value() const { return {this, Segment::DictionaryValue, {}, 0}; }
  PathNode run_ends() const { return {this, Segment::RunEnds, {}, 0}; }
  PathNode run_end_values() const { return {this, Segment::RunEndValues, {}, 0}; }

  // write_segment
  //
  // This node's own segment: a member name as value_path_text writes it
  // (".name", or ["name"] quoted and shortened to 32 bytes); a position
  // "[3]"; list items "[]"; map entries ".entries"; a union member
  // "<union:2>"; ".dictionary_value"; ".run_ends"; ".run_end_values"; the
  // root nothing.
  void write_segment(std::string& out) const;

  // render
  //
  // "$" followed by the segments of the chain, root first.
  void render(std::string& out) const;
  std::string render() const;

 private:
  enum class Segment : std::uint8_t {
    Root,
    Member,
    Position,
    Items,
    Entries,
    UnionMember,
    DictionaryValue,
    RunEnds,
    RunEndValues,
  };

  PathNode(const PathNode* parent, Segment segment, std::string_view name, std::uint64_t number)
      : parent_(parent), name_(name), number_(number), segment_(segment) {}

  const PathNode* parent_;
  std::string_view name_;
  std::uint64_t number_;
  Segment segment_;
};

}  // namespace vorthal
