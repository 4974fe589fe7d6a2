#include "core/datatype/tabular_root.h"

#include "core/error.h"
#include "core/quoted.h"

namespace vorthal {
namespace {

Result<void> check_struct_datatype(const Field& field) {
  if (field.datatype().tag() == DataTypeTag::Struct) return {};
  return Error::invalid_record("$", "expected a struct root, got field " + quoted(field.name()) +
                                        " of " + field.datatype().to_string());
}

}  // namespace

Result<void> require_struct(const Field& field) {
  VORTHAL_TRY(field.validate());
  return check_struct_datatype(field);
}

Result<void> validate_struct_root(const Field& field) {
  if (field.nullable()) {
    return Error::invalid_record(
        "$", "expected a non-null struct root, got nullable field " + quoted(field.name()));
  }
  return check_struct_datatype(field);
}

Result<void> check_tabular_root(const Field& field) {
  VORTHAL_TRY(field.validate());
  return validate_struct_root(field);
}

}  // namespace vorthal
