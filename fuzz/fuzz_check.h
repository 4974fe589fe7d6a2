// fuzz/fuzz_check.h: the invariant check of the fuzz targets.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace vorthal_fuzz {

// Reports the broken invariant (and a detail, such as the value at fault) on
// standard error, which is unbuffered, so the text survives the abort that
// libFuzzer then reports as a crash with its input.
[[noreturn]] inline void fail(const char* what, const char* detail = "") {
  std::fprintf(stderr, "invariant broken: %s\n%s\n", what, detail);
  std::abort();
}

inline void check(bool holds, const char* what, const char* detail = "") {
  if (!holds) fail(what, detail);
}

}  // namespace vorthal_fuzz
