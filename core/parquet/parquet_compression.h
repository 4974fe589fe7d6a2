// core/parquet/parquet_compression.h: the page compression of Parquet files that
// record options carry, and its text form.
//
// A plain value: no Parquet header is needed to name a compression.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorthal {

// The kinds in code order: name of the enumerator, code, text name.
#define VORTHAL_FOR_EACH_PARQUET_COMPRESSION(X) \
  X(Uncompressed, 0, "uncompressed")            \
  X(Snappy, 1, "snappy")                        \
  X(Gzip, 2, "gzip")                            \
  X(Lzo, 3, "lzo")                              \
  X(Brotli, 4, "brotli")                        \
  X(Lz4, 5, "lz4")                              \
  X(Zstd, 6, "zstd")                            \
  X(Lz4Raw, 7, "lz4_raw")

enum class ParquetCompressionKind : std::uint8_t {
#define X(Name, Code, ...) Name = Code,
  VORTHAL_FOR_EACH_PARQUET_COMPRESSION(X)
#undef X
};

inline constexpr std::size_t PARQUET_COMPRESSION_KIND_COUNT = 8;

// parquet_compression_kind_name
//
// "uncompressed", "snappy", "gzip", "lzo", "brotli", "lz4", "zstd" or
// "lz4_raw".
std::string_view parquet_compression_kind_name(ParquetCompressionKind kind);

// ParquetCompression
//
// A compression kind and, for gzip and brotli, an unsigned 32-bit level, for
// zstd a signed 32-bit one. The default is uncompressed.
class ParquetCompression {
 public:
  constexpr ParquetCompression() = default;

  static constexpr ParquetCompression uncompressed() { return {}; }
  static constexpr ParquetCompression snappy() { return {ParquetCompressionKind::Snappy, 0}; }
  static constexpr ParquetCompression gzip(std::uint32_t level) {
    return {ParquetCompressionKind::Gzip, level};
  }
  static constexpr ParquetCompression lzo() { return {ParquetCompressionKind::Lzo, 0}; }
  static constexpr ParquetCompression brotli(std::uint32_t level) {
    return {ParquetCompressionKind::Brotli, level};
  }
  static constexpr ParquetCompression lz4() { return {ParquetCompressionKind::Lz4, 0}; }
  static constexpr ParquetCompression zstd(std::int32_t level) {
    return {ParquetCompressionKind::Zstd, level};
  }
  static constexpr ParquetCompression lz4_raw() { return {ParquetCompressionKind::Lz4Raw, 0}; }

  constexpr ParquetCompressionKind kind() const { return kind_; }

  // has_level
  //
  // Whether the kind carries a level: gzip, brotli and zstd.
  constexpr bool has_level() const {
    return kind_ == ParquetCompressionKind::Gzip || kind_ == ParquetCompressionKind::Brotli ||
           kind_ == ParquetCompressionKind::Zstd;
  }

  // The level of gzip, brotli (0 to 2^32 - 1) or zstd (signed 32-bit); 0 for
  // the other kinds.
  constexpr std::int64_t level() const { return level_; }

  friend bool operator==(const ParquetCompression&, const ParquetCompression&) = default;

 private:
  constexpr ParquetCompression(ParquetCompressionKind kind, std::int64_t level)
      : kind_(kind), level_(level) {}

  ParquetCompressionKind kind_ = ParquetCompressionKind::Uncompressed;
  std::int64_t level_ = 0;
};

// parquet_compression_text
//
// The kind's name, followed for gzip, brotli and zstd by the level in
// decimal within parentheses: "uncompressed", "gzip(6)", "brotli(4)",
// "zstd(1)", "zstd(-5)", "lz4_raw".
std::string parquet_compression_text(const ParquetCompression& compression);

}  // namespace vorthal
