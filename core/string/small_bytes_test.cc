#include "core/string/small_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <thread>
#include <utility>
#include <vector>

#include "core/panic.h"

namespace vorthal::string_small_bytes_test {
namespace {

std::vector<std::uint8_t> sample(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
  return bytes;
}

bool same_bytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return std::ranges::equal(a, b);
}

TEST(SmallBytesTest, EveryFormReadsItsBytes) {
  for (std::size_t n : {0, 1, 5, 30, 31, 1000}) {
    SCOPED_TRACE(n);
    const auto bytes = sample(n);
    const SmallBytes chosen = SmallBytes::copy_of(bytes);
    EXPECT_EQ(chosen.tag(), n <= 30 ? SmallBytesTag::Inline : SmallBytesTag::Owned);
    const SmallBytes owned = SmallBytes::owned(bytes);
    const SmallBytes shared(SharedBytes::copy_of(bytes));
    EXPECT_EQ(owned.tag(), SmallBytesTag::Owned);
    EXPECT_EQ(shared.tag(), SmallBytesTag::Shared);
    for (const SmallBytes* value : {&chosen, &owned, &shared}) {
      EXPECT_EQ(value->as_bytes().size(), n);
      EXPECT_TRUE(same_bytes(value->as_bytes(), bytes));
    }
  }
  EXPECT_TRUE(SmallBytes().as_bytes().empty());
  EXPECT_EQ(sizeof(SmallBytes), 32u);
}

TEST(SmallBytesTest, InlineHoldsAtMost30Bytes) {
  EXPECT_EQ(SmallBytes::inline_bytes(sample(30)).as_bytes().size(), 30u);
  EXPECT_THROW((void)SmallBytes::inline_bytes(sample(31)), Panic);
}

TEST(SmallBytesTest, IntoSharedKeepsASharedBlockAndCopiesTheOthers) {
  SharedBytes block = SharedBytes::copy_of(sample(40));
  const std::uint8_t* data = block.data();
  SmallBytes value(std::move(block));
  SharedBytes back = std::move(value).into_shared();
  EXPECT_EQ(back.data(), data);  // the same block, no copy
  EXPECT_EQ(back.size(), 40u);
  EXPECT_EQ(back.use_count(), 1u);
  EXPECT_TRUE(value.as_bytes().empty());

  for (SmallBytes other : {SmallBytes::inline_bytes(sample(5)), SmallBytes::owned(sample(50))}) {
    const auto expected = sample(other.as_bytes().size());
    SharedBytes made = std::move(other).into_shared();
    EXPECT_EQ(made.use_count(), 1u);
    EXPECT_TRUE(same_bytes(made.as_bytes(), expected));
  }
}

TEST(SmallBytesTest, CopiesAndMovesKeepTheBytes) {
  const auto bytes = sample(64);
  for (const SmallBytes& original :
       {SmallBytes::inline_bytes(sample(30)), SmallBytes::owned(bytes),
        SmallBytes(SharedBytes::copy_of(bytes))}) {
    SmallBytes copy = original;
    EXPECT_EQ(copy.tag(), original.tag());
    EXPECT_TRUE(same_bytes(copy.as_bytes(), original.as_bytes()));
    if (original.tag() == SmallBytesTag::Owned) {
      EXPECT_NE(copy.as_bytes().data(), original.as_bytes().data());  // a buffer of its own
    }
    SmallBytes moved = std::move(copy);
    EXPECT_TRUE(same_bytes(moved.as_bytes(), original.as_bytes()));
    EXPECT_TRUE(copy.as_bytes().empty());
    EXPECT_EQ(copy.tag(), SmallBytesTag::Inline);
    copy = moved;  // assigning into a moved-from value
    moved = SmallBytes::inline_bytes(sample(2));
    EXPECT_TRUE(same_bytes(copy.as_bytes(), original.as_bytes()));
    SmallBytes& same = copy;
    copy = std::move(same);  // moving a value into itself keeps it
    EXPECT_TRUE(same_bytes(copy.as_bytes(), original.as_bytes()));
  }
}

TEST(SmallBytesTest, HoldersOfOneBlockAreIndependent) {
  const auto bytes = sample(100);
  auto first = std::make_unique<SmallBytes>(SharedBytes::copy_of(bytes));
  SmallBytes second = *first;
  EXPECT_EQ(second.as_bytes().data(), first->as_bytes().data());
  first.reset();
  EXPECT_TRUE(same_bytes(second.as_bytes(), bytes));

  // Holders released on several threads at once free the block once.
  SharedBytes block = SharedBytes::copy_of(bytes);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([copy = SmallBytes(block)]() mutable {
      for (int i = 0; i < 1000; ++i) {
        SmallBytes again = copy;
        copy = std::move(again);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(block.use_count(), 1u);
  EXPECT_TRUE(same_bytes(block.as_bytes(), bytes));
}

}  // namespace
}  // namespace vorthal::string_small_bytes_test
