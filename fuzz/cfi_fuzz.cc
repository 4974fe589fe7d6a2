// fuzz/cfi_fuzz.cc: reads the input as a CFI code and, split in two, as a
// pair of codes to merge, and checks what must hold whatever the bytes:
//   - a parse either fails with InvalidRecord (the ASCII step) or answers a
//     text of at most 6 bytes, every byte ASCII and none NUL, that parses back
//     to itself;
//   - a decode answers only for six bytes, and answers their letters;
//   - a merge answers only when both sides decode with the same category and
//     group; its code decodes, wraps as a CfiCode, states no attribute letter
//     that neither side stated, and is the same in either order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/codes/cfi_code.h"

namespace {

using namespace vorthal;

[[noreturn]] void fuzz_fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void fuzz_check(bool holds, const char* what) {
  if (!holds) fuzz_fail(what);
}

void fuzz_parse(std::string_view text) {
  auto parsed = CfiCode::parse(text);
  if (!parsed.ok()) {
    fuzz_check(parsed.error().kind() == ErrorKind::InvalidRecord,
               "a parse failed with another error kind");
    return;
  }
  const std::string_view kept = parsed->text();
  fuzz_check(kept.size() <= CfiCode::WIDTH, "a parse kept more than 6 bytes");
  fuzz_check(text.substr(0, kept.size()) == kept, "a parse changed the text");
  for (char c : kept) {
    fuzz_check(c != '\0' && static_cast<unsigned char>(c) < 0x80, "a parse kept a NUL or non-ASCII");
  }
  auto again = CfiCode::parse(kept);
  fuzz_check(again.ok() && *again == *parsed, "a parsed code does not parse to itself");
}

void fuzz_decode(std::string_view text) {
  const auto letters = CfiCode::decode(text);
  if (!letters) return;
  fuzz_check(text.size() == CfiCode::WIDTH, "a decode answered for a text not of 6 bytes");
  const auto code = letters->code();
  fuzz_check(std::string_view(code.data(), code.size()) == text, "a decode changed the letters");
}

void fuzz_merge(std::string_view a, std::string_view b) {
  const auto merged = CfiCode::merge(a, b);
  const auto reversed = CfiCode::merge(b, a);
  fuzz_check(merged.has_value() == reversed.has_value() && (!merged || *merged == *reversed),
             "a merge depends on the order");
  const auto x = CfiCode::decode(a);
  const auto y = CfiCode::decode(b);
  const bool mergeable = x && y && x->category == y->category && x->group == y->group;
  fuzz_check(merged.has_value() == mergeable, "a merge answered against the decode");
  if (!merged) return;
  const std::string_view m(merged->data(), merged->size());
  fuzz_check(CfiCode::decode(m).has_value(), "a merged code does not decode");
  fuzz_check(CfiCode::from_merged(*merged).text() == m, "a merged code does not wrap");
  for (std::size_t i = 2; i < CfiCode::WIDTH; ++i) {
    fuzz_check(m[i] == 'X' || m[i] == a[i] || m[i] == b[i], "a merge invented a letter");
  }
  fuzz_check(*CfiCode::merge(m, m) == *merged, "a merged code merged with itself changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz_parse(text);
  fuzz_decode(text);
  if (size >= 12) {
    fuzz_merge(text.substr(0, 6), text.substr(6, 6));
  } else {
    fuzz_merge(text, "ESXXXX");
  }
  return 0;
}
