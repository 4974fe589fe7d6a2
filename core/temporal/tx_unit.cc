#include "core/temporal/tx_unit.h"

#include <string>

#include "core/error.h"

namespace vorthal {

Result<TxUnit> TxUnit::from_unit(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::Second:
    case TimeUnit::Millisecond:
    case TimeUnit::Microsecond:
    case TimeUnit::Nanosecond:
      return TxUnit(unit);
    case TimeUnit::Day:
    case TimeUnit::YearMonth:
    case TimeUnit::DayTime:
    case TimeUnit::MonthDayNano:
      break;
  }
  std::string message = "unix unit must be second, millisecond, microsecond, or nanosecond, got ";
  message += time_unit_short_name(unit);
  return Error::invalid_data_type("TxHash", std::move(message));
}

}  // namespace vorthal
