// core/decimal/int256.h: Int256, the signed 256-bit integer that holds the
// coefficients of decimal256 values, with its checked arithmetic, its decimal
// text and the exact rescaling steps of decimal coefficients.
//
// An Int256 is four 64-bit limbs of two's complement, least significant first,
// from -2^255 to 2^255 - 1. It is trivially copyable and 32 bytes wide, so a
// scalar can keep one inline. Arithmetic never wraps: every operation that can
// leave the range answers std::nullopt instead.
#pragma once

#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/error.h"
#include "core/result.h"

namespace vorthal {

struct StrippedFactor;

class Int256 {
 public:
  // Four 64-bit words, least significant first.
  using Limbs = std::array<std::uint64_t, 4>;

  // The number of decimal digits of 2^256 - 1, the longest magnitude.
  static constexpr std::size_t MAX_DIGITS = 78;

  constexpr Int256() noexcept : limbs_{0, 0, 0, 0} {}

  // Any built-in integer, sign-extended or zero-extended by its type.
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  constexpr Int256(T value) noexcept  // NOLINT(google-explicit-constructor)
      : limbs_{static_cast<std::uint64_t>(value), extension_of(value), extension_of(value),
               extension_of(value)} {}
  constexpr Int256(__int128 value) noexcept  // NOLINT(google-explicit-constructor)
      : limbs_{static_cast<std::uint64_t>(value),
               static_cast<std::uint64_t>(static_cast<unsigned __int128>(value) >> 64),
               value < 0 ? ~std::uint64_t{0} : 0, value < 0 ? ~std::uint64_t{0} : 0} {}
  constexpr Int256(unsigned __int128 value) noexcept  // NOLINT(google-explicit-constructor)
      : limbs_{static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64), 0,
               0} {}

  // from_limbs
  //
  // The integer whose two's-complement words these are.
  static constexpr Int256 from_limbs(const Limbs& limbs) noexcept {
    Int256 out;
    for (std::size_t i = 0; i < 4; ++i) out.limbs_[i] = limbs[i];
    return out;
  }

  static const Int256 MIN;  // -2^255
  static const Int256 MAX;  // 2^255 - 1

  constexpr Limbs limbs() const noexcept { return {limbs_[0], limbs_[1], limbs_[2], limbs_[3]}; }

  constexpr bool is_negative() const noexcept { return (limbs_[3] >> 63) != 0; }
  constexpr bool is_zero() const noexcept {
    return (limbs_[0] | limbs_[1] | limbs_[2] | limbs_[3]) == 0;
  }
  // -1, 0 or 1.
  constexpr int signum() const noexcept { return is_negative() ? -1 : is_zero() ? 0 : 1; }

  // fits_i128, to_i128
  //
  // Whether the value lies within the signed 128-bit range, and the value
  // there (none outside it).
  bool fits_i128() const noexcept;
  std::optional<__int128> to_i128() const noexcept;

  // magnitude
  //
  // The absolute value as an unsigned 256-bit number; -2^255 gives 2^255.
  Limbs magnitude() const noexcept;

  // from_magnitude
  //
  // The value with this unsigned magnitude and sign: none when a positive
  // magnitude is 2^255 or more or a negative one above 2^255.
  static std::optional<Int256> from_magnitude(const Limbs& magnitude, bool negative) noexcept;

  friend bool operator==(const Int256&, const Int256&) noexcept = default;
  friend std::strong_ordering operator<=>(const Int256& a, const Int256& b) noexcept;

  // checked_add, checked_sub, checked_mul, checked_neg
  //
  // The exact result, or none when it leaves the signed range. The product is
  // the unsigned product of the magnitudes (u256_checked_mul), negated when
  // the signs differ.
  std::optional<Int256> checked_add(const Int256& other) const noexcept;
  std::optional<Int256> checked_sub(const Int256& other) const noexcept;
  std::optional<Int256> checked_mul(const Int256& other) const noexcept;
  std::optional<Int256> checked_neg() const noexcept;

  // checked_div
  //
  // The quotient truncated toward zero, by long division of the magnitudes;
  // none for a zero divisor and for -2^255 divided by -1, the one quotient
  // outside the range.
  std::optional<Int256> checked_div(const Int256& divisor) const noexcept;

  // checked_rem
  //
  // The truncated remainder: the sign of the dividend, a magnitude below the
  // divisor's. None only for a zero divisor (-2^255 by -1 gives 0).
  std::optional<Int256> checked_rem(const Int256& divisor) const noexcept;

  // mul_by_ten
  //
  // Ten times the value; none when that leaves the signed range.
  std::optional<Int256> mul_by_ten() const noexcept;

  // div_by_ten_exact
  //
  // A tenth of the value when ten divides it; none when a remainder is left
  // (the quotient is never truncated).
  std::optional<Int256> div_by_ten_exact() const noexcept;

  // rescale
  //
  // A coefficient at scale `from` restated at scale `to`: the value itself for
  // equal scales, one mul_by_ten per unit of a higher target scale, one
  // div_by_ten_exact per unit of a lower one. None when a step fails.
  static std::optional<Int256> rescale(const Int256& value, std::int8_t from,
                                       std::int8_t to) noexcept;

  // div_by_unit
  //
  // The dividend for a divisor of 1, its negation for a divisor of -1 (none
  // for -2^255), none for every other divisor.
  static std::optional<Int256> div_by_unit(const Int256& dividend,
                                           const Int256& divisor) noexcept;

  // gcd
  //
  // The greatest common divisor by Euclid's algorithm over checked
  // remainders, made non-negative; -2^255, which has no positive
  // counterpart, is answered unchanged (gcd(-2^255, 0)). gcd(0, 0) is 0. None
  // only when a remainder step is refused, which a non-zero divisor never is.
  static std::optional<Int256> gcd(Int256 a, Int256 b) noexcept;

  // strip_factor
  //
  // Divides the factor out of the value while it divides exactly, keeping the
  // sign (1000 by 2 gives 125 and 3; -40 by 2 gives -5 and 3). Never fails:
  // zero, and a factor below 2, answer the value unchanged with a count of 0.
  static StrippedFactor strip_factor(const Int256& value, std::uint64_t factor) noexcept;

  // write_magnitude
  //
  // Appends the decimal digits of four limbs read as an unsigned 256-bit
  // number: no sign, no leading zeros, "0" for zero.
  static void write_magnitude(const Limbs& limbs, std::string& out);

  // write, to_string
  //
  // The decimal text: "-" and the digits of the magnitude for a negative
  // value, the digits alone otherwise; -2^255 writes "-" and the 77 digits of
  // 2^255.
  void write(std::string& out) const;
  std::string to_string() const;

  // from_str
  //
  // Reads a base-10 integer: Unicode white space around the text is ignored,
  // then one optional "+" or "-", then one or more ASCII digits (leading zeros
  // allowed). Fails with Parse "i256" at byte 0: "expected base-10 digits" for
  // an empty text, a lone sign or any other character; "integer exceeds 256
  // bits" when the magnitude needs more than 256 bits; "integer is outside the
  // signed 256-bit range" for a magnitude of 2^255 or more, except exactly
  // -2^255.
  static Result<Int256> from_str(std::string_view text);

 private:
  template <class T>
  static constexpr std::uint64_t extension_of(T value) noexcept {
    if constexpr (std::is_signed_v<T>) {
      return value < 0 ? ~std::uint64_t{0} : 0;
    } else {
      return 0;
    }
  }

  std::uint64_t limbs_[4];
};

inline constexpr Int256 Int256::MIN = Int256::from_limbs({0, 0, 0, std::uint64_t{1} << 63});
inline constexpr Int256 Int256::MAX = Int256::from_limbs(
    {~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0} >> 1});

// StrippedFactor
//
// What Int256::strip_factor leaves: the value after the divisions and their
// count.
struct StrippedFactor {
  Int256 rest;
  std::uint16_t count;
  friend bool operator==(const StrippedFactor&, const StrippedFactor&) = default;
};

static_assert(sizeof(Int256) == 32 && alignof(Int256) == 8);
static_assert(std::is_trivially_copyable_v<Int256>);

// u256_checked_mul
//
// The product of two unsigned 256-bit numbers (four words, least significant
// first), or none when it needs more than 256 bits.
std::optional<Int256::Limbs> u256_checked_mul(const Int256::Limbs& x,
                                              const Int256::Limbs& y) noexcept;

// Int256Text
//
// The decimal text of an Int256 right-aligned in a buffer of 78 bytes: the
// text is the bytes from `start` to the end.
struct Int256Text {
  std::array<char, Int256::MAX_DIGITS> bytes;
  std::uint8_t start;

  std::string_view view() const noexcept {
    return {bytes.data() + start, bytes.size() - start};
  }
};

// i256_to_decimal_text
//
// The decimal text of the value (as Int256::write writes it) without
// allocating: at least one digit, "-" before the first one for a negative
// value. 78 bytes hold the sign and the 77 digits of 2^255.
Int256Text i256_to_decimal_text(const Int256& value) noexcept;

// Lets GoogleTest print an Int256 as its decimal text.
void PrintTo(const Int256& value, std::ostream* out);

}  // namespace vorthal
