#include "core/memory_pool.h"

#include <arrow/api.h>
#include <arrow/io/file.h>
#include <gtest/gtest.h>
#include <parquet/arrow/reader.h>
#include <parquet/arrow/writer.h>

#include <filesystem>

namespace vorthal::memory_pool_test {
namespace {

TEST(MemoryPoolTest, IsArrowsMimallocPool) {
  EXPECT_EQ(memory_pool_backend(), "mimalloc");
  EXPECT_EQ(memory_pool(), memory_pool());
}

// A record batch built from our pool survives a Parquet round trip through a
// real file: proves the Arrow and Parquet linkage end to end.
TEST(MemoryPoolTest, ParquetRoundTripOfABatchFromThePool) {
  arrow::MemoryPool* pool = memory_pool();
  const int64_t before = pool->bytes_allocated();

  arrow::Int64Builder ids(pool);
  arrow::StringBuilder names(pool);
  for (int64_t i = 0; i < 1000; ++i) {
    ASSERT_TRUE(ids.Append(i * 7).ok());
    if (i % 10 == 3) {
      ASSERT_TRUE(names.AppendNull().ok());
    } else {
      ASSERT_TRUE(names.Append("row-" + std::to_string(i)).ok());
    }
  }
  std::shared_ptr<arrow::Array> id_array, name_array;
  ASSERT_TRUE(ids.Finish(&id_array).ok());
  ASSERT_TRUE(names.Finish(&name_array).ok());
  EXPECT_GT(pool->bytes_allocated(), before);

  auto schema = arrow::schema({arrow::field("id", arrow::int64(), false),
                               arrow::field("name", arrow::utf8())});
  auto table = arrow::Table::Make(schema, {id_array, name_array});

  const auto path = std::filesystem::path(::testing::TempDir()) /
                    ("vorthal-parquet-" + std::to_string(::getpid()) + ".parquet");
  {
    auto sink = arrow::io::FileOutputStream::Open(path.string());
    ASSERT_TRUE(sink.ok()) << sink.status().ToString();
    ASSERT_TRUE(parquet::arrow::WriteTable(*table, pool, *sink, 256).ok());
    ASSERT_TRUE((*sink)->Close().ok());
  }

  auto source = arrow::io::ReadableFile::Open(path.string(), pool);
  ASSERT_TRUE(source.ok()) << source.status().ToString();
  auto reader = parquet::arrow::OpenFile(*source, pool);
  ASSERT_TRUE(reader.ok()) << reader.status().ToString();
  EXPECT_EQ((*reader)->num_row_groups(), 4);
  auto read = (*reader)->ReadTable();
  ASSERT_TRUE(read.ok()) << read.status().ToString();
  std::shared_ptr<arrow::Table> back = *read;
  std::filesystem::remove(path);

  ASSERT_TRUE(back->schema()->Equals(*schema));
  auto combined = back->CombineChunks(pool);
  ASSERT_TRUE(combined.ok());
  EXPECT_TRUE((*combined)->Equals(*table));
  EXPECT_EQ((*combined)->column(1)->null_count(), 100);
}

}  // namespace
}  // namespace vorthal::memory_pool_test
