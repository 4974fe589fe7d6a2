// fuzz/display_masked_fuzz.cc: the credential mask of location texts
// (display_masked) on arbitrary text.
//
// Checks, beyond not crashing: UTF-8 stays UTF-8 (only runs
// between ASCII delimiters are replaced); a text without a ':' or '=' is
// answered unchanged. (Masking is not idempotent: a masked quoted value takes
// its quotes' contents with it, so a second pass may pair other quotes.)
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/charset/decode.h"
#include "core/string/location_mask.h"
#include "fuzz/fuzz_check.h"

namespace {

bool masked_fuzz_is_utf8(std::string_view text) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size());
  return vorthal::utf8_valid_prefix_length(bytes) == bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string masked = vorthal::display_masked(text);
  if (masked_fuzz_is_utf8(text)) vorthal_fuzz::check(masked_fuzz_is_utf8(masked), "UTF-8 stays UTF-8");
  if (text.find_first_of(":=") == std::string_view::npos) {
    vorthal_fuzz::check(masked == text, "a text without separators is unchanged");
  }
  return 0;
}
