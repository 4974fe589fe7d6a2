// fuzz/value_stream_fuzz.cc: the value stream reader on arbitrary bytes.
//
// Checks, beyond not crashing: a failure of the stream's own format is a
// Codec error on "value" at a position inside the buffer; a value read is
// written back to a stream that reads to an equal value and writes the same
// bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/error.h"
#include "core/scalar/value_stream.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto value = vorthal::value_stream_version_check(bytes);
  if (!value.ok()) {
    const vorthal::Error& error = value.error();
    require(!error.message().empty());
    if (const auto* codec = error.fields_if<vorthal::ErrorKind::Codec>()) {
      if (codec->format == "value") require(codec->position <= size);
    }
    return 0;
  }
  const std::vector<std::uint8_t> written = vorthal::into_value_bytes(*value);
  const auto again = vorthal::value_stream_version_check(written);
  require(again.ok());
  require(*again == *value);
  require(vorthal::into_value_bytes(*again) == written);
  return 0;
}
