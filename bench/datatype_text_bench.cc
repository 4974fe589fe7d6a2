// bench/datatype_text_bench.cc: reading and writing datatype texts.
//
// Three shapes: a struct of 200 fields (wide), datatypes nested 10 and 60
// levels deep (deep), and a field expression around a wide struct. Each text
// is the canonical text of its datatype, so parse and print run over the same
// bytes; the figures report bytes per second of text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/temporal/timezone.h"

namespace vorthal {
namespace {

DataType wide_struct(int fields) {
  std::vector<Field> children;
  children.reserve(static_cast<std::size_t>(fields));
  for (int i = 0; i < fields; ++i) {
    DataType type = i % 4 == 0   ? DataType(DataTypeTag::Int64)
                    : i % 4 == 1 ? DataType::bounded(DataTypeTag::SizedUtf8String, 32)
                    : i % 4 == 2 ? DataType::datetime64(TimeUnit::Nanosecond, Timezone::UTC.code())
                                 : DataType::decimal(DataTypeTag::Decimal128, 20, 4).value();
    children.emplace_back("column_" + std::to_string(i), std::move(type), i % 3 != 0);
  }
  return DataType::struct_of(std::move(children)).value();
}

DataType deep_nesting(int levels) {
  DataType type(DataTypeTag::Int32);
  for (int i = 0; i < levels; ++i) {
    if (i % 2 == 0) {
      type = DataType::serie(Field("item", std::move(type), true));
    } else {
      type = DataType::struct_of({Field("a", std::move(type), true)}).value();
    }
  }
  return type;
}

void parse_text(benchmark::State& state, const DataType& type) {
  const std::string text = type.to_string();
  for (auto _ : state) {
    auto read = DataType::from_str(text);
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["text_bytes"] = static_cast<double>(text.size());
}

void print_text(benchmark::State& state, const DataType& type) {
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string text = type.to_string();
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(size));
}

void BM_ParseWideStruct(benchmark::State& state) {
  parse_text(state, wide_struct(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ParseWideStruct)->Arg(200)->Arg(2000);

void BM_PrintWideStruct(benchmark::State& state) {
  print_text(state, wide_struct(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_PrintWideStruct)->Arg(200)->Arg(2000);

void BM_ParseDeepNesting(benchmark::State& state) {
  parse_text(state, deep_nesting(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ParseDeepNesting)->Arg(10)->Arg(60);

void BM_PrintDeepNesting(benchmark::State& state) {
  print_text(state, deep_nesting(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_PrintDeepNesting)->Arg(10)->Arg(60);

// The short spelling of a wide struct, as people write it.
void BM_ParseShortSpelling(benchmark::State& state) {
  std::string text = "struct<";
  for (int i = 0; i < 200; ++i) {
    text += "column_" + std::to_string(i) + ": " +
            (i % 2 == 0 ? "int64 not null, " : "map<utf8, list<timestamp(ns, UTC)>>, ");
  }
  text += ">";
  for (auto _ : state) {
    auto read = DataType::from_str(text);
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseShortSpelling);

void BM_ParseFieldExpression(benchmark::State& state) {
  const std::string text = Field("root", wide_struct(200), false).to_string();
  for (auto _ : state) {
    auto read = Field::from_text(text);
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseFieldExpression);

}  // namespace
}  // namespace vorthal

BENCHMARK_MAIN();
