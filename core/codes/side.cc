#include "core/codes/side.h"

#include <array>
#include <string>

#include "core/panic.h"
#include "core/quoted.h"

namespace vorthal {

namespace {

constexpr std::array<StaticText, Side::COUNT> SIDE_STORED_VALUES = {
#define X(Member, stored, code) StaticText(stored),
    VORTHAL_FOR_EACH_SIDE(X)
#undef X
};

constexpr std::array<char, Side::COUNT> SIDE_FIX_CODES = {
#define X(Member, stored, code) code,
    VORTHAL_FOR_EACH_SIDE(X)
#undef X
};

struct SideNameEntry {
  std::string_view folded;
  Side::Member member;
};

// The 26 names accepted after folding.
constexpr SideNameEntry SIDE_FOLDED_NAMES[] = {
    {"unknown", Side::Unknown},
    {"buy", Side::Buy},
    {"sell", Side::Sell},
    {"buyminus", Side::BuyMinus},
    {"sellplus", Side::SellPlus},
    {"sellshort", Side::SellShort},
    {"sshort", Side::SellShort},
    {"sellshortexempt", Side::SellShortExempt},
    {"sshortex", Side::SellShortExempt},
    {"undisclosed", Side::Undisclosed},
    {"undisc", Side::Undisclosed},
    {"cross", Side::Cross},
    {"crossshort", Side::CrossShort},
    {"crosssh", Side::CrossShort},
    {"crossshortexempt", Side::CrossShortExempt},
    {"crossshx", Side::CrossShortExempt},
    {"asdefined", Side::AsDefined},
    {"asdef", Side::AsDefined},
    {"opposite", Side::Opposite},
    {"subscribe", Side::Subscribe},
    {"subscr", Side::Subscribe},
    {"redeem", Side::Redeem},
    {"lend", Side::Lend},
    {"borrow", Side::Borrow},
    {"sellundisclosed", Side::SellUndisclosed},
    {"sellund", Side::SellUndisclosed},
};

constexpr std::size_t SIDE_LONGEST_NAME = 16;

constexpr bool side_stored_values_fit() {
  for (const StaticText stored : SIDE_STORED_VALUES) {
    if (stored.view().size() > Side::STORED_WIDTH) return false;
  }
  for (const SideNameEntry& entry : SIDE_FOLDED_NAMES) {
    if (entry.folded.size() > SIDE_LONGEST_NAME) return false;
  }
  return true;
}
static_assert(side_stored_values_fit());
static_assert(std::size(SIDE_FOLDED_NAMES) == 26);

// The side of a folded name; names longer than any accepted one are folded
// no further than needed to know they match nothing.
std::optional<Side> side_from_folded_name(std::string_view text) {
  std::array<char, SIDE_LONGEST_NAME> buffer;
  std::size_t size = 0;
  for (const char b : text) {
    if (b == ' ' || b == '-' || b == '_') continue;
    if (size == buffer.size()) return std::nullopt;
    buffer[size++] = b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b;
  }
  const std::string_view folded(buffer.data(), size);
  for (const SideNameEntry& entry : SIDE_FOLDED_NAMES) {
    if (entry.folded == folded) return Side(entry.member);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Side> Side::from_code(std::string_view text) {
  for (std::size_t i = 0; i < COUNT; ++i) {
    if (SIDE_STORED_VALUES[i] == text) return Side(static_cast<Member>(i));
  }
  if (text.size() == 1) {
    const char c = text[0];
    if (c >= '1' && c <= '9') return Side(static_cast<Member>(c - '0'));
    if (c >= 'A' && c <= 'H') return Side(static_cast<Member>(c - 'A' + 10));
  }
  return side_from_folded_name(text);
}

Result<Side> Side::parse(std::string_view text) {
  if (const auto side = from_code(text)) return *side;
  std::string reason = "expected a side code, name or stored value, got ";
  write_quoted(reason, text);
  return Error::invalid_data_type("side", std::move(reason));
}

StaticText Side::name() const noexcept { return SIDE_STORED_VALUES[member_]; }

std::optional<char> Side::fix_code() const noexcept {
  const char code = SIDE_FIX_CODES[member_];
  if (code == '\0') return std::nullopt;
  return code;
}

StaticText side_name(std::uint8_t index) {
  VORTHAL_CHECK(index < Side::COUNT, "a side value above 17");
  return SIDE_STORED_VALUES[index];
}

}  // namespace vorthal
