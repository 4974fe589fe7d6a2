// core/datatype/tabular_root.h: the checks of tabular roots.
//
// A tabular root is a non-nullable Field whose datatype is a struct; its
// children are the columns of a record batch or a stored schema.
#pragma once

#include "core/datatype/field.h"
#include "core/result.h"

namespace vorthal {

// require_struct
//
// Field::validate, then a struct datatype; otherwise InvalidRecord at "$":
// "expected a struct root, got field {name} of {datatype}".
Result<void> require_struct(const Field& field);

// validate_struct_root
//
// A non-nullable field of a struct datatype; it does not validate the
// field. InvalidRecord at "$": "expected a non-null struct root, got
// nullable field {name}" (tested first), or the message of require_struct.
Result<void> validate_struct_root(const Field& field);

// check_tabular_root
//
// Field::validate, then validate_struct_root.
Result<void> check_tabular_root(const Field& field);

}  // namespace vorthal
