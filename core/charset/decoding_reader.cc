// core/charset/decoding_reader.cc: the state of the decoding reader.
#include "core/charset/decoding_reader.h"

#include <cstring>

#include "core/charset/decode.h"

namespace vorthal {

CharsetReaderState::CharsetReaderState(std::vector<std::uint8_t> prefix, Charset charset,
                                       bool tolerant)
    : prefix_(std::move(prefix)),
      input_(std::make_unique_for_overwrite<std::uint8_t[]>(CHUNK_SIZE)),
      decoder_(charset, tolerant) {
  output_.reserve(CHUNK_SIZE);
}

std::optional<Result<std::size_t, IoError>> CharsetReaderState::serve(
    std::span<std::uint8_t> buffer) {
  if (failure_) return Result<std::size_t, IoError>(*failure_);
  if (cursor_ < output_.size()) {
    const std::size_t count = std::min(buffer.size(), output_.size() - cursor_);
    std::memcpy(buffer.data(), output_.data() + cursor_, count);
    cursor_ += count;
    return Result<std::size_t, IoError>(count);
  }
  if (ended_) return Result<std::size_t, IoError>(std::size_t{0});
  output_.clear();
  cursor_ = 0;
  return std::nullopt;
}

std::span<const std::uint8_t> CharsetReaderState::next_prefix_slice() {
  if (prefix_used_up_) return {};
  const std::size_t left = prefix_.size() - prefix_read_;
  if (left == 0) {
    prefix_used_up_ = true;
    std::vector<std::uint8_t>().swap(prefix_);
    return {};
  }
  const std::size_t count = std::min(left, CHUNK_SIZE);
  const std::span<const std::uint8_t> slice(prefix_.data() + prefix_read_, count);
  prefix_read_ += count;
  return slice;
}

Result<void, IoError> CharsetReaderState::decode(std::span<const std::uint8_t> bytes) {
  Result<void> decoded = Result<void>();
  if (bytes.empty()) {
    ended_ = true;
    decoded = decoder_.finish(output_);
  } else {
    decoded = decoder_.feed(bytes, output_);
  }
  if (decoded.ok()) return {};
  Error error = std::move(decoded).error();
  IoError failure(IoKind::Other, error.message());
  decode_error_ = std::move(error);
  failure_ = failure;
  return failure;
}

bool charset_reader_is_utf8(std::span<const std::uint8_t> bytes) noexcept {
  return utf8_valid_prefix_length(bytes) == bytes.size();
}

}  // namespace vorthal
