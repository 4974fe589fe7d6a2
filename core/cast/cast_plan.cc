#include "core/cast/cast_plan.h"

#include "core/panic.h"

namespace vorthal {

Result<CastPlan, ArrowRecordError> CastPlan::compile(std::shared_ptr<const Field> source,
                                                     Field target, CastOptions options) {
  VORTHAL_CHECK(source != nullptr, "a cast is compiled from a source field");
  return CastPlan(std::move(source), std::move(target), options);
}

}  // namespace vorthal
