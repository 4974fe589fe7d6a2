#include "core/parquet/parquet_compression.h"

namespace vorthal {

std::string_view parquet_compression_kind_name(ParquetCompressionKind kind) {
  switch (kind) {
#define X(Name, Code, Text)          \
  case ParquetCompressionKind::Name: \
    return Text;
    VORTHAL_FOR_EACH_PARQUET_COMPRESSION(X)
#undef X
  }
  return "uncompressed";
}

std::string parquet_compression_text(const ParquetCompression& compression) {
  std::string out(parquet_compression_kind_name(compression.kind()));
  if (compression.has_level()) {
    out += '(';
    out += std::to_string(compression.level());
    out += ')';
  }
  return out;
}

}  // namespace vorthal
