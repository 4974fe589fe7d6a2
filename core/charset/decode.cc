// core/charset/decode.cc: decoding the thirteen character sets into UTF-8, in
// the strict, replacing and tolerant modes.
//
// Runs of bytes below 0x80 are copied unchanged; they are found 16 bytes at a
// time with SSE2 (8 bytes at a time in a 64-bit word elsewhere). UTF-16 copies
// runs of units below 0x80 the same way, 16 units at a time. The single-byte
// and UTF-16 decoders write through a raw pointer into output sized once
// beforehand and trimmed afterwards: for the single-byte sets the input
// length plus two bytes per high byte (counted 16 bytes at a time without
// branches; a stored UTF-8 form has at most 3 bytes), for UTF-16 the worst
// case, 1.5 times the input length.
#include "core/charset/decode.h"

#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/panic.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorthal {
namespace {

constexpr std::uint8_t CHARSET_REPLACEMENT_UTF8[3] = {0xEF, 0xBF, 0xBD};

// Room written past the computed output size by the fast paths: 64 bytes
// copied in four 16-byte stores, the 3-byte copy of a stored UTF-8 form.
constexpr std::size_t CHARSET_OUTPUT_SLACK = 80;

constexpr std::uint64_t CHARSET_HIGH_BITS = 0x8080808080808080ULL;

std::uint64_t charset_saturating_add(std::uint64_t a, std::uint64_t b) noexcept {
  const std::uint64_t sum = a + b;
  return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

// ---- output buffers ---------------------------------------------------------

std::uint8_t* charset_bytes_of(std::string& out) noexcept {
  return reinterpret_cast<std::uint8_t*>(out.data());
}
std::uint8_t* charset_bytes_of(std::vector<std::uint8_t>& out) noexcept { return out.data(); }

template <class Buffer>
void charset_append(Buffer& out, const std::uint8_t* bytes, std::size_t length) {
  if constexpr (std::is_same_v<Buffer, std::string>) {
    out.append(reinterpret_cast<const char*>(bytes), length);
  } else {
    out.insert(out.end(), bytes, bytes + length);
  }
}

// Grows the buffer by `capacity` writable bytes and answers where they start;
// charset_trim_output cuts it back to what a raw decoder wrote.
template <class Buffer>
std::uint8_t* charset_open_output(Buffer& out, std::size_t capacity) {
  const std::size_t start = out.size();
  out.resize(start + capacity);
  return charset_bytes_of(out) + start;
}

template <class Buffer>
void charset_trim_output(Buffer& out, const std::uint8_t* end) {
  out.resize(static_cast<std::size_t>(end - charset_bytes_of(out)));
}

// ---- scanners -----------------------------------------------------------------

std::size_t charset_ascii_run(const std::uint8_t* p, std::size_t n) noexcept {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(block));
    if (high != 0) return i + static_cast<std::size_t>(std::countr_zero(high));
  }
#endif
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    word &= CHARSET_HIGH_BITS;
    if (word != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return i + static_cast<std::size_t>(std::countr_zero(word) / 8);
      } else {
        return i + static_cast<std::size_t>(std::countl_zero(word) / 8);
      }
    }
  }
  for (; i < n; ++i) {
    if (p[i] >= 0x80) return i;
  }
  return n;
}

// The number of bytes below 0x80: per 16-byte lane, the high bytes are
// counted in byte counters that are summed before they can overflow.
std::size_t charset_ascii_count(const std::uint8_t* p, std::size_t n) noexcept {
  std::size_t high = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  while (i + 16 <= n) {
    __m128i counts = zero;
    const std::size_t stop = std::min(n - 15, i + 255 * 16);
    for (; i < stop; i += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      counts = _mm_sub_epi8(counts, _mm_cmplt_epi8(block, zero));
    }
    const __m128i sums = _mm_sad_epu8(counts, zero);
    high += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
            static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; i < n; ++i) high += p[i] >> 7;
  return n - high;
}

// One UTF-8 sequence at p (avail bytes left). valid: a complete, well-formed
// sequence of `length` bytes. Otherwise `length` is the maximal subpart (the
// longest prefix of a well-formed sequence, at least one byte), and truncated
// says the input ends inside a sequence that more bytes could complete.
struct CharsetUtf8Sequence {
  std::size_t length;
  bool valid;
  bool truncated;
};

CharsetUtf8Sequence charset_utf8_sequence(const std::uint8_t* p, std::size_t avail) noexcept {
  const std::uint8_t lead = p[0];
  if (lead < 0x80) return {1, true, false};
  std::size_t need;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead < 0xC2) {
    return {1, false, false};
  } else if (lead < 0xE0) {
    need = 2;
  } else if (lead < 0xF0) {
    need = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead < 0xF5) {
    need = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false, false};
  }
  if (avail < 2) return {1, false, true};
  if (p[1] < low || p[1] > high) return {1, false, false};
  for (std::size_t k = 2; k < need; ++k) {
    if (k >= avail) return {k, false, true};
    if ((p[k] & 0xC0) != 0x80) return {k, false, false};
  }
  return {need, true, false};
}

std::size_t charset_utf8_valid_prefix(const std::uint8_t* p, std::size_t n) noexcept {
  std::size_t i = 0;
  for (;;) {
    i += charset_ascii_run(p + i, n - i);
    if (i == n) return n;
    do {
      const CharsetUtf8Sequence sequence = charset_utf8_sequence(p + i, n - i);
      if (!sequence.valid) return i;
      i += sequence.length;
    } while (i < n && p[i] >= 0x80);
  }
}

// ---- UTF-8 and us-ascii -----------------------------------------------------------

// The windows-1252 reading of one byte of an invalid UTF-8 subpart (always
// 0x80 or more); its unassigned bytes read as the scalar of the same value.
template <class Buffer>
void charset_append_windows1252(Buffer& out, const SingleByteTable& windows1252,
                                std::uint8_t byte) {
  const std::uint8_t length = windows1252.length_row()[byte - 0x80];
  if (length != 0) {
    charset_append(out, windows1252.utf8_row()[byte - 0x80].data(), length);
  } else {
    const std::uint8_t form[2] = {static_cast<std::uint8_t>(byte < 0xC0 ? 0xC2 : 0xC3),
                                  static_cast<std::uint8_t>(byte & 0xBF)};
    charset_append(out, form, 2);
  }
}

template <class Buffer>
Result<void> charset_decode_utf8_strict(const std::uint8_t* p, std::size_t n, Buffer& out) {
  const std::size_t valid = charset_utf8_valid_prefix(p, n);
  if (valid == n) {
    charset_append(out, p, n);
    return {};
  }
  if (charset_utf8_sequence(p + valid, n - valid).truncated) {
    return Charset::end_of_input_error(Charset(Charset::Utf8).name(), valid,
                                       "a whole UTF-8 sequence");
  }
  return Charset::unassigned_byte_error(Charset(Charset::Utf8).name(), valid, p[valid]);
}

// Replacing (one U+FFFD per maximal invalid subpart) or tolerant (each byte
// of the subpart read as windows-1252); answers the bytes read through the
// fallback.
template <DecodeMode M, class Buffer>
std::size_t charset_decode_utf8_lossy(const std::uint8_t* p, std::size_t n, Buffer& out) {
  static_assert(M != DecodeMode::Strict);
  std::size_t valid = charset_utf8_valid_prefix(p, n);
  if (valid == n) {
    charset_append(out, p, n);
    return 0;
  }
  out.reserve(out.size() + n);
  const SingleByteTable& windows1252 = SingleByteTable::of(Charset::Windows1252);
  std::size_t fallback = 0;
  std::size_t i = 0;
  for (;;) {
    charset_append(out, p + i, valid);
    i += valid;
    if (i == n) break;
    const CharsetUtf8Sequence subpart = charset_utf8_sequence(p + i, n - i);
    if constexpr (M == DecodeMode::Replacing) {
      charset_append(out, CHARSET_REPLACEMENT_UTF8, 3);
    } else {
      for (std::size_t k = 0; k < subpart.length; ++k) {
        charset_append_windows1252(out, windows1252, p[i + k]);
      }
      fallback += subpart.length;
    }
    i += subpart.length;
    valid = charset_utf8_valid_prefix(p + i, n - i);
  }
  return fallback;
}

template <class Buffer>
Result<void> charset_decode_ascii_strict(const std::uint8_t* p, std::size_t n, Buffer& out) {
  const std::size_t run = charset_ascii_run(p, n);
  charset_append(out, p, run);
  if (run == n) return {};
  return Charset::unassigned_byte_error(Charset(Charset::UsAscii).name(), run, p[run]);
}

template <class Buffer>
void charset_decode_ascii_replacing(const std::uint8_t* p, std::size_t n, Buffer& out) {
  std::size_t i = charset_ascii_run(p, n);
  if (i == n) {
    charset_append(out, p, n);
    return;
  }
  out.reserve(out.size() + n);
  std::size_t start = 0;
  while (i < n) {
    charset_append(out, p + start, i - start);
    charset_append(out, CHARSET_REPLACEMENT_UTF8, 3);
    start = i + 1;
    i = start + charset_ascii_run(p + start, n - start);
  }
  charset_append(out, p + start, n - start);
}

// ---- single-byte sets ---------------------------------------------------------

// Decodes into out (room for 3 bytes per high byte, 1 per other byte, plus
// the slack). In strict mode the first unassigned byte stops it and its
// offset goes to *failed.
//
// The input is taken 64 bytes at a time: a block without a high byte is
// copied with four 16-byte stores; in a block with high bytes, the ASCII run
// before each high byte is copied with four 16-byte stores of which only the
// run is kept, and the high byte's stored UTF-8 form follows. The branches
// taken then depend on the number of high bytes per block, not on each byte.
template <DecodeMode M>
std::uint8_t* charset_decode_single_byte(const SingleByteTable& table, const std::uint8_t* p,
                                         std::size_t n, std::uint8_t* out,
                                         std::size_t* failed) noexcept {
  const auto& forms = table.utf8_row();
  const auto& lengths = table.length_row();
  std::uint8_t* to = out;
  // Writes the form of the high byte at p[at]; false when strict mode stops.
  const auto put_high = [&forms, &lengths, p, failed](std::uint8_t*& at_out,
                                                      std::size_t at) -> bool {
    const std::uint8_t byte = p[at];
    const std::uint8_t length = lengths[byte - 0x80];
    if (length != 0) [[likely]] {
      std::memcpy(at_out, forms[byte - 0x80].data(), 3);
      at_out += length;
    } else if constexpr (M == DecodeMode::Strict) {
      *failed = at;
      return false;
    } else if constexpr (M == DecodeMode::Replacing) {
      std::memcpy(at_out, CHARSET_REPLACEMENT_UTF8, 3);
      at_out += 3;
    } else {
      at_out[0] = byte < 0xC0 ? 0xC2 : 0xC3;
      at_out[1] = byte & 0xBF;
      at_out += 2;
    }
    return true;
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Every load below stays inside the input: start < 64 and i + 128 <= n.
  const auto copy64 = [](std::uint8_t* dst, const std::uint8_t* src) {
    const auto* from = reinterpret_cast<const __m128i*>(src);
    auto* into = reinterpret_cast<__m128i*>(dst);
    _mm_storeu_si128(into, _mm_loadu_si128(from));
    _mm_storeu_si128(into + 1, _mm_loadu_si128(from + 1));
    _mm_storeu_si128(into + 2, _mm_loadu_si128(from + 2));
    _mm_storeu_si128(into + 3, _mm_loadu_si128(from + 3));
  };
  for (; i + 128 <= n; i += 64) {
    const auto* block = reinterpret_cast<const __m128i*>(p + i);
    const __m128i a = _mm_loadu_si128(block);
    const __m128i b = _mm_loadu_si128(block + 1);
    const __m128i c = _mm_loadu_si128(block + 2);
    const __m128i d = _mm_loadu_si128(block + 3);
    std::uint64_t mask = static_cast<std::uint32_t>(_mm_movemask_epi8(a)) |
                         (static_cast<std::uint64_t>(_mm_movemask_epi8(b)) << 16) |
                         (static_cast<std::uint64_t>(_mm_movemask_epi8(c)) << 32) |
                         (static_cast<std::uint64_t>(_mm_movemask_epi8(d)) << 48);
    if (mask == 0) {
      auto* into = reinterpret_cast<__m128i*>(to);
      _mm_storeu_si128(into, a);
      _mm_storeu_si128(into + 1, b);
      _mm_storeu_si128(into + 2, c);
      _mm_storeu_si128(into + 3, d);
      to += 64;
      continue;
    }
    std::size_t start = 0;
    do {
      const std::size_t high = static_cast<std::size_t>(std::countr_zero(mask));
      copy64(to, p + i + start);
      to += high - start;
      if (!put_high(to, i + high)) return to;
      start = high + 1;
      mask &= mask - 1;
    } while (mask != 0);
    copy64(to, p + i + start);
    to += 64 - start;
  }
#endif
  for (; i < n; ++i) {
    if (p[i] < 0x80) {
      *to++ = p[i];
    } else if (!put_high(to, i)) {
      return to;
    }
  }
  return to;
}

template <DecodeMode M, class Buffer>
Result<void> charset_decode_single_byte_into(const SingleByteTable& table, const std::uint8_t* p,
                                             std::size_t n, Buffer& out) {
  const std::size_t high = n - charset_ascii_count(p, n);
  if (high == 0) {
    charset_append(out, p, n);
    return {};
  }
  std::size_t failed = n;
  std::uint8_t* begin = charset_open_output(out, n + 2 * high + CHARSET_OUTPUT_SLACK);
  std::uint8_t* end = charset_decode_single_byte<M>(table, p, n, begin, &failed);
  charset_trim_output(out, end);
  if constexpr (M == DecodeMode::Strict) {
    if (failed != n) return Charset::unassigned_byte_error(table.name(), failed, p[failed]);
  }
  return {};
}

// ---- UTF-16 -------------------------------------------------------------------

// The first failure of a strict UTF-16 decode: a lone surrogate unit, or an
// odd final byte.
struct CharsetUtf16Failure {
  bool failed = false;
  bool odd_byte = false;
  std::size_t position = 0;
  std::uint16_t unit = 0;
};

template <bool BigEndian>
std::uint16_t charset_utf16_unit(const std::uint8_t* p) noexcept {
  if constexpr (BigEndian) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
  } else {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
  }
}

// Decodes into out, which has room for 3 bytes per unit, 3 for an odd final
// byte, plus the slack.
template <bool BigEndian, DecodeMode M>
std::uint8_t* charset_decode_utf16(const std::uint8_t* p, std::size_t n, std::uint8_t* out,
                                   CharsetUtf16Failure* failure) noexcept {
  const std::size_t whole = n & ~static_cast<std::size_t>(1);
  std::size_t i = 0;
  while (i < whole) {
#if defined(__SSE2__)
    // Runs of units below 0x80, 16 units at a time.
    const __m128i non_ascii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    while (i + 32 <= whole) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
      if constexpr (BigEndian) {
        a = _mm_or_si128(_mm_slli_epi16(a, 8), _mm_srli_epi16(a, 8));
        b = _mm_or_si128(_mm_slli_epi16(b, 8), _mm_srli_epi16(b, 8));
      }
      const __m128i ascii_a = _mm_cmpeq_epi16(_mm_and_si128(a, non_ascii), zero);
      const __m128i ascii_b = _mm_cmpeq_epi16(_mm_and_si128(b, non_ascii), zero);
      const unsigned ascii =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(ascii_a, ascii_b)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
      if (ascii == 0xFFFF) {
        i += 32;
        out += 16;
        continue;
      }
      const std::size_t run = static_cast<std::size_t>(std::countr_one(ascii));
      i += 2 * run;
      out += run;
      break;
    }
    if (i == whole) break;
#endif
    // One stretch of units, up to and including the next unit below 0x80.
    do {
      const std::uint16_t unit = charset_utf16_unit<BigEndian>(p + i);
      if (unit < 0x80) {
        *out++ = static_cast<std::uint8_t>(unit);
        i += 2;
        break;
      }
      if (unit < 0x800) {
        out[0] = static_cast<std::uint8_t>(0xC0 | (unit >> 6));
        out[1] = static_cast<std::uint8_t>(0x80 | (unit & 0x3F));
        out += 2;
        i += 2;
        continue;
      }
      if (unit < 0xD800 || unit > 0xDFFF) {
        out[0] = static_cast<std::uint8_t>(0xE0 | (unit >> 12));
        out[1] = static_cast<std::uint8_t>(0x80 | ((unit >> 6) & 0x3F));
        out[2] = static_cast<std::uint8_t>(0x80 | (unit & 0x3F));
        out += 3;
        i += 2;
        continue;
      }
      if (unit <= 0xDBFF && i + 4 <= whole) {
        const std::uint16_t low = charset_utf16_unit<BigEndian>(p + i + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          const std::uint32_t scalar = 0x10000 +
                                       ((static_cast<std::uint32_t>(unit) & 0x3FF) << 10) +
                                       (static_cast<std::uint32_t>(low) & 0x3FF);
          out[0] = static_cast<std::uint8_t>(0xF0 | (scalar >> 18));
          out[1] = static_cast<std::uint8_t>(0x80 | ((scalar >> 12) & 0x3F));
          out[2] = static_cast<std::uint8_t>(0x80 | ((scalar >> 6) & 0x3F));
          out[3] = static_cast<std::uint8_t>(0x80 | (scalar & 0x3F));
          out += 4;
          i += 4;
          continue;
        }
      }
      // A lone surrogate: a low one, or a high one not followed by a low one.
      if constexpr (M == DecodeMode::Strict) {
        *failure = CharsetUtf16Failure{true, false, i, unit};
        return out;
      } else {
        std::memcpy(out, CHARSET_REPLACEMENT_UTF8, 3);
        out += 3;
        i += 2;
      }
    } while (i < whole);
  }
  if (whole != n) {
    if constexpr (M == DecodeMode::Strict) {
      *failure = CharsetUtf16Failure{true, true, whole, 0};
    } else {
      std::memcpy(out, CHARSET_REPLACEMENT_UTF8, 3);
      out += 3;
    }
  }
  return out;
}

template <bool BigEndian, DecodeMode M, class Buffer>
Result<void> charset_decode_utf16_into(const std::uint8_t* p, std::size_t n, Buffer& out) {
  if (n == 0) return {};
  CharsetUtf16Failure failure;
  std::uint8_t* begin =
      charset_open_output(out, 3 * (n / 2) + 3 * (n % 2) + CHARSET_OUTPUT_SLACK);
  std::uint8_t* end = charset_decode_utf16<BigEndian, M>(p, n, begin, &failure);
  charset_trim_output(out, end);
  if constexpr (M == DecodeMode::Strict) {
    if (failure.failed) {
      const StaticText name = Charset(BigEndian ? Charset::Utf16Be : Charset::Utf16Le).name();
      if (failure.odd_byte) {
        return Charset::end_of_input_error(name, failure.position, "a whole 16-bit code unit");
      }
      return Charset::lone_unit_error(name, failure.position, failure.unit);
    }
  }
  return {};
}

// ---- dispatch -------------------------------------------------------------------

template <class Buffer>
Result<void> charset_decode_strict(Charset charset, std::span<const std::uint8_t> bytes,
                                   Buffer& out) {
  const std::uint8_t* p = bytes.data();
  const std::size_t n = bytes.size();
  if (charset.is_single_byte()) {
    return charset_decode_single_byte_into<DecodeMode::Strict>(SingleByteTable::of(charset), p, n,
                                                               out);
  }
  switch (charset.id()) {
    case Charset::Utf8:
      return charset_decode_utf8_strict(p, n, out);
    case Charset::Utf16Le:
      return charset_decode_utf16_into<false, DecodeMode::Strict>(p, n, out);
    case Charset::Utf16Be:
      return charset_decode_utf16_into<true, DecodeMode::Strict>(p, n, out);
    case Charset::UsAscii:
      return charset_decode_ascii_strict(p, n, out);
    default:
      break;
  }
  panic("a charset without a strict decoder");
}

template <class Buffer>
void charset_decode_replacing(Charset charset, std::span<const std::uint8_t> bytes, Buffer& out) {
  const std::uint8_t* p = bytes.data();
  const std::size_t n = bytes.size();
  if (charset.is_single_byte()) {
    (void)charset_decode_single_byte_into<DecodeMode::Replacing>(SingleByteTable::of(charset), p,
                                                                 n, out);
    return;
  }
  switch (charset.id()) {
    case Charset::Utf8:
      charset_decode_utf8_lossy<DecodeMode::Replacing>(p, n, out);
      return;
    case Charset::Utf16Le:
      (void)charset_decode_utf16_into<false, DecodeMode::Replacing>(p, n, out);
      return;
    case Charset::Utf16Be:
      (void)charset_decode_utf16_into<true, DecodeMode::Replacing>(p, n, out);
      return;
    case Charset::UsAscii:
      charset_decode_ascii_replacing(p, n, out);
      return;
    default:
      break;
  }
  panic("a charset without a replacing decoder");
}

template <class Buffer>
std::size_t charset_decode_tolerant(Charset charset, std::span<const std::uint8_t> bytes,
                                    Buffer& out) {
  const std::uint8_t* p = bytes.data();
  const std::size_t n = bytes.size();
  if (charset.is_single_byte()) {
    const SingleByteTable& table = SingleByteTable::of(charset);
    // A set that assigns every byte decodes the same in every mode.
    if (table.assigns_every_byte()) {
      (void)charset_decode_single_byte_into<DecodeMode::Replacing>(table, p, n, out);
    } else {
      (void)charset_decode_single_byte_into<DecodeMode::Tolerant>(table, p, n, out);
    }
    return 0;
  }
  switch (charset.id()) {
    case Charset::Utf8:
    case Charset::UsAscii:
      return charset_decode_utf8_lossy<DecodeMode::Tolerant>(p, n, out);
    case Charset::Utf16Le:
      (void)charset_decode_utf16_into<false, DecodeMode::Replacing>(p, n, out);
      return 0;
    case Charset::Utf16Be:
      (void)charset_decode_utf16_into<true, DecodeMode::Replacing>(p, n, out);
      return 0;
    default:
      break;
  }
  panic("a charset without a tolerant decoder");
}

}  // namespace

// ---- scanners -------------------------------------------------------------------

std::size_t ascii_prefix_length(std::span<const std::uint8_t> bytes) noexcept {
  return charset_ascii_run(bytes.data(), bytes.size());
}

std::size_t utf8_valid_prefix_length(std::span<const std::uint8_t> bytes) noexcept {
  return charset_utf8_valid_prefix(bytes.data(), bytes.size());
}

std::size_t utf8_incomplete_tail_length(std::span<const std::uint8_t> bytes) noexcept {
  const std::size_t n = bytes.size();
  for (std::size_t k = 1; k <= 3 && k <= n; ++k) {
    const std::uint8_t byte = bytes[n - k];
    if ((byte & 0xC0) != 0x80) {
      const CharsetUtf8Sequence sequence = charset_utf8_sequence(bytes.data() + n - k, k);
      return sequence.truncated ? k : 0;
    }
  }
  return 0;
}

std::size_t utf16_incomplete_tail_length(std::span<const std::uint8_t> bytes,
                                         bool big_endian) noexcept {
  const std::size_t odd = bytes.size() % 2;
  const std::size_t whole = bytes.size() - odd;
  if (whole < 2) return odd;
  const std::uint16_t last = big_endian ? charset_utf16_unit<true>(bytes.data() + whole - 2)
                                        : charset_utf16_unit<false>(bytes.data() + whole - 2);
  return (last >= 0xD800 && last <= 0xDBFF) ? odd + 2 : odd;
}

std::size_t stream_tail_length(Charset charset, bool tolerant,
                               std::span<const std::uint8_t> bytes) noexcept {
  switch (charset.id()) {
    case Charset::Utf8:
      return utf8_incomplete_tail_length(bytes);
    case Charset::UsAscii:
      return tolerant ? utf8_incomplete_tail_length(bytes) : 0;
    case Charset::Utf16Le:
      return utf16_incomplete_tail_length(bytes, false);
    case Charset::Utf16Be:
      return utf16_incomplete_tail_length(bytes, true);
    default:
      return 0;
  }
}

// ---- Charset --------------------------------------------------------------------

Result<void> Charset::decode_into(std::span<const std::uint8_t> bytes, std::string& out) const {
  return charset_decode_strict(*this, bytes, out);
}

Result<void> Charset::decode_into(std::span<const std::uint8_t> bytes,
                                  std::vector<std::uint8_t>& out) const {
  return charset_decode_strict(*this, bytes, out);
}

void Charset::decode_replacing_into(std::span<const std::uint8_t> bytes, std::string& out) const {
  charset_decode_replacing(*this, bytes, out);
}

void Charset::decode_replacing_into(std::span<const std::uint8_t> bytes,
                                    std::vector<std::uint8_t>& out) const {
  charset_decode_replacing(*this, bytes, out);
}

std::size_t Charset::decode_tolerant_into(std::span<const std::uint8_t> bytes,
                                          std::string& out) const {
  return charset_decode_tolerant(*this, bytes, out);
}

std::size_t Charset::decode_tolerant_into(std::span<const std::uint8_t> bytes,
                                          std::vector<std::uint8_t>& out) const {
  return charset_decode_tolerant(*this, bytes, out);
}

Result<void> Charset::decode_chunk(bool tolerant, std::span<const std::uint8_t> data,
                                   std::size_t complete_length, std::uint64_t stream_position,
                                   std::string& out) const {
  VORTHAL_CHECK(complete_length <= data.size(),
                "a chunk's complete length exceeds the length of its data");
  const std::span<const std::uint8_t> complete = data.first(complete_length);
  if (tolerant) {
    decode_tolerant_into(complete, out);
    return {};
  }
  Result<void> decoded = decode_into(complete, out);
  if (decoded.ok()) return {};
  Error error = std::move(decoded).error();
  if (complete_length < data.size()) {
    std::string scratch;
    Result<void> whole = decode_into(data, scratch);
    if (!whole.ok()) error = std::move(whole).error();
  }
  if (const auto* codec = error.fields_if<ErrorKind::Codec>()) {
    return Error::codec(codec->format, charset_saturating_add(codec->position, stream_position),
                        codec->reason);
  }
  return error;
}

}  // namespace vorthal
