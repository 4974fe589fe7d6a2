#include "core/codes/cfi_code.h"

#include <algorithm>

#include "core/codes/check_digit.h"
#include "core/panic.h"

namespace vorthal {

namespace {

using cfi_code_internal::CFI_GROUPS;
using cfi_code_internal::CfiGroupEntry;

constexpr char UNKNOWN_ATTRIBUTE = 'X';

const CfiGroupEntry* find_group(char category, char group) {
  const auto at = std::lower_bound(
      CFI_GROUPS.begin(), CFI_GROUPS.end(), std::pair{category, group},
      [](const CfiGroupEntry& entry, const std::pair<char, char>& key) {
        return std::pair{entry.category, entry.group} < key;
      });
  if (at == CFI_GROUPS.end() || at->category != category || at->group != group) return nullptr;
  return &*at;
}

}  // namespace

Result<CfiCode> CfiCode::parse(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(const std::string_view checked,
                           check_digit_internal::ascii_text_at_most(text, WIDTH));
  CfiCode code;
  std::copy(checked.begin(), checked.end(), code.text_.begin());
  code.size_ = static_cast<std::uint8_t>(checked.size());
  return code;
}

std::optional<CfiLetters> CfiCode::decode(std::string_view text) {
  if (text.size() != WIDTH) return std::nullopt;
  const CfiGroupEntry* entry = find_group(text[0], text[1]);
  if (entry == nullptr) return std::nullopt;
  CfiLetters letters{text[0], text[1], {}};
  for (std::size_t i = 0; i < letters.attributes.size(); ++i) {
    const char c = text[2 + i];
    if (c != UNKNOWN_ATTRIBUTE && entry->attributes[i].find(c) == std::string_view::npos) {
      return std::nullopt;
    }
    letters.attributes[i] = c;
  }
  return letters;
}

std::optional<std::array<char, CfiCode::WIDTH>> CfiCode::merge(std::string_view a,
                                                                std::string_view b) {
  const auto x = decode(a);
  if (!x) return std::nullopt;
  const auto y = decode(b);
  if (!y) return std::nullopt;
  if (x->category != y->category || x->group != y->group) return std::nullopt;
  CfiLetters merged{x->category, x->group, {}};
  for (std::size_t i = 0; i < merged.attributes.size(); ++i) {
    const char p = x->attributes[i];
    const char q = y->attributes[i];
    if (p == UNKNOWN_ATTRIBUTE) {
      merged.attributes[i] = q;
    } else if (q == UNKNOWN_ATTRIBUTE || p == q) {
      merged.attributes[i] = p;
    } else {
      merged.attributes[i] = UNKNOWN_ATTRIBUTE;
    }
  }
  const std::array<char, WIDTH> code = merged.code();
  VORTHAL_CHECK(std::all_of(code.begin(), code.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }),
                "CFI is ASCII");
  return code;
}

CfiCode CfiCode::from_merged(const std::array<char, WIDTH>& merged) {
  auto code = parse(std::string_view(merged.data(), merged.size()));
  VORTHAL_CHECK(code.ok() && code->size_ == WIDTH, "merged validated CFI codes");
  return *std::move(code);
}

}  // namespace vorthal
