// core/charset/decode.h: the byte scanners behind the decoders of Charset
// (charset.h), shared with the stream decoder that splits a stream into
// chunks at unit boundaries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/charset/charset.h"

namespace vorthal {

// ascii_prefix_length
//
// The number of leading bytes below 0x80, found 16 bytes at a time.
std::size_t ascii_prefix_length(std::span<const std::uint8_t> bytes) noexcept;

// utf8_valid_prefix_length
//
// The length of the longest prefix that is valid UTF-8 (no overlong forms,
// no encoded surrogates, nothing above U+10FFFF).
std::size_t utf8_valid_prefix_length(std::span<const std::uint8_t> bytes) noexcept;

// utf8_incomplete_tail_length
//
// The length (0 to 3) of the UTF-8 sequence cut off at the end of the bytes:
// the bytes from the last byte among the last three that does not continue a
// sequence, when they begin a sequence that more bytes could still complete;
// 0 when they form a complete or an invalid sequence.
std::size_t utf8_incomplete_tail_length(std::span<const std::uint8_t> bytes) noexcept;

// utf16_incomplete_tail_length
//
// The length of the UTF-16 unit or pair cut off at the end of the bytes: one
// for an odd final byte, plus two when the last whole unit is a high
// surrogate.
std::size_t utf16_incomplete_tail_length(std::span<const std::uint8_t> bytes,
                                         bool big_endian) noexcept;

// stream_tail_length
//
// What a stream decoder of the charset holds back at the end of its bytes
// until more arrive: the UTF-8 tail for utf-8, and for us-ascii in tolerant
// mode (which reads UTF-8 text through); the UTF-16 tail for utf-16le and
// utf-16be; nothing otherwise, since every byte of us-ascii (strict) and of
// the single-byte sets decodes on its own.
std::size_t stream_tail_length(Charset charset, bool tolerant,
                               std::span<const std::uint8_t> bytes) noexcept;

}  // namespace vorthal
