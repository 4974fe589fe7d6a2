#include "core/cast/path_node.h"

#include <vector>

#include "core/value/value_path.h"

namespace vorthal {

void PathNode::write_segment(std::string& out) const {
  switch (segment_) {
    case Segment::Root: return;
    case Segment::Member: value_path_text(out, name_); return;
    case Segment::Position:
      out += '[';
      out += std::to_string(number_);
      out += ']';
      return;
    case Segment::Items: out += "[]"; return;
    case Segment::Entries: out += ".entries"; return;
    case Segment::UnionMember:
      out += "<union:";
      out += std::to_string(static_cast<std::int8_t>(number_));
      out += '>';
      return;
    case Segment::DictionaryValue: out += ".dictionary_value"; return;
    case Segment::RunEnds: out += ".run_ends"; return;
    case Segment::RunEndValues: out += ".run_end_values"; return;
  }
}

void PathNode::render(std::string& out) const {
  std::vector<const PathNode*> chain;
  for (const PathNode* node = this; node != nullptr; node = node->parent_) chain.push_back(node);
  out += '$';
  for (auto node = chain.rbegin(); node != chain.rend(); ++node) (*node)->write_segment(out);
}

std::string PathNode::render() const {
  std::string out;
  render(out);
  return out;
}

}  // namespace vorthal
