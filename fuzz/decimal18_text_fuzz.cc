// fuzz/decimal18_text_fuzz.cc: the reader of decimal texts with 18
// fractional digits (iceberg_decimal_from_text) on arbitrary text.
//
// Checks, beyond not crashing: a failure is a Parse error of "decimal" at
// byte 0 whose message ends with the input; a value lies strictly between
// -10^38 and 10^38, its plain text ("-", the integer digits, "." and 18
// fraction digits) reads back to it, and a text that begins with a digit
// reads negated behind a "-".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/decimal/decimal18_text.h"
#include "core/error.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace vorthal;

constexpr unsigned __int128 decimal18_fuzz_pow10(int n) {
  unsigned __int128 value = 1;
  for (int i = 0; i < n; ++i) value *= 10;
  return value;
}

std::string decimal18_fuzz_digits(unsigned __int128 value, std::size_t width) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// The plain text of a count of 10^-18 units.
std::string decimal18_fuzz_text(__int128 value) {
  const unsigned __int128 magnitude =
      value < 0 ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
  constexpr unsigned __int128 unit = decimal18_fuzz_pow10(18);
  return (value < 0 ? "-" : "") + decimal18_fuzz_digits(magnitude / unit, 1) + "." +
         decimal18_fuzz_digits(magnitude % unit, 18);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Result<__int128> read = iceberg_decimal_from_text(text);
  if (!read.ok()) {
    vorthal_fuzz::check(read.error().kind() == ErrorKind::Parse, "a failure is a Parse error");
    const auto& f = read.error().fields<ErrorKind::Parse>();
    vorthal_fuzz::check(f.target.view() == "decimal", "the error names decimal");
    vorthal_fuzz::check(f.position == 0, "the error is at byte 0");
    vorthal_fuzz::check(std::string_view(f.reason).ends_with(text),
                         "the error ends with the input");
    return 0;
  }
  constexpr auto bound = static_cast<__int128>(decimal18_fuzz_pow10(38));
  vorthal_fuzz::check(-bound < *read && *read < bound, "a value has at most 38 digits");
  const Result<__int128> again = iceberg_decimal_from_text(decimal18_fuzz_text(*read));
  vorthal_fuzz::check(again.ok() && *again == *read, "the plain text reads back");
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    const Result<__int128> negated = iceberg_decimal_from_text("-" + std::string(text));
    vorthal_fuzz::check(negated.ok() && *negated == -*read, "a minus sign negates");
  }
  return 0;
}
