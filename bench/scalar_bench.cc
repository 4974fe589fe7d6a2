// bench/scalar_bench.cc: the value operations that sit on hot paths: the
// total order and hash of scalars (sorting, hashed sets, duplicate checks),
// checked decimal arithmetic and URI parsing. bench/scalar_peers.py times the
// same work in the Python libraries a user would otherwise reach for
// (decimal, urllib.parse).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/scalar/arithmetic.h"
#include "core/scalar/scalar.h"
#include "core/uri/uri.h"

namespace vorthal {
namespace {

std::vector<Scalar> mixed_integers(std::size_t count) {
  std::mt19937_64 random(42);
  std::vector<Scalar> values;
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto bits = random();
    switch (i % 4) {
      case 0: values.push_back(Scalar::i64(static_cast<std::int64_t>(bits))); break;
      case 1: values.push_back(Scalar::u32(static_cast<std::uint32_t>(bits))); break;
      case 2: values.push_back(Scalar::i8(static_cast<std::int8_t>(bits))); break;
      default: values.push_back(Scalar::u64(bits)); break;
    }
  }
  return values;
}

void BM_SortMixedIntegers(benchmark::State& state) {
  const std::vector<Scalar> values = mixed_integers(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<Scalar> copy = values;
    std::sort(copy.begin(), copy.end(),
              [](const Scalar& a, const Scalar& b) { return Scalar::cmp(a, b) < 0; });
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortMixedIntegers)->Arg(100000);

void BM_HashSetOfStrings(benchmark::State& state) {
  std::vector<Scalar> values;
  for (int i = 0; i < state.range(0); ++i) {
    values.push_back(Scalar::string(SmallString("instrument-" + std::to_string(i % 5000))));
  }
  for (auto _ : state) {
    std::unordered_set<Scalar, ScalarHash> set(values.begin(), values.end());
    benchmark::DoNotOptimize(set.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HashSetOfStrings)->Arg(100000);

void BM_DecimalArithmetic(benchmark::State& state) {
  const auto op = static_cast<ArithmeticOp>(state.range(0));
  std::vector<Scalar> left;
  std::vector<Scalar> right;
  std::mt19937_64 random(7);
  for (int i = 0; i < 1024; ++i) {
    left.push_back(Scalar::d128(static_cast<std::int64_t>(random() % 100000000) + 1, 4));
    // Divisors of the form 2^a 5^b keep every quotient exact.
    right.push_back(Scalar::d64(std::int64_t{1} << (random() % 20), 2));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    auto result = Scalar::arithmetic(left[i & 1023], right[i & 1023], op);
    benchmark::DoNotOptimize(result);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecimalArithmetic)
    ->Arg(static_cast<int>(ArithmeticOp::Addition))
    ->Arg(static_cast<int>(ArithmeticOp::Multiplication))
    ->Arg(static_cast<int>(ArithmeticOp::Division));

void BM_UriParse(benchmark::State& state) {
  const std::string texts[] = {
      "s3://market-data/trades/2024/01/15/part-00001.parquet?versionId=abc",
      "https://user@example.com:8443/a/b/c.json?x=1&y=2#frag",
      "file:///var/data/fix/capture.log.gz",
  };
  std::size_t bytes = 0;
  for (const auto& text : texts) bytes += text.size();
  for (auto _ : state) {
    for (const auto& text : texts) {
      auto uri = Uri::parse(text);
      benchmark::DoNotOptimize(uri);
    }
  }
  state.SetItemsProcessed(state.iterations() * 3);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_UriParse);

}  // namespace
}  // namespace vorthal

BENCHMARK_MAIN();
