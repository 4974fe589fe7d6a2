// core/codes/side.h: Side, the side of an order or trade (FIX Side, tag 54) with
// an explicit unknown: its stored values, FIX codes and the names people
// write.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/error.h"
#include "core/result.h"

namespace vorthal {

// X(Member, stored value, FIX code): the 18 sides in value order, 0 to 17.
// Unknown has no FIX code ('\0').
#define VORTHAL_FOR_EACH_SIDE(X)       \
  X(Unknown, "UNKNOWN", '\0')          \
  X(Buy, "BUY", '1')                   \
  X(Sell, "SELL", '2')                 \
  X(BuyMinus, "BUYMINUS", '3')         \
  X(SellPlus, "SELLPLUS", '4')         \
  X(SellShort, "SSHORT", '5')          \
  X(SellShortExempt, "SSHORTEX", '6')  \
  X(Undisclosed, "UNDISC", '7')        \
  X(Cross, "CROSS", '8')               \
  X(CrossShort, "CROSSSH", '9')        \
  X(CrossShortExempt, "CROSSSHX", 'A') \
  X(AsDefined, "ASDEF", 'B')           \
  X(Opposite, "OPPOSITE", 'C')         \
  X(Subscribe, "SUBSCR", 'D')          \
  X(Redeem, "REDEEM", 'E')             \
  X(Lend, "LEND", 'F')                 \
  X(Borrow, "BORROW", 'G')             \
  X(SellUndisclosed, "SELLUND", 'H')

// Side
//
// One byte, 0 to 17. Its stored value ("BUY", "SSHORT", ...) is the text
// written wherever a side becomes text; every stored value fits the 8 bytes
// of the side datatype.
class Side {
 public:
  enum Member : std::uint8_t {
#define X(Member, stored, code) Member,
    VORTHAL_FOR_EACH_SIDE(X)
#undef X
  };

  static constexpr std::size_t COUNT = 18;
  // The most bytes a stored value takes: the width of the side datatype.
  static constexpr std::size_t STORED_WIDTH = 8;

  constexpr Side(Member member) noexcept : member_(member) {}  // NOLINT: implicit by design

  // from_index
  //
  // The side of a stored one-byte value; none above 17.
  static constexpr std::optional<Side> from_index(std::uint8_t index) noexcept {
    if (index >= COUNT) return std::nullopt;
    return Side(static_cast<Member>(index));
  }

  // from_code
  //
  // The side a text names, first match wins: a stored value, exactly and
  // case-sensitively ("BUY"); a one-character FIX code "1" to "9" or "A" to
  // "H"; an accepted name after folding (ASCII capitals lower-cased, spaces,
  // hyphens and underscores dropped), such as "sell short" or "Buy". None
  // otherwise; never fails.
  static std::optional<Side> from_code(std::string_view text);

  // parse
  //
  // from_code, failing with InvalidDataType "side": "expected a side code,
  // name or stored value, got " and the text as given, quoted.
  static Result<Side> parse(std::string_view text);

  constexpr Member member() const noexcept { return member_; }
  constexpr std::uint8_t index() const noexcept { return member_; }

  // The stored value, e.g. "SSHORT".
  StaticText name() const noexcept;

  // The one-character FIX code; none for Unknown.
  std::optional<char> fix_code() const noexcept;

  friend constexpr bool operator==(Side, Side) noexcept = default;
  friend constexpr auto operator<=>(Side, Side) noexcept = default;

 private:
  Member member_;
};

// side_name
//
// The stored value of the side of a one-byte value, as the scalars and
// columns of the side datatype keep it. An index above 17 is a broken
// invariant (Panic).
StaticText side_name(std::uint8_t index);

}  // namespace vorthal
