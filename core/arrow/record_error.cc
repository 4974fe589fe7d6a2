#include "core/arrow/record_error.h"

namespace vorthal {

ArrowRecordError ArrowRecordError::incompatible_schema(std::string detail) {
  return ArrowRecordError(Kind::IncompatibleSchema, std::move(detail));
}

std::string ArrowRecordError::message() const {
  if (const Error* error = core()) return error->message();
  return "incompatible Arrow record schema: " + detail_;
}

}  // namespace vorthal
