// core/temporal/tx_unit.h: TxUnit, the resolution of a transaction hash's instant.
//
// An instant is a signed 64-bit count of one TxUnit since the Unix epoch. Only
// second, millisecond, microsecond and nanosecond are TxUnits; day and the
// interval layouts never are.
#pragma once

#include <string_view>

#include "core/result.h"
#include "core/temporal/temporal_unit.h"

namespace vorthal {

class TxUnit {
 public:
  // The default unit of every transaction-hash operation: microsecond.
  constexpr TxUnit() noexcept = default;

  // from_unit
  //
  // The unit as a TxUnit. Any unit but second to nanosecond fails with
  // InvalidDataType "TxHash": "unix unit must be second, millisecond,
  // microsecond, or nanosecond, got {}", the unit's short name ("d",
  // "year_month", ...).
  static Result<TxUnit> from_unit(TimeUnit unit);

  constexpr TimeUnit unit() const noexcept { return unit_; }
  // "s", "ms", "us" or "ns".
  std::string_view short_name() const { return time_unit_short_name(unit_); }

  friend constexpr bool operator==(TxUnit, TxUnit) noexcept = default;

 private:
  constexpr explicit TxUnit(TimeUnit unit) noexcept : unit_(unit) {}

  TimeUnit unit_ = TimeUnit::Microsecond;
};

}  // namespace vorthal
