// core/arrow/schema.h: record schemas as Arrow schemas, the dictionary-id
// sidecar and the nesting limit of datatype trees (the checks of tabular
// roots are in core/datatype/tabular_root.h).
//
// A record schema is a tabular root: a non-nullable Field whose datatype is
// a struct; its children are the columns. Its Arrow form is an Arrow schema
// of the columns' Arrow fields with the root's metadata. Arrow C++ fields
// carry no dictionary id, so the ids of dictionary fields travel in one
// schema metadata entry, the sidecar under IPC_DICTIONARY_IDS_KEY:
//
//   v1;0=42;1.0=-7
//
// "v1", then for each dictionary field with a non-zero id ";", its
// positional path and "=" and the id. A positional path is the child
// indexes from the root joined by "." (struct children, union members in
// member order, the item of a serie layout and the entries of a map at 0,
// the run ends and values of a run-end encoding at 0 and 1); a dictionary is
// no level of its own: the children of its value datatype follow the
// dictionary field's path. Paths stand in strictly increasing order, their
// components and the ids in canonical decimal, ids never 0.
#pragma once

#include <arrow/type_fwd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/datatype/tabular_root.h"
#include "core/error.h"
#include "core/record_error.h"
#include "core/result.h"

namespace vorthal {

// validate_nested
//
// The check run before a root is projected: check_nesting_limit (subject
// "Field"), then Field::validate.
Result<void> validate_nested(const Field& field);

// --- dictionary-id sidecar -------------------------------------------------------

using PositionalPath = std::vector<std::uint64_t>;
// Dictionary ids by positional path, in path order (a proper prefix first).
using DictionaryIds = std::map<PositionalPath, std::int64_t>;

// render_positional_path: the components in decimal joined by ".".
std::string render_positional_path(std::span<const std::uint64_t> path);

// parse_dictionary_ids
//
// Reads a sidecar value. Every refusal is InvalidMetadataValue for
// IPC_DICTIONARY_IDS_KEY: a value that does not begin "v1;", "v1;" alone, an
// entry without "=", an empty path or id or a second "=", a path component
// that is not an unsigned 64-bit decimal or not canonical, an id that is not
// a signed 64-bit decimal, zero or not canonical, a path not greater than
// the one before.
Result<DictionaryIds> parse_dictionary_ids(std::string_view value);

// render_dictionary_ids: the sidecar value of the ids ("v1;…"); the map must
// not be empty.
std::string render_dictionary_ids(const DictionaryIds& ids);

// collect_dictionary_ids
//
// Adds path -> id for every dictionary field with a non-zero id below the
// datatype; `path` is the datatype's own path and is restored on return.
void collect_dictionary_ids(const DataType& type, PositionalPath& path, DictionaryIds& ids);

// apply_dictionary_ids
//
// The datatype rebuilt with the ids that the map names set on its
// dictionary fields (each keeping its ordered flag), or none when nothing
// below it changed; every entry used is taken out of the map. Fails with
// InvalidMetadataValue for IPC_DICTIONARY_IDS_KEY when a path names a field
// that is no dictionary, or a dictionary field whose non-zero id differs
// from the sidecar's.
Result<std::optional<DataType>> apply_dictionary_ids(const DataType& type, PositionalPath& path,
                                                     DictionaryIds& ids);

// --- schemas -------------------------------------------------------------------------

// from_arrow_schema
//
// The tabular root of an Arrow schema under the given name: the sidecar
// (under any key whose canonical form is IPC_DICTIONARY_IDS_KEY; two such
// keys fail with DuplicateMetadataKey) taken out of the schema metadata and
// read first, the Arrow fields converted in order (field_from_arrow, one
// level below the root; a column name that is not UTF-8 fails with its
// position), a struct of them (no repeated names), the remaining schema
// metadata as the root's metadata, the sidecar's ids applied (an entry
// naming no dictionary field fails), and check_tabular_root.
Result<Field> from_arrow_schema(std::string name, const arrow::Schema& schema);

// to_arrow_schema
//
// The Arrow schema of a tabular root: validate_nested (its core Error),
// then IncompatibleSchema "tabular root Struct Field must be non-nullable"
// or "tabular field {name} must have a Struct datatype", then the columns'
// cached projections with the root's metadata. No sidecar is written.
Result<std::shared_ptr<arrow::Schema>, ArrowRecordError> to_arrow_schema(const Field& root);

// into_arrow_schema
//
// to_arrow_schema with the sidecar added to the schema metadata when a
// dictionary field carries an id. A root whose own metadata holds
// IPC_DICTIONARY_IDS_KEY fails with InvalidMetadataValue: "this key is
// transport-owned; remove the caller-set root metadata entry".
Result<std::shared_ptr<arrow::Schema>, ArrowRecordError> into_arrow_schema(const Field& root);

}  // namespace vorthal
