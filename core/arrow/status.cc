// core/arrow/status.cc: the Error of a failed Arrow status.
#include "core/arrow/status.h"

#include "core/panic.h"

namespace vorthal {

#define VORTHAL_ARROW_CODE_MATCHES(Name)                                    \
  static_assert(static_cast<int>(ArrowCode::Name) ==                        \
                    static_cast<int>(::arrow::StatusCode::Name),            \
                "ArrowCode::" #Name " must keep Arrow's value");
VORTHAL_ARROW_CODE_MATCHES(OutOfMemory)
VORTHAL_ARROW_CODE_MATCHES(KeyError)
VORTHAL_ARROW_CODE_MATCHES(TypeError)
VORTHAL_ARROW_CODE_MATCHES(Invalid)
VORTHAL_ARROW_CODE_MATCHES(IOError)
VORTHAL_ARROW_CODE_MATCHES(CapacityError)
VORTHAL_ARROW_CODE_MATCHES(IndexError)
VORTHAL_ARROW_CODE_MATCHES(Cancelled)
VORTHAL_ARROW_CODE_MATCHES(UnknownError)
VORTHAL_ARROW_CODE_MATCHES(NotImplemented)
VORTHAL_ARROW_CODE_MATCHES(SerializationError)
VORTHAL_ARROW_CODE_MATCHES(RError)
VORTHAL_ARROW_CODE_MATCHES(CodeGenError)
VORTHAL_ARROW_CODE_MATCHES(ExpressionValidationError)
VORTHAL_ARROW_CODE_MATCHES(ExecutionError)
VORTHAL_ARROW_CODE_MATCHES(AlreadyExists)
#undef VORTHAL_ARROW_CODE_MATCHES

// The text is Arrow's message, followed by its detail (such as the errno of
// an I/O failure) the way Arrow writes it; the code stays in the code field.
Error Error::arrow(const ::arrow::Status& status) {
  VORTHAL_CHECK(!status.ok(), "an Arrow error was built from a successful status");
  std::string text = status.message();
  if (const auto& detail = status.detail()) {
    text += ". Detail: ";
    text += detail->ToString();
  }
  return Error::arrow(ArrowError(static_cast<ArrowCode>(status.code()), std::move(text)));
}

}  // namespace vorthal
