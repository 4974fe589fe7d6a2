#include "core/cast/cast_error.h"

#include <ostream>

namespace vorthal {

CastError CastError::unsupported(StaticText datatype, std::string message) {
  return CastError(Kind::Unsupported, datatype.view(), std::move(message));
}

CastError CastError::unsupported(const DataType& datatype, std::string message) {
  // Identifier names live in the static name table.
  return unsupported(StaticText::unchecked(datatype.name()), std::move(message));
}

CastError CastError::missing_member(std::string path) {
  return CastError(Kind::MissingMember, {}, std::move(path));
}

CastError CastError::plain(std::string message) {
  return CastError(Kind::Message, {}, std::move(message));
}

std::string CastError::message() const {
  switch (kind_) {
    case Kind::Core: return error_->message();
    case Kind::Unsupported:
      return "unsupported Arrow record datatype " + std::string(datatype_) + ": " + detail_;
    case Kind::MissingMember:
      return "required Arrow field " + detail_ + " is missing from the source";
    case Kind::Message: return detail_;
  }
  return detail_;
}

ArrowRecordError CastError::into_record_error() && {
  if (kind_ == Kind::Core) return ArrowRecordError(std::move(*error_));
  return ArrowRecordError::incompatible_schema(message());
}

void PrintTo(const CastError& error, std::ostream* out) {
  static constexpr std::string_view KIND_NAMES[] = {"Core", "Unsupported", "MissingMember",
                                                    "Message"};
  *out << "CastError::" << KIND_NAMES[static_cast<int>(error.kind())] << "(" << error.message()
       << ")";
}

}  // namespace vorthal
