#include "core/scalar/record_value_error.h"

#include <initializer_list>
#include <utility>

#include "core/datatype/datatype.h"
#include "core/value/value_path.h"

namespace vorthal {

void ValuePathSegment::write_to(std::string& out) const {
  if (is_index_) {
    out += '[';
    out += std::to_string(index_);
    out += ']';
    return;
  }
  value_path_text(out, name_);
}

namespace {

Error record_value_error_under(Error error, std::initializer_list<ValuePathSegment> segments) {
  std::string path = "$";
  for (const ValuePathSegment& segment : segments) segment.write_to(path);
  std::string reason;
  if (const auto* inner = error.fields_if<ErrorKind::InvalidRecord>()) {
    std::string_view inner_path = inner->path;
    if (!inner_path.empty() && inner_path.front() == '$') inner_path.remove_prefix(1);
    path += inner_path;
    reason = inner->reason;
  } else {
    reason = error.message();
  }
  return Error::invalid_record(std::move(path), std::move(reason));
}

}  // namespace

Error record_value_error(Error error, ValuePathSegment segment) {
  return record_value_error_under(std::move(error), {segment});
}

Error record_value_error_pair(Error error, ValuePathSegment outer, ValuePathSegment inner) {
  return record_value_error_under(std::move(error), {outer, inner});
}

Error canonicalization_failure(const DataType& datatype) {
  std::string reason = "validated ";
  reason += datatype.id().name();
  reason += " value could not be canonicalized";
  return Error::invalid_record("$", std::move(reason));
}

}  // namespace vorthal
