// core/hash/digest.h: DigestAlgorithm, the four xxHash digest algorithms, and the
// reader of their names.
//
// Every message that names an algorithm writes its canonical token.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/result.h"

namespace vorthal {

// The algorithms in code order: enumerator, code, canonical token.
#define VORTHAL_FOR_EACH_DIGEST_ALGORITHM(X) \
  X(Xxh32, 0, "xxh32")                       \
  X(Xxh64, 1, "xxh64")                       \
  X(Xxh3_64, 2, "xxh3-64")                   \
  X(Xxh3_128, 3, "xxh3-128")

enum class DigestAlgorithm : std::uint8_t {
#define X(Name, Code, Token) Name = Code,
  VORTHAL_FOR_EACH_DIGEST_ALGORITHM(X)
#undef X
};

// digest_algorithm_name
//
// The canonical token: "xxh32", "xxh64", "xxh3-64" or "xxh3-128".
std::string_view digest_algorithm_name(DigestAlgorithm algorithm);

// digest_algorithm_from_str
//
// Reads an algorithm name, trimmed of Unicode white space and compared
// without regard to ASCII case: "xxh32", "xxh64", "xxh3" or "xxh3-64",
// "xxh128" or "xxh3-128". Anything else fails with Parse "digest algorithm"
// at byte 0: "expected one of xxh32, xxh64, xxh3-64, xxh3-128, got {}", the
// untrimmed text quoted.
Result<DigestAlgorithm> digest_algorithm_from_str(std::string_view text);

}  // namespace vorthal
