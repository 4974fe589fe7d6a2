// core/cast/cast_error.h: CastError, the error of cast planning.
//
// A cast is refused in one of four forms: an Error of the core met on the
// way (a projection, a datatype conversion, an unreadable extension
// document); a refusal that names the datatype concerned by its identifier
// name ("url", "fixed_size_serie") with a message; a non-nullable struct
// member that the source lacks, by its path; or a plain message.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/error.h"
#include "core/record_error.h"

namespace vorthal {

class CastError {
 public:
  enum class Kind : std::uint8_t { Core, Unsupported, MissingMember, Message };

  // Core. Explicit, so that VORTHAL_TRY passes an Error up through a
  // function answering CastError.
  explicit CastError(Error error) : kind_(Kind::Core), error_(std::move(error)) {}

  // unsupported
  //
  // A refusal naming a datatype by its identifier name (a static name of
  // the datatype tables) with the refusal's message.
  static CastError unsupported(StaticText datatype, std::string message);
  // The same naming the identifier of a datatype.
  static CastError unsupported(const DataType& datatype, std::string message);

  // missing_member
  //
  // A non-nullable target member the source struct does not have, by the
  // member's path text ("$.a.b").
  static CastError missing_member(std::string path);

  // plain
  //
  // A refusal with a message alone.
  static CastError plain(std::string message);

  Kind kind() const noexcept { return kind_; }
  // The Error of a Core refusal, nullptr for any other kind.
  const Error* core() const noexcept { return error_ ? &*error_ : nullptr; }
  // The datatype name of an Unsupported refusal, empty for any other kind.
  std::string_view datatype() const noexcept { return datatype_; }
  // The message of an Unsupported or Message refusal, the path of a
  // MissingMember, empty for Core.
  const std::string& detail() const noexcept { return detail_; }

  // message
  //
  // Core: the Error's own text. Unsupported: "unsupported Arrow record
  // datatype {datatype}: {message}". MissingMember: "required Arrow field
  // {path} is missing from the source". Message: the message.
  std::string message() const;

  // into_record_error
  //
  // The failure as the Arrow record layer reports it: Core as Core, every
  // other kind as IncompatibleSchema carrying message().
  ArrowRecordError into_record_error() &&;

 private:
  CastError(Kind kind, std::string_view datatype, std::string detail)
      : kind_(kind), datatype_(datatype), detail_(std::move(detail)) {}

  Kind kind_;
  std::optional<Error> error_;  // Core
  std::string_view datatype_;   // Unsupported: static text
  std::string detail_;
};

// Lets GoogleTest print a CastError by its kind and message.
void PrintTo(const CastError& error, std::ostream* out);

}  // namespace vorthal
