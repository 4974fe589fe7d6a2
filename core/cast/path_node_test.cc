#include "core/cast/path_node.h"

#include <gtest/gtest.h>

#include <string>

namespace vorthal::cast_path_node_test {
namespace {

TEST(PathNodeTest, RendersTheChainRootFirst) {
  const PathNode root = PathNode::root();
  const PathNode orders = root.member("orders");
  const PathNode item = orders.items();
  const PathNode spaced = item.member("order id");
  const std::string forty(40, 'x');
  const PathNode long_name = root.member(forty);
  const PathNode map = root.member("m");
  const PathNode entries = map.entries();
  const PathNode key = entries.member("key");
  const PathNode branch = root.union_member(-3);
  const PathNode values = branch.dictionary_value();
  const PathNode run = root.member("r");
  const PathNode run_ends = run.run_ends();
  const PathNode run_values = run.run_end_values();
  const PathNode third = root.position(3);
  const struct {
    const PathNode* node;
    std::string_view text;
  } cases[] = {
      {&root, "$"},
      {&orders, "$.orders"},
      {&item, "$.orders[]"},
      {&spaced, "$.orders[][\"order id\"]"},
      {&long_name, "$[\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…\"]"},
      {&key, "$.m.entries.key"},
      {&values, "$<union:-3>.dictionary_value"},
      {&run_ends, "$.r.run_ends"},
      {&run_values, "$.r.run_end_values"},
      {&third, "$[3]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.node->render(), c.text);
  std::string segment;
  spaced.write_segment(segment);
  EXPECT_EQ(segment, "[\"order id\"]");
}

}  // namespace
}  // namespace vorthal::cast_path_node_test
