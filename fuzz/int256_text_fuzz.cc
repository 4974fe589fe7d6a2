// fuzz/int256_text_fuzz.cc: the readers of signed 256-bit integers, decimal
// numbers and versions on arbitrary text, and the 256-bit arithmetic on
// arbitrary words. Checks what must hold whatever the bytes:
//   - Int256::from_str either fails with Parse "i256" at byte 0 for one of its
//     three reasons, or answers a value whose text has no leading zero and
//     reads back to the same value;
//   - the decimal reader fails with Parse "decimal" or InvalidRecord, or
//     answers a coefficient at the datatype's scale (within 128 bits below
//     decimal256) whose written text reads back to it whenever it reads;
//   - Version::from_str fails with Parse "version" inside the text, or answers
//     a version whose text form reads back to it;
//   - the first 64 bytes read as two integers divide by the definition
//     (a = q * b + r, |r| < |b|, r of a's sign) and add and subtract back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/decimal/decimal_text.h"
#include "core/decimal/int256.h"
#include "core/error.h"
#include "core/version/version_value.h"

namespace {

using namespace vorthal;

[[noreturn]] void fuzz_fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void fuzz_check(bool holds, const char* what) {
  if (!holds) fuzz_fail(what);
}

void fuzz_int256_text(std::string_view text) {
  const auto parsed = Int256::from_str(text);
  if (!parsed.ok()) {
    const auto* fields = parsed.error().fields_if<ErrorKind::Parse>();
    fuzz_check(fields != nullptr, "an integer text failed with another error kind");
    fuzz_check(fields->target == "i256" && fields->position == 0,
               "an integer text failed with another target or position");
    fuzz_check(fields->reason == "expected base-10 digits" ||
                   fields->reason == "integer exceeds 256 bits" ||
                   fields->reason == "integer is outside the signed 256-bit range",
               "an integer text failed with another reason");
    return;
  }
  const std::string written = parsed->to_string();
  const std::string_view digits = std::string_view(written).substr(parsed->is_negative() ? 1 : 0);
  fuzz_check(!digits.empty() && (digits == "0" || digits[0] != '0'),
             "an integer was written with a leading zero");
  const auto again = Int256::from_str(written);
  fuzz_check(again.ok() && *again == *parsed, "a written integer does not read back");
}

void fuzz_decimal_text(std::string_view text, const DataType& type) {
  const auto read = parse_decimal_coefficient(type, text);
  if (!read.ok()) {
    const ErrorKind kind = read.error().kind();
    fuzz_check(kind == ErrorKind::Parse || kind == ErrorKind::InvalidRecord,
               "a decimal text failed with another error kind");
    if (kind == ErrorKind::Parse) {
      fuzz_check(read.error().fields<ErrorKind::Parse>().target == "decimal",
                 "a decimal text failed with another target");
    }
    return;
  }
  const auto params = type.as_decimal();
  fuzz_check(read->scale == params->scale, "a decimal was read at another scale");
  fuzz_check(read->is_decimal256 || read->coefficient.fits_i128(),
             "a decimal below decimal256 exceeds 128 bits");
  const std::string written = Decimal::to_text(read->coefficient, read->scale);
  const auto again = parse_decimal_coefficient(type, written);
  // A negative scale writes zeros into the digits, which may then overflow.
  fuzz_check(!again.ok() ? params->scale < 0 : again->coefficient == read->coefficient,
             "a written decimal does not read back");
}

void fuzz_version_text(std::string_view text) {
  const auto parsed = Version::from_str(text);
  if (!parsed.ok()) {
    const auto* fields = parsed.error().fields_if<ErrorKind::Parse>();
    fuzz_check(fields != nullptr && fields->target == "version",
               "a version text failed with another error");
    fuzz_check(fields->position < text.size() || (text.empty() && fields->position == 0),
               "a version error points outside the text");
    return;
  }
  const auto again = Version::from_str(parsed->to_string());
  fuzz_check(again.ok() && *again == *parsed, "a written version does not read back");
}

int fuzz_compare_magnitudes(const Int256::Limbs& a, const Int256::Limbs& b) {
  for (int i = 3; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

void fuzz_arithmetic(const std::uint8_t* data) {
  Int256::Limbs x;
  Int256::Limbs y;
  std::memcpy(x.data(), data, 32);
  std::memcpy(y.data(), data + 32, 32);
  const Int256 a = Int256::from_limbs(x);
  const Int256 b = Int256::from_limbs(y);
  if (const auto sum = a.checked_add(b)) {
    fuzz_check(sum->checked_sub(b) == a, "a sum does not subtract back");
  }
  if (const auto product = a.checked_mul(b); product && !b.is_zero()) {
    fuzz_check(product->checked_div(b) == a, "a product does not divide back");
  }
  const auto q = a.checked_div(b);
  const auto r = a.checked_rem(b);
  if (b.is_zero()) {
    fuzz_check(!q && !r, "a division by zero answered");
    return;
  }
  fuzz_check(r.has_value(), "a remainder was refused");
  if (a == Int256::MIN && b == Int256(-1)) {
    fuzz_check(!q && r->is_zero(), "-2^255 by -1 answered wrongly");
    return;
  }
  fuzz_check(q.has_value(), "a quotient was refused");
  const auto back = q->checked_mul(b);
  fuzz_check(back && back->checked_add(*r) == a, "quotient times divisor plus remainder is not a");
  fuzz_check(fuzz_compare_magnitudes(r->magnitude(), b.magnitude()) < 0,
             "a remainder is not below the divisor");
  fuzz_check(r->is_zero() || r->is_negative() == a.is_negative(),
             "a remainder has the divisor's sign");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const DataType decimal_types[] = {
      DataType::decimal_unchecked(DataTypeTag::Decimal128, 38, 2),
      DataType::decimal_unchecked(DataTypeTag::Decimal32, 9, 0),
      DataType::decimal_unchecked(DataTypeTag::Decimal256, 76, -5),
      DataType::decimal_unchecked(DataTypeTag::Decimal256, 76, 76),
  };
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz_int256_text(text);
  for (const DataType& type : decimal_types) fuzz_decimal_text(text, type);
  fuzz_version_text(text);
  if (size >= 64) fuzz_arithmetic(data);
  return 0;
}
