// fuzz/identifier_fuzz.cc: reads the input as a CUSIP, SEDOL, ISIN and FIGI
// and checks what must hold whatever the bytes:
//   - a parse either fails with InvalidRecord (the ASCII step) or
//     InvalidDataType under the kind's name, or answers a value of the kind's
//     width that its validator accepts, whose body's check digit is its last
//     character and which parses back to itself;
//   - the validator and the check-digit routine answer on any text, a digit
//     0 to 9 when they answer one;
//   - a text that is canonical parses to itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/codes/cusip_code.h"
#include "core/codes/figi_code.h"
#include "core/codes/isin_code.h"
#include "core/codes/sedol_code.h"

namespace {

using namespace vorthal;

[[noreturn]] void fuzz_fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void fuzz_check(bool holds, const char* what) {
  if (!holds) fuzz_fail(what);
}

template <class Code>
void fuzz_code(std::string_view text) {
  auto parsed = Code::parse(text);
  if (!parsed.ok()) {
    const ErrorKind kind = parsed.error().kind();
    fuzz_check(kind == ErrorKind::InvalidRecord || kind == ErrorKind::InvalidDataType,
               "a parse failed with another error kind");
    if (kind == ErrorKind::InvalidDataType) {
      fuzz_check(parsed.error().template fields<ErrorKind::InvalidDataType>().kind.view() == Code::KIND.view(),
                 "a parse error names another kind");
    }
    fuzz_check(!parsed.error().message().empty(), "a parse error has no message");
  } else {
    const std::string_view stored = parsed->text();
    fuzz_check(stored.size() == Code::WIDTH, "a parsed code has another width");
    fuzz_check(!Code::validate(stored).has_value(), "a parsed code fails its validator");
    const auto digit = Code::check_digit(stored.substr(0, Code::WIDTH - 1));
    fuzz_check(digit.has_value() && *digit == stored.back() - '0',
               "a parsed code is not closed by its check digit");
    auto again = Code::parse(stored);
    fuzz_check(again.ok() && *again == *parsed, "a parsed code does not parse back to itself");
  }
  if (const auto message = Code::validate(text)) {
    fuzz_check(!message->empty(), "a validator answered an empty message");
  }
  for (std::size_t n = 0; n <= text.size() && n <= Code::WIDTH + 1; ++n) {
    const auto digit = Code::check_digit(text.substr(0, n));
    fuzz_check(!digit || (*digit >= 0 && *digit <= 9), "a check digit outside 0 to 9");
  }
}

template <class Code>
void fuzz_canonical(std::string_view text) {
  if (!Code::is_canonical(text)) return;
  auto parsed = Code::parse(text);
  fuzz_check(parsed.ok() && parsed->text() == text, "a canonical text does not parse to itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz_code<CusipCode>(text);
  fuzz_code<SedolCode>(text);
  fuzz_code<IsinCode>(text);
  fuzz_code<FigiCode>(text);
  fuzz_canonical<IsinCode>(text);
  fuzz_canonical<FigiCode>(text);
  if (size >= 2) (void)FigiCode::is_reserved_prefix(text.substr(0, 2));
  return 0;
}
