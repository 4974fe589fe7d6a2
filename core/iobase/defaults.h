// core/iobase/defaults.h: the batch sizes of byte streams.
#pragma once

#include <cstdint>

namespace vorthal {

// The number of bytes a byte stream yields per batch when the caller names
// no batch size; copies, compression and digests stream in batches this big.
inline constexpr std::uint64_t DEFAULT_STREAM_BATCH_SIZE = 65536;

// The number of raw (still coded) bytes a coding handle fetches at a time
// from the handle it decodes.
inline constexpr std::uint64_t DEFAULT_FETCH_BYTE_SIZE = 1048576;

}  // namespace vorthal
