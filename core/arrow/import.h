// core/arrow/import.h: Arrow datatypes and fields read back into datatypes
// and fields.
//
// Arrow data arrives from pyarrow, IPC streams and the C data interface as
// Arrow fields. A datatype of ours that Arrow has no type for arrives on its
// storage type with the two extension entries in the field metadata; Arrow
// C++ itself turns the extension names it registers ("arrow.uuid",
// "arrow.json", "arrow.bool8", "arrow.opaque", the tensor types) into
// arrow::ExtensionType instances and removes the two entries. The import
// first brings such a field back to the storage type plus the two entries,
// so that everything after sees one form; then it recognises the extension
// names of ours (core/arrow/extension.h), and keeps any other extension as
// plain storage with its entries as ordinary metadata. The two entries are
// found under every key that field metadata stores as theirs (a namespace
// in any letter case, "arrow:extension:name"), so a spelling Arrow C++ does
// not read never reaches the field's metadata as the real key.
//
// The import is recursive and carries a depth: a field's datatype is at the
// field's depth, its child fields and a dictionary's key and value one
// deeper; depth NESTING_HARD_LIMIT (64, core/datatype/nesting_limit.h) is refused, so hostile schemas
// cannot exhaust the stack.
#pragma once

#include <arrow/type_fwd.h>

#include <cstdint>
#include <memory>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/datatype/string_parameters.h"
#include "core/metadata/field_metadata.h"
#include "core/result.h"

namespace arrow {
class UnionType;
}

namespace vorthal {

// check_arrow_import_depth
//
// Fails with InvalidDataType ("ArrowImport") "datatype nesting exceeds the
// limit of 64" from depth 64 on.
Result<void> check_arrow_import_depth(std::uint32_t depth);

// datatype_from_arrow_type
//
// The datatype an Arrow datatype describes: the numbers, temporals (an
// Arrow Duration is duration64; a Timestamp's zone text read by
// Timezone::from_str), byte and text layouts (Utf8 is always utf8,
// FixedSizeBinary always fixed_binary), decimals, the list layouts,
// struct, union, dictionary, map (sorted_map when keys are sorted),
// run-end encoded. A bare arrow::ExtensionType is read as a field of that
// type would be. Refusals are InvalidDataType: the depth limit
// ("ArrowImport"), a FixedSizeBinary width of 0 or below ("bytes"), a
// Time32 or Time64 unit outside its range, decimal parameters, and the
// checks of the nested constructors.
Result<DataType> datatype_from_arrow_type(const arrow::DataType& type, std::uint32_t depth);

// boolean_from_arrow
//
// null for Arrow Null, boolean for Arrow Boolean; any other Arrow datatype
// fails with InvalidDataType ("Boolean") "expected a null or boolean
// storage, got {datatype}".
Result<DataType> boolean_from_arrow(const arrow::DataType& type);

// union_from_arrow
//
// The union of the Arrow union's members (type ids and fields, each
// imported at `depth`) with its mode; the member checks run without member
// validation.
Result<DataType> union_from_arrow(const arrow::UnionType& type, std::uint32_t depth);

// field_metadata_from_arrow
//
// Arrow metadata (or none) as field metadata: each entry validated and
// stored in its canonical form, two entries stored under one key refused
// with DuplicateMetadataKey. No entries give the shared empty metadata.
Result<FieldMetadata> field_metadata_from_arrow(const arrow::KeyValueMetadata* metadata);

// field_from_arrow
//
// Field::from_arrow_field (core/datatype/field.h), keeping the Arrow field as the
// new field's cached projection when Field::reuses_arrow_field allows it.
// Every imported name, the field's and those of all fields below it, must
// be UTF-8 text (check_field_name, subject "ArrowImport", a child's position
// in its Arrow parent, 0 for the field itself).
Result<Field> field_from_arrow(const std::shared_ptr<const arrow::Field>& field,
                               std::uint32_t depth = 0);

// field_from_arrow_ref
//
// The same for a borrowed Arrow field: a kept projection is a copy of it.
Result<Field> field_from_arrow_ref(const arrow::Field& field);

// is_variant_storage
//
// An Arrow Struct with exactly one non-nullable child "metadata" and one
// child "value", both Binary, LargeBinary or BinaryView; other children are
// allowed.
bool is_variant_storage(const arrow::DataType& type);

// bytes_storage_matches
//
// Whether the storage is the Arrow type of the byte layout and width.
// Refuses a bounded width of 0 and a fixed width above 2147483647
// (InvalidDataType "bytes").
Result<bool> bytes_storage_matches(const BytesParameters& parameters,
                                   const arrow::DataType& storage);

// string_storage_matches
//
// Whether the storage is the Arrow type of the string leaf and width; the
// projection's width refusals (InvalidDataType "string") are answered.
Result<bool> string_storage_matches(const StringParameters& parameters,
                                    const arrow::DataType& storage);

}  // namespace vorthal
