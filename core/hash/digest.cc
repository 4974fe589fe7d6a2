#include "core/hash/digest.h"

#include <string>

#include "core/error.h"
#include "core/quoted.h"
#include "core/string/trim.h"

namespace vorthal {

namespace {

struct DigestAlgorithmSpelling {
  std::string_view text;
  DigestAlgorithm algorithm;
};

constexpr DigestAlgorithmSpelling DIGEST_ALGORITHM_SPELLINGS[] = {
    {"xxh32", DigestAlgorithm::Xxh32},     {"xxh64", DigestAlgorithm::Xxh64},
    {"xxh3", DigestAlgorithm::Xxh3_64},    {"xxh3-64", DigestAlgorithm::Xxh3_64},
    {"xxh128", DigestAlgorithm::Xxh3_128}, {"xxh3-128", DigestAlgorithm::Xxh3_128},
};

bool digest_name_equals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string_view digest_algorithm_name(DigestAlgorithm algorithm) {
  switch (algorithm) {
#define X(Name, Code, Token) \
  case DigestAlgorithm::Name: return Token;
    VORTHAL_FOR_EACH_DIGEST_ALGORITHM(X)
#undef X
  }
  return "xxh32";
}

Result<DigestAlgorithm> digest_algorithm_from_str(std::string_view text) {
  const std::string_view trimmed = trim_unicode_white_space(text);
  for (const DigestAlgorithmSpelling& spelling : DIGEST_ALGORITHM_SPELLINGS) {
    if (digest_name_equals(trimmed, spelling.text)) return spelling.algorithm;
  }
  std::string reason = "expected one of xxh32, xxh64, xxh3-64, xxh3-128, got ";
  write_quoted(reason, text);
  return Error::parse("digest algorithm", 0, std::move(reason));
}

}  // namespace vorthal
