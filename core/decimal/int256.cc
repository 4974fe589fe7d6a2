#include "core/decimal/int256.h"

#include <bit>
#include <ostream>

#include "core/decimal/int256_internal.h"
#include "core/error.h"
#include "core/string/ascii.h"
#include "core/string/trim.h"

namespace vorthal {

namespace {

using I256Limbs = Int256::Limbs;
using I256Wide = unsigned __int128;

constexpr std::uint64_t I256_TEN_POW_19 = 10'000'000'000'000'000'000ULL;

bool u256_is_zero(const I256Limbs& a) { return (a[0] | a[1] | a[2] | a[3]) == 0; }

// The number of limbs up to the most significant non-zero one.
int u256_significant_limbs(const I256Limbs& a) {
  int n = 4;
  while (n > 0 && a[n - 1] == 0) --n;
  return n;
}

int u256_compare(const I256Limbs& a, const I256Limbs& b) {
  for (int i = 3; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// The two's-complement negation modulo 2^256.
I256Limbs u256_negate(const I256Limbs& a) {
  I256Limbs out{};
  std::uint64_t carry = 1;
  for (std::size_t i = 0; i < 4; ++i) {
    const I256Wide sum = static_cast<I256Wide>(~a[i]) + carry;
    out[i] = static_cast<std::uint64_t>(sum);
    carry = static_cast<std::uint64_t>(sum >> 64);
  }
  return out;
}

// a = a * factor + addend; answers the word carried out of the top.
std::uint64_t u256_mul_add_word(I256Limbs& a, std::uint64_t factor, std::uint64_t addend) {
  std::uint64_t carry = addend;
  for (std::size_t i = 0; i < 4; ++i) {
    const I256Wide product = static_cast<I256Wide>(a[i]) * factor + carry;
    a[i] = static_cast<std::uint64_t>(product);
    carry = static_cast<std::uint64_t>(product >> 64);
  }
  return carry;
}

// a = a / divisor (divisor non-zero); answers the remainder.
std::uint64_t u256_div_word(I256Limbs& a, std::uint64_t divisor) {
  std::uint64_t remainder = 0;
  for (int i = u256_significant_limbs(a) - 1; i >= 0; --i) {
    const I256Wide current = (static_cast<I256Wide>(remainder) << 64) | a[i];
    a[i] = static_cast<std::uint64_t>(current / divisor);
    remainder = static_cast<std::uint64_t>(current % divisor);
  }
  return remainder;
}

// Long division of unsigned 256-bit numbers, v non-zero: the quotient and the
// remainder, by Knuth's algorithm D over 64-bit digits.
void u256_divmod(const I256Limbs& u, const I256Limbs& v, I256Limbs& quotient,
                 I256Limbs& remainder) {
  quotient = I256Limbs{};
  remainder = I256Limbs{};
  const int n = u256_significant_limbs(v);
  const int m = u256_significant_limbs(u);
  if (u256_compare(u, v) < 0) {
    remainder = u;
    return;
  }
  if (n == 1) {
    quotient = u;
    remainder[0] = u256_div_word(quotient, v[0]);
    return;
  }
  // Normalise so that the divisor's top digit has its high bit set.
  const int shift = std::countl_zero(v[n - 1]);
  const auto high_part = [shift](std::uint64_t low) {
    return shift == 0 ? 0 : low >> (64 - shift);
  };
  std::uint64_t vn[4] = {0, 0, 0, 0};
  std::uint64_t un[5] = {0, 0, 0, 0, 0};
  for (int i = n - 1; i > 0; --i) vn[i] = (v[i] << shift) | high_part(v[i - 1]);
  vn[0] = v[0] << shift;
  un[m] = high_part(u[m - 1]);
  for (int i = m - 1; i > 0; --i) un[i] = (u[i] << shift) | high_part(u[i - 1]);
  un[0] = u[0] << shift;

  constexpr I256Wide BASE = static_cast<I256Wide>(1) << 64;
  for (int j = m - n; j >= 0; --j) {
    const I256Wide top = (static_cast<I256Wide>(un[j + n]) << 64) | un[j + n - 1];
    I256Wide qhat = top / vn[n - 1];
    I256Wide rhat = top % vn[n - 1];
    while (qhat >= BASE || qhat * vn[n - 2] > ((rhat << 64) | un[j + n - 2])) {
      --qhat;
      rhat += vn[n - 1];
      if (rhat >= BASE) break;
    }
    // un[j .. j+n] -= qhat * vn
    std::uint64_t borrow = 0;
    std::uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
      const I256Wide product = qhat * vn[i] + carry;
      carry = static_cast<std::uint64_t>(product >> 64);
      const auto low = static_cast<std::uint64_t>(product);
      const std::uint64_t word = un[i + j];
      const std::uint64_t diff = word - low;
      const std::uint64_t next_borrow = (word < low) | (diff < borrow);
      un[i + j] = diff - borrow;
      borrow = next_borrow;
    }
    const std::uint64_t word = un[j + n];
    const std::uint64_t diff = word - carry;
    const bool negative = (word < carry) | (diff < borrow);
    un[j + n] = diff - borrow;
    if (negative) {  // qhat was one too large: add the divisor back
      --qhat;
      std::uint64_t add_carry = 0;
      for (int i = 0; i < n; ++i) {
        const I256Wide sum = static_cast<I256Wide>(un[i + j]) + vn[i] + add_carry;
        un[i + j] = static_cast<std::uint64_t>(sum);
        add_carry = static_cast<std::uint64_t>(sum >> 64);
      }
      un[j + n] += add_carry;
    }
    quotient[j] = static_cast<std::uint64_t>(qhat);
  }
  for (int i = 0; i < n; ++i) {
    remainder[i] = (un[i] >> shift) | (shift == 0 ? 0 : un[i + 1] << (64 - shift));
  }
}

// Writes the up to 19 decimal digits of a chunk backwards ending at `end`;
// with `pad`, exactly 19 digits. Answers the new start.
std::size_t int256_write_chunk(char* bytes, std::size_t end, std::uint64_t chunk, bool pad) {
  std::size_t at = end;
  const std::size_t stop = end - 19;
  do {
    bytes[--at] = static_cast<char>('0' + chunk % 10);
    chunk /= 10;
  } while (chunk != 0 || (pad && at > stop));
  return at;
}

// The digits of a magnitude right-aligned in the buffer; answers the start.
std::size_t int256_write_magnitude_digits(I256Limbs magnitude,
                                          std::array<char, Int256::MAX_DIGITS>& bytes) {
  std::size_t at = bytes.size();
  while (true) {
    const std::uint64_t chunk = u256_div_word(magnitude, I256_TEN_POW_19);
    const bool more = !u256_is_zero(magnitude);
    at = int256_write_chunk(bytes.data(), at, chunk, more);
    if (!more) return at;
  }
}

}  // namespace

std::optional<Int256::Limbs> u256_checked_mul(const Int256::Limbs& x,
                                              const Int256::Limbs& y) noexcept {
  std::uint64_t product[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < 4; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const I256Wide partial = static_cast<I256Wide>(x[i]) * y[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint64_t>(partial);
      carry = static_cast<std::uint64_t>(partial >> 64);
    }
    product[i + 4] = carry;
  }
  if ((product[4] | product[5] | product[6] | product[7]) != 0) return std::nullopt;
  return Int256::Limbs{product[0], product[1], product[2], product[3]};
}

bool Int256::fits_i128() const noexcept {
  const auto extension =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(limbs_[1]) >> 63);
  return limbs_[2] == extension && limbs_[3] == extension;
}

std::optional<__int128> Int256::to_i128() const noexcept {
  if (!fits_i128()) return std::nullopt;
  return static_cast<__int128>((static_cast<I256Wide>(limbs_[1]) << 64) | limbs_[0]);
}

Int256::Limbs Int256::magnitude() const noexcept {
  return is_negative() ? u256_negate(limbs()) : limbs();
}

std::optional<Int256> Int256::from_magnitude(const Limbs& magnitude, bool negative) noexcept {
  if (negative) {
    if (u256_compare(magnitude, MIN.limbs()) > 0) return std::nullopt;
    return from_limbs(u256_negate(magnitude));
  }
  if ((magnitude[3] >> 63) != 0) return std::nullopt;
  return from_limbs(magnitude);
}

std::strong_ordering operator<=>(const Int256& a, const Int256& b) noexcept {
  const auto top_a = static_cast<std::int64_t>(a.limbs_[3]);
  const auto top_b = static_cast<std::int64_t>(b.limbs_[3]);
  if (top_a != top_b) return top_a <=> top_b;
  for (int i = 2; i >= 0; --i) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
  }
  return std::strong_ordering::equal;
}

std::optional<Int256> Int256::checked_add(const Int256& other) const noexcept {
  Int256 out;
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const I256Wide sum = static_cast<I256Wide>(limbs_[i]) + other.limbs_[i] + carry;
    out.limbs_[i] = static_cast<std::uint64_t>(sum);
    carry = static_cast<std::uint64_t>(sum >> 64);
  }
  if (is_negative() == other.is_negative() && out.is_negative() != is_negative()) {
    return std::nullopt;
  }
  return out;
}

std::optional<Int256> Int256::checked_sub(const Int256& other) const noexcept {
  Int256 out;
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint64_t diff = limbs_[i] - other.limbs_[i];
    const std::uint64_t next_borrow = (limbs_[i] < other.limbs_[i]) | (diff < borrow);
    out.limbs_[i] = diff - borrow;
    borrow = next_borrow;
  }
  if (is_negative() != other.is_negative() && out.is_negative() != is_negative()) {
    return std::nullopt;
  }
  return out;
}

std::optional<Int256> Int256::checked_mul(const Int256& other) const noexcept {
  const auto product = u256_checked_mul(magnitude(), other.magnitude());
  if (!product) return std::nullopt;
  return from_magnitude(*product, is_negative() != other.is_negative());
}

std::optional<Int256> Int256::checked_neg() const noexcept {
  if (*this == MIN) return std::nullopt;
  return from_limbs(u256_negate(limbs()));
}

std::optional<Int256> Int256::checked_div(const Int256& divisor) const noexcept {
  if (divisor.is_zero()) return std::nullopt;
  Int256::Limbs quotient;
  Int256::Limbs remainder;
  u256_divmod(magnitude(), divisor.magnitude(), quotient, remainder);
  return from_magnitude(quotient, is_negative() != divisor.is_negative());
}

std::optional<Int256> Int256::checked_rem(const Int256& divisor) const noexcept {
  if (divisor.is_zero()) return std::nullopt;
  Int256::Limbs quotient;
  Int256::Limbs remainder;
  u256_divmod(magnitude(), divisor.magnitude(), quotient, remainder);
  return from_magnitude(remainder, is_negative());
}

std::optional<Int256> Int256::mul_by_ten() const noexcept {
  Int256::Limbs magnitude_of = magnitude();
  if (u256_mul_add_word(magnitude_of, 10, 0) != 0) return std::nullopt;
  return from_magnitude(magnitude_of, is_negative());
}

std::optional<Int256> Int256::div_by_ten_exact() const noexcept {
  Int256::Limbs magnitude_of = magnitude();
  if (u256_div_word(magnitude_of, 10) != 0) return std::nullopt;
  return from_magnitude(magnitude_of, is_negative());
}

std::optional<Int256> Int256::rescale(const Int256& value, std::int8_t from,
                                      std::int8_t to) noexcept {
  Int256 out = value;
  // A non-zero value fails within 78 steps either way; zero stays zero.
  for (int step = from; step < to; ++step) {
    const auto next = out.mul_by_ten();
    if (!next) return std::nullopt;
    out = *next;
  }
  for (int step = from; step > to; --step) {
    const auto next = out.div_by_ten_exact();
    if (!next) return std::nullopt;
    out = *next;
  }
  return out;
}

std::optional<Int256> Int256::div_by_unit(const Int256& dividend,
                                          const Int256& divisor) noexcept {
  if (divisor == Int256(1)) return dividend;
  if (divisor == Int256(-1)) return dividend.checked_neg();
  return std::nullopt;
}

std::optional<Int256> Int256::gcd(Int256 a, Int256 b) noexcept {
  // Magnitudes within 128 bits, the usual case of decimal coefficients, take
  // Euclid's steps in native arithmetic; the gcd of two magnitudes below 2^128
  // is below 2^128 too, so it fits the signed range.
  const Limbs a_magnitude = a.magnitude();
  const Limbs b_magnitude = b.magnitude();
  if ((a_magnitude[2] | a_magnitude[3] | b_magnitude[2] | b_magnitude[3]) == 0) {
    unsigned __int128 x = (static_cast<unsigned __int128>(a_magnitude[1]) << 64) | a_magnitude[0];
    unsigned __int128 y = (static_cast<unsigned __int128>(b_magnitude[1]) << 64) | b_magnitude[0];
    while (y != 0) {
      if ((x >> 64) == 0 && (y >> 64) == 0) {
        std::uint64_t u = static_cast<std::uint64_t>(x);
        std::uint64_t v = static_cast<std::uint64_t>(y);
        while (v != 0) {
          const std::uint64_t r = u % v;
          u = v;
          v = r;
        }
        return Int256(static_cast<unsigned __int128>(u));
      }
      const unsigned __int128 r = x % y;
      x = y;
      y = r;
    }
    return Int256(x);
  }
  while (!b.is_zero()) {
    const auto remainder = a.checked_rem(b);
    if (!remainder) return std::nullopt;
    a = b;
    b = *remainder;
  }
  if (a.is_negative() && a != MIN) return from_limbs(u256_negate(a.limbs()));
  return a;
}

StrippedFactor Int256::strip_factor(const Int256& value,
                                            std::uint64_t factor) noexcept {
  if (value.is_zero() || factor < 2) return {value, 0};
  Int256::Limbs rest = value.magnitude();
  std::uint16_t count = 0;
  if (factor == 2) {
    // The factors of two are the trailing zero bits: one shift takes them all.
    std::size_t zero_limbs = 0;
    while (rest[zero_limbs] == 0) ++zero_limbs;  // the value is not zero
    const unsigned bits = static_cast<unsigned>(std::countr_zero(rest[zero_limbs]));
    Int256::Limbs shifted{};
    for (std::size_t i = zero_limbs; i < 4; ++i) {
      std::uint64_t word = rest[i] >> bits;
      if (bits != 0 && i + 1 < 4) word |= rest[i + 1] << (64 - bits);
      shifted[i - zero_limbs] = word;
    }
    count = static_cast<std::uint16_t>(zero_limbs * 64 + bits);
    return {*from_magnitude(shifted, value.is_negative()), count};
  }
  // Within one limb the divisions are native.
  while ((rest[1] | rest[2] | rest[3]) == 0 && rest[0] % factor == 0) {
    rest[0] /= factor;
    ++count;
  }
  if ((rest[1] | rest[2] | rest[3]) == 0) return {*from_magnitude(rest, value.is_negative()), count};
  while (true) {
    Int256::Limbs quotient = rest;
    if (u256_div_word(quotient, factor) != 0) break;
    rest = quotient;
    ++count;
  }
  // A magnitude that only shrank fits the sign it had.
  return {*from_magnitude(rest, value.is_negative()), count};
}

void Int256::write_magnitude(const Limbs& limbs, std::string& out) {
  std::array<char, MAX_DIGITS> bytes;
  const std::size_t start = int256_write_magnitude_digits(limbs, bytes);
  out.append(bytes.data() + start, bytes.size() - start);
}

Int256Text i256_to_decimal_text(const Int256& value) noexcept {
  Int256Text text;
  std::size_t start = int256_write_magnitude_digits(value.magnitude(), text.bytes);
  // 2^255 has 77 digits, so a sign always has room.
  if (value.is_negative()) text.bytes[--start] = '-';
  text.start = static_cast<std::uint8_t>(start);
  return text;
}

void Int256::write(std::string& out) const { out += i256_to_decimal_text(*this).view(); }

std::string Int256::to_string() const {
  return std::string(i256_to_decimal_text(*this).view());
}

Result<Int256> Int256::from_str(std::string_view text) {
  std::string_view digits = trim_unicode_white_space(text);
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  bool all_digits = !digits.empty();
  for (char c : digits) all_digits = all_digits && is_ascii_digit(c);
  if (!all_digits) return Error::parse("i256", 0, "expected base-10 digits");
  const auto reading = int256_internal::read_digits(negative, digits, {});
  switch (reading.fault) {
    case int256_internal::DigitsFault::None:
      return reading.value;
    case int256_internal::DigitsFault::Exceeds256Bits:
      return Error::parse("i256", 0, "integer exceeds 256 bits");
    case int256_internal::DigitsFault::OutsideSignedRange:
      return Error::parse("i256", 0, "integer is outside the signed 256-bit range");
  }
  return Error::parse("i256", 0, "expected base-10 digits");
}

void PrintTo(const Int256& value, std::ostream* out) {
  *out << i256_to_decimal_text(value).view();
}

namespace int256_internal {

DigitsReading read_digits(bool negative, std::string_view high, std::string_view low) noexcept {
  // Leading zeros carry nothing.
  while (!high.empty() && high.front() == '0') high.remove_prefix(1);
  if (high.empty()) {
    while (!low.empty() && low.front() == '0') low.remove_prefix(1);
  }
  const std::size_t count = high.size() + low.size();
  // 79 significant digits are at least 10^78, above 2^256 - 1.
  if (count > Int256::MAX_DIGITS) return {Int256(), DigitsFault::Exceeds256Bits};
  const auto digit_at = [&](std::size_t i) {
    return static_cast<std::uint64_t>((i < high.size() ? high[i] : low[i - high.size()]) - '0');
  };
  Int256::Limbs magnitude{};
  std::size_t at = 0;
  // The first chunk takes the odd digits, every later one 19.
  std::size_t chunk_size = count % 19 == 0 ? 19 : count % 19;
  while (at < count) {
    std::uint64_t chunk = 0;
    std::uint64_t scale = 1;
    for (std::size_t i = 0; i < chunk_size; ++i) {
      chunk = chunk * 10 + digit_at(at + i);
      scale *= 10;
    }
    if (u256_mul_add_word(magnitude, scale, chunk) != 0) {
      return {Int256(), DigitsFault::Exceeds256Bits};
    }
    at += chunk_size;
    chunk_size = 19;
  }
  const auto value = Int256::from_magnitude(magnitude, negative);
  if (!value) return {Int256(), DigitsFault::OutsideSignedRange};
  return {*value, DigitsFault::None};
}

}  // namespace int256_internal

}  // namespace vorthal
