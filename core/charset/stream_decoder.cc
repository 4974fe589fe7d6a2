// core/charset/stream_decoder.cc: decoding a stream chunk by chunk.
#include "core/charset/stream_decoder.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/charset/decode.h"
#include "core/error.h"
#include "core/panic.h"

namespace vorthal {
namespace {

std::uint64_t stream_saturating_add(std::uint64_t a, std::uint64_t b) noexcept {
  const std::uint64_t sum = a + b;
  return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

std::uint64_t stream_saturating_sub(std::uint64_t a, std::uint64_t b) noexcept {
  return a > b ? a - b : 0;
}

}  // namespace

Result<void> CharsetStreamDecoder::feed(std::span<const std::uint8_t> chunk, std::string& out) {
  if (chunk.empty()) return {};
  std::span<const std::uint8_t> rest = chunk;
  std::uint64_t rest_position = position_;
  if (carried_ > 0) {
    // The carried unit, completed from the front of the chunk: the joined
    // bytes up to their own incomplete tail end at a unit boundary (a
    // complete or invalid sequence, a unit that is not a high surrogate), and
    // the bytes after that boundary are decoded in place from the chunk.
    std::array<std::uint8_t, 8> joined_bytes;
    const std::size_t take = std::min(chunk.size(), joined_bytes.size() - carried_);
    std::memcpy(joined_bytes.data(), carry_.data(), carried_);
    std::memcpy(joined_bytes.data() + carried_, chunk.data(), take);
    const std::span<const std::uint8_t> joined(joined_bytes.data(), carried_ + take);
    const std::size_t settled = joined.size() - stream_tail_length(charset_, tolerant_, joined);
    const std::uint64_t joined_position = stream_saturating_sub(position_, carried_);
    if (settled > 0) {
      VORTHAL_TRY(charset_.decode_chunk(tolerant_, joined, settled, joined_position, out));
    }
    if (settled < carried_) {
      // The chunk was too short to complete the unit; it all joined the
      // carry (a tail is at most 3 bytes, so take covered the whole chunk).
      VORTHAL_CHECK(take == chunk.size(), "a stream decoder carried more than a unit");
      const std::size_t left = joined.size() - settled;
      std::memmove(carry_.data(), joined.data() + settled, left);
      carried_ = static_cast<std::uint8_t>(left);
      position_ = stream_saturating_add(position_, chunk.size());
      return {};
    }
    rest = chunk.subspan(settled - carried_);
    rest_position = stream_saturating_add(position_, settled - carried_);
    carried_ = 0;
  }
  const std::size_t tail = stream_tail_length(charset_, tolerant_, rest);
  const std::size_t complete = rest.size() - tail;
  if (complete > 0) {
    VORTHAL_TRY(charset_.decode_chunk(tolerant_, rest, complete, rest_position, out));
  }
  VORTHAL_CHECK(tail <= carry_.size(), "a stream decoder carried more than a unit");
  std::memcpy(carry_.data(), rest.data() + complete, tail);
  carried_ = static_cast<std::uint8_t>(tail);
  position_ = stream_saturating_add(position_, chunk.size());
  return {};
}

Result<void> CharsetStreamDecoder::finish(std::string& out) {
  if (carried_ == 0) return {};
  const std::span<const std::uint8_t> carry = carried();
  const std::uint64_t start = stream_saturating_sub(position_, carried_);
  if (tolerant_) {
    charset_.decode_replacing_into(carry, out);
    carried_ = 0;
    return {};
  }
  std::string scratch;
  Result<void> strict = charset_.decode_into(carry, scratch);
  if (!strict.ok()) {
    const Error& error = strict.error();
    if (const auto* codec = error.fields_if<ErrorKind::Codec>()) {
      return Error::codec(codec->format, stream_saturating_add(codec->position, start),
                          codec->reason);
    }
    return std::move(strict).error();
  }
  return Charset::end_of_input_error(charset_.name(), start, "a whole sequence");
}

}  // namespace vorthal
