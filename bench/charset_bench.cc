// bench/charset_bench.cc: decoding windows-1252 and UTF-16LE into UTF-8,
// against glibc's iconv on the same bytes.
//
// The input is 16 MiB of mixed text: mostly ASCII words, with accented
// letters, the euro sign and typographic quotes, as Western European prose or
// records carry them. Both sides decode into an output buffer allocated once
// outside the timed loop.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/charset/charset.h"

namespace vorthal {
namespace {

constexpr std::size_t BENCH_INPUT_BYTES = 16 << 20;

// The text as scalars: words picked at random, 1 in 6 with non-ASCII letters.
std::u32string bench_text() {
  const std::u32string words[] = {
      U"the",    U"order", U"price", U"quantity", U"settlement", U"account", U"market",
      U"value",  U"2024-06-11", U"12345.67", U"client", U"report", U"and", U"of",
      U"café",   U"Grüße", U"déjà", U"façade", U"€12,50", U"“quoted”", U"naïve",
      U"Zürich", U"Malmö", U"señor", U"crème", U"Æsir", U"l’été", U"–"};
  std::mt19937 random(42);
  std::uniform_int_distribution<int> ascii(0, 13);
  std::uniform_int_distribution<int> accented(14, 27);
  std::uniform_int_distribution<int> kind(0, 5);
  std::u32string text;
  while (text.size() < BENCH_INPUT_BYTES) {
    text += words[kind(random) == 0 ? accented(random) : ascii(random)];
    text += text.size() % 97 < 3 ? U'\n' : U' ';
  }
  text.resize(BENCH_INPUT_BYTES);
  return text;
}

std::vector<std::uint8_t> bench_windows1252() {
  const SingleByteTable& table = SingleByteTable::of(Charset::Windows1252);
  std::vector<std::uint8_t> bytes;
  for (const char32_t scalar : bench_text()) bytes.push_back(table.encode(scalar).value());
  return bytes;
}

std::vector<std::uint8_t> bench_utf16le() {
  std::vector<std::uint8_t> bytes;
  for (const char32_t scalar : bench_text()) {
    bytes.push_back(static_cast<std::uint8_t>(scalar & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(scalar >> 8));
  }
  bytes.resize(BENCH_INPUT_BYTES);
  return bytes;
}

const std::vector<std::uint8_t>& bench_input(Charset charset) {
  static const std::vector<std::uint8_t> windows1252 = bench_windows1252();
  static const std::vector<std::uint8_t> utf16le = bench_utf16le();
  return charset == Charset::Windows1252 ? windows1252 : utf16le;
}

void bench_vorthal(benchmark::State& state, Charset charset) {
  const std::vector<std::uint8_t>& input = bench_input(charset);
  std::string out;
  out.reserve(3 * input.size());
  for (auto _ : state) {
    out.clear();
    if (!charset.decode_into(input, out).ok()) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  state.counters["output_bytes"] = static_cast<double>(out.size());
}

void bench_iconv(benchmark::State& state, Charset charset) {
  const std::vector<std::uint8_t>& input = bench_input(charset);
  iconv_t converter = iconv_open("UTF-8", charset == Charset::Windows1252 ? "CP1252" : "UTF-16LE");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv_open failed");
    return;
  }
  std::vector<char> out(3 * input.size());
  std::size_t produced = 0;
  for (auto _ : state) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(input.data()));
    std::size_t in_left = input.size();
    char* at = out.data();
    std::size_t out_left = out.size();
    if (iconv(converter, &in, &in_left, &at, &out_left) == static_cast<std::size_t>(-1)) {
      state.SkipWithError("iconv failed");
      break;
    }
    produced = out.size() - out_left;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  iconv_close(converter);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  state.counters["output_bytes"] = static_cast<double>(produced);
}

BENCHMARK_CAPTURE(bench_vorthal, windows1252, Charset(Charset::Windows1252))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bench_iconv, windows1252, Charset(Charset::Windows1252))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bench_vorthal, utf16le, Charset(Charset::Utf16Le))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bench_iconv, utf16le, Charset(Charset::Utf16Le))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorthal

BENCHMARK_MAIN();
