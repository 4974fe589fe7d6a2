#include "core/scalar/sequence_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/error.h"

namespace vorthal::scalar_sequence_value_test {
namespace {

Scalar text_value(std::string_view text) { return Scalar::string(SmallString(text)); }

const std::vector<Scalar>& values_of(const Scalar& sequence) {
  EXPECT_EQ(sequence.tag(), ScalarTag::Serie);
  EXPECT_TRUE(sequence.serie().is_run());
  return *sequence.serie().shared_run();
}

TEST(SequenceValues, EmptyInputsShareTheEmptyRun) {
  const Scalar cases[] = {
      sequence_of_uuids({}),
      sequence_concat({}, {}),
      sequence_from_nodes({}),
      *sequence_from_decoded(0, [](std::size_t) -> Result<Scalar> { return Scalar(); }),
  };
  for (const Scalar& sequence : cases) {
    EXPECT_TRUE(values_of(sequence).empty());
    EXPECT_EQ(sequence.serie().shared_run().get(), Serie::empty_run().get());
  }
}

TEST(SequenceValues, ArraysUuidsAndConcatenationKeepOrder) {
  const Scalar pair = sequence_from_array(std::array<Scalar, 2>{Scalar::i8(1), text_value("x")});
  EXPECT_EQ(values_of(pair), (std::vector<Scalar>{Scalar::i8(1), text_value("x")}));

  const Scalar four = sequence_from_array(
      std::array<Scalar, 4>{Scalar(), Scalar::i8(2), Scalar::u64(3), Scalar::boolean(true)});
  EXPECT_EQ(values_of(four),
            (std::vector<Scalar>{Scalar(), Scalar::i8(2), Scalar::u64(3), Scalar::boolean(true)}));

  const UInt128 uuids[] = {UInt128{1} << 100 | 7, 0, ~UInt128{0}};
  const Scalar uuid_sequence = sequence_of_uuids(uuids);
  const std::vector<Scalar>& uuid_values = values_of(uuid_sequence);
  ASSERT_EQ(uuid_values.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(uuid_values[i].tag(), ScalarTag::Uuid);
    EXPECT_EQ(uuid_values[i].uuid_value(), uuids[i]);
  }

  const std::vector<Scalar> first{Scalar::i32(1), Scalar::i32(2)};
  const std::vector<Scalar> second{text_value("a"), text_value("b"), text_value("c")};
  const Scalar joined = sequence_concat(first, second);
  EXPECT_EQ(values_of(joined), (std::vector<Scalar>{Scalar::i32(1), Scalar::i32(2), text_value("a"),
                                                    text_value("b"), text_value("c")}));
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(second[0], text_value("a"));
  EXPECT_EQ(values_of(sequence_concat({}, second)), second);
  EXPECT_EQ(values_of(sequence_concat(first, {})), first);
}

TEST(SequenceValues, NodeTreesBecomeNestedFourValueSequences) {
  NamedNode leaf{0xFFFFFFFFu, SmallString("leaf"), std::nullopt, {}};
  NamedNode with_text{2, SmallString("noted"), SmallString("text"), {}};
  NamedNode parent{1, SmallString("parent"), std::nullopt, {leaf, with_text}};
  const NamedNode roots[] = {parent, leaf};

  const Scalar sequence = sequence_from_nodes(roots);
  const std::vector<Scalar>& top = values_of(sequence);
  ASSERT_EQ(top.size(), 2u);

  // A node with no text and no children: [number, name, null, empty serie].
  const std::vector<Scalar>& lone = values_of(top[1]);
  ASSERT_EQ(lone.size(), 4u);
  EXPECT_EQ(lone[0].tag(), ScalarTag::I32);
  EXPECT_EQ(lone[0], Scalar::i32(-1));  // the same 32 bits
  EXPECT_EQ(lone[1], text_value("leaf"));
  EXPECT_TRUE(lone[2].is_null());
  EXPECT_EQ(values_of(lone[3]).size(), 0u);

  const std::vector<Scalar>& first = values_of(top[0]);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0], Scalar::i32(1));
  EXPECT_EQ(first[1], text_value("parent"));
  const std::vector<Scalar>& children = values_of(first[3]);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(values_of(children[0])[1], text_value("leaf"));
  const std::vector<Scalar>& noted = values_of(children[1]);
  EXPECT_EQ(noted[0], Scalar::i32(2));
  EXPECT_EQ(noted[2], text_value("text"));
}

TEST(SequenceValues, DeepNodeTreesNeedNoDeepStack) {
  constexpr std::uint32_t depth = 100000;
  NamedNode root{0, SmallString("n"), std::nullopt, {}};
  NamedNode* node = &root;
  for (std::uint32_t i = 1; i < depth; ++i) {
    node->children.push_back(NamedNode{i, SmallString("n"), std::nullopt, {}});
    node = &node->children.back();
  }
  Scalar sequence = sequence_from_nodes(std::span<const NamedNode>(&root, 1));
  std::uint32_t seen = 0;
  const Scalar* level = &sequence;
  while (!values_of(*level).empty()) {
    const std::vector<Scalar>& quad = values_of(values_of(*level)[0]);
    EXPECT_EQ(quad[0], Scalar::i32(static_cast<std::int32_t>(seen)));
    ++seen;
    level = &quad[3];
  }
  EXPECT_EQ(seen, depth);
  // Tear the nested values and the tree down one level at a time, so that
  // neither destructor recurses 100000 deep inside the test.
  std::vector<Scalar> levels;
  levels.push_back(std::move(sequence));
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::vector<Scalar>& top = values_of(levels[i]);
    if (!top.empty()) levels.push_back(values_of(top[0])[3]);
  }
  // Outermost first: each level frees only its own run, the next level being
  // still held by the list.
  for (Scalar& held : levels) held = Scalar();
  std::vector<NamedNode> nodes;
  nodes.push_back(std::move(root));
  while (!nodes.back().children.empty()) {
    NamedNode child = std::move(nodes.back().children.back());
    nodes.back().children.clear();
    nodes.push_back(std::move(child));
  }
}

TEST(SequenceValues, DeepNodeTreesAreFreedOnASmallStack) {
  constexpr std::uint32_t depth = 500'000;
  NamedNode root{0, SmallString("n"), std::nullopt, {}};
  NamedNode* node = &root;
  for (std::uint32_t i = 1; i < depth; ++i) {
    node->children.push_back(NamedNode{i, SmallString("n"), std::nullopt, {}});
    node = &node->children.back();
  }
  // A move hands the whole tree over; the tree then goes without help.
  const NamedNode moved = std::move(root);
  EXPECT_TRUE(root.children.empty());
  std::uint32_t seen = 1;
  for (const NamedNode* level = &moved; !level->children.empty(); ++seen) {
    level = &level->children.front();
  }
  EXPECT_EQ(seen, depth);
}

TEST(SequenceValues, DecodedSequencesStopAtTheFirstFailure) {
  const Result<Scalar> built = sequence_from_decoded(
      3, [](std::size_t j) -> Result<Scalar> { return Scalar::u64(j * 10); });
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(values_of(*built), (std::vector<Scalar>{Scalar::u64(0), Scalar::u64(10), Scalar::u64(20)}));

  std::size_t decoded = 0;
  const Result<Scalar> failed = sequence_from_decoded(5, [&decoded](std::size_t j) -> Result<Scalar> {
    ++decoded;
    if (j == 2) return Error::codec("variant", 9, "element 2");
    return Scalar::u64(j);
  });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "invalid variant data at byte 9: element 2");
  EXPECT_EQ(decoded, 3u);
}

}  // namespace
}  // namespace vorthal::scalar_sequence_value_test
