// core/charset/stream_decoder.h: CharsetStreamDecoder, the incremental decoder
// of a byte stream that arrives in chunks.
//
// A sequence or code unit cut at the end of a chunk is carried over to the
// next one, so the text does not depend on where the chunks end, and the
// positions of errors count bytes from the start of the stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/charset/charset.h"
#include "core/result.h"

namespace vorthal {

// CharsetStreamDecoder
//
// The state: up to 8 carried bytes, the stream position (the bytes fed so
// far, saturating at 2^64 - 1), the charset and the mode (strict, or tolerant
// as Charset::decode_chunk reads it). After an error the decoder is not used
// again.
class CharsetStreamDecoder {
 public:
  CharsetStreamDecoder(Charset charset, bool tolerant) noexcept
      : charset_(charset), tolerant_(tolerant) {}

  // feed
  //
  // Decodes the carried bytes followed by the chunk and appends the text to
  // out, holding back a unit cut at the end (stream_tail_length: an
  // incomplete UTF-8 sequence, also for us-ascii read tolerantly; an odd
  // byte and a trailing high surrogate of UTF-16). Fails with the Codec error
  // of Charset::decode_chunk, its position counted from the stream start.
  //
  // The bytes are decoded where they lie: only the carried bytes and the
  // first few bytes of the chunk that complete their unit pass through a
  // small joining buffer, split off at a unit boundary.
  Result<void> feed(std::span<const std::uint8_t> chunk, std::string& out);

  // finish
  //
  // Ends the stream. With nothing carried it succeeds. A tolerant decoder
  // appends the carried bytes decoded with Charset::decode_replacing_into. A
  // strict decoder fails: with the error of a strict decode of the carried
  // bytes (e.g. "a whole UTF-8 sequence", or a lone surrogate), moved to
  // their stream position, or otherwise with the end-of-input reason for "a
  // whole sequence" at the stream position of the first carried byte.
  Result<void> finish(std::string& out);

  Charset charset() const noexcept { return charset_; }
  bool tolerant() const noexcept { return tolerant_; }
  // The bytes fed so far.
  std::uint64_t position() const noexcept { return position_; }
  // The bytes held back from the last chunk.
  std::span<const std::uint8_t> carried() const noexcept {
    return std::span<const std::uint8_t>(carry_.data(), carried_);
  }

 private:
  std::array<std::uint8_t, 8> carry_{};
  std::uint8_t carried_ = 0;
  std::uint64_t position_ = 0;
  Charset charset_;
  bool tolerant_;
};

}  // namespace vorthal
