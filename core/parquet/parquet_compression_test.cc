#include "core/parquet/parquet_compression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace vorthal::parquet_parquet_compression_test {
namespace {

TEST(ParquetCompressionTest, TextNamesTheKindAndItsLevel) {
  const struct {
    ParquetCompression compression;
    std::uint8_t code;
    std::string_view text;
  } cases[] = {
      {ParquetCompression(), 0, "uncompressed"},
      {ParquetCompression::uncompressed(), 0, "uncompressed"},
      {ParquetCompression::snappy(), 1, "snappy"},
      {ParquetCompression::gzip(6), 2, "gzip(6)"},
      {ParquetCompression::lzo(), 3, "lzo"},
      {ParquetCompression::brotli(4), 4, "brotli(4)"},
      {ParquetCompression::lz4(), 5, "lz4"},
      {ParquetCompression::zstd(1), 6, "zstd(1)"},
      {ParquetCompression::lz4_raw(), 7, "lz4_raw"},
      {ParquetCompression::zstd(-7), 6, "zstd(-7)"},
      {ParquetCompression::zstd(-2147483647 - 1), 6, "zstd(-2147483648)"},
      {ParquetCompression::gzip(4294967295u), 2, "gzip(4294967295)"},
      {ParquetCompression::brotli(0), 4, "brotli(0)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parquet_compression_text(c.compression), c.text);
    EXPECT_EQ(static_cast<std::uint8_t>(c.compression.kind()), c.code) << c.text;
  }
  EXPECT_NE(ParquetCompression::zstd(1), ParquetCompression::zstd(2));
  EXPECT_EQ(ParquetCompression::gzip(6), ParquetCompression::gzip(6));
}

}  // namespace
}  // namespace vorthal::parquet_parquet_compression_test
