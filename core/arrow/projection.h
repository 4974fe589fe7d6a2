// core/arrow/projection.h: the projection of datatypes onto Arrow datatypes
// and of fields onto Arrow fields, with the projection cached in each field.
//
// A field's Arrow field holds its name, the Arrow datatype of its datatype,
// its nullability and its metadata plus the extension entries of its
// datatype (core/arrow/extension.h). Arrow C++ keeps no dictionary id on a
// field: the ids of dictionary fields travel in the schema-level sidecar
// (core/arrow/schema.h), and the ordered flag lives on the Arrow dictionary
// type of a dictionary field's projection.
//
// Children of nested datatypes are projected through their own fields'
// cached projections, which the projection fills: projecting a deep
// datatype again reuses the Arrow fields of its children. The public entry
// points first refuse a datatype tree nested deeper than the schema limit
// (check_nesting_limit, subject "DataType"), so the walk stays bounded.
#pragma once

#include <arrow/type_fwd.h>

#include <memory>
#include <span>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/result.h"

namespace vorthal {

// to_arrow_type
//
// The Arrow datatype a datatype's columns are stored in: timestamps with
// their zone, the serie layouts as the Arrow list of the same layout, struct,
// union (type ids and mode kept), dictionary (key and value projected, not
// ordered), map and sorted_map (keys-sorted flag), run_end_encoded, and
// every leaf through datatype_to_arrow_type. The checks of nested
// parameters (fixed serie length, dictionary key, map entries, run ends) run
// before anything is projected; a union Arrow refuses is an Arrow error.
// Fails with InvalidDataType ("DataType") for a tree deeper than the schema
// nesting limit.
Result<std::shared_ptr<arrow::DataType>> to_arrow_type(const DataType& type);

// datatype_to_arrow_type
//
// The Arrow datatype of a leaf: the numbers, temporals, byte and string
// layouts (the string leaves beyond utf8, large_utf8 and utf8_view travel on
// Utf8, LargeUtf8, Utf8View, the Binary family or FixedSizeBinary), codes and
// locations on Utf8, uuid on FixedSizeBinary(16), geometry and geography on
// Binary, variant on its two-field storage struct, the decimals. Refuses a
// fixed or sized width of 0 and a fixed width above 2147483647 (kinds
// "string" and "bytes"), and units Arrow cannot express (see
// datetime_to_arrow_type). Nested datatypes are handed to to_arrow_type's
// walk.
Result<std::shared_ptr<arrow::DataType>> datatype_to_arrow_type(const DataType& type);

// datetime_to_arrow_type
//
// Timestamp with the unit and the zone's canonical name (no zone for the
// naive zone). The day unit and the interval layouts fail with
// InvalidDataType ("TimeUnit"); another datatype with kind "datetime".
Result<std::shared_ptr<arrow::DataType>> datetime_to_arrow_type(const DataType& type);

// interval_to_arrow_type
//
// Interval YearMonth, DayTime or MonthDayNano; a temporal resolution fails
// with InvalidDataType ("TimeUnit"), another datatype with kind "interval".
Result<std::shared_ptr<arrow::DataType>> interval_to_arrow_type(const DataType& type);

// struct_to_arrow_type
//
// Arrow Struct of the children's projections, in order; the first failing
// child's error.
Result<std::shared_ptr<arrow::DataType>> struct_to_arrow_type(std::span<const Field> children);

// dictionary_to_arrow_type
//
// Arrow Dictionary of the projected key and value datatypes, after the key
// check (kind "Dictionary"); `ordered` is the ordered flag of the
// dictionary field it stands for.
Result<std::shared_ptr<arrow::DataType>> dictionary_to_arrow_type(const DataType& key,
                                                                  const DataType& value,
                                                                  bool ordered = false);

// run_end_encoded_to_arrow_type
//
// Arrow RunEndEncoded of the two fields' datatypes after the run-ends check
// (kind "RunEndEncoded"). Arrow C++ names the children "run_ends" and
// "values" itself and keeps neither their metadata nor a non-null values
// field; values whose projection carries extension entries (a datatype
// with an extension, or entries the caller set) take them as an Arrow
// extension type (arrow_extension_type), so that what they hold survives.
Result<std::shared_ptr<arrow::DataType>> run_end_encoded_to_arrow_type(const Field& run_ends,
                                                                       const Field& values);

// union_to_arrow
//
// Arrow sparse or dense Union of the members' type ids and projected
// fields, in member order; Arrow's refusal of the member list is an Arrow
// error.
Result<std::shared_ptr<arrow::DataType>> union_to_arrow(std::span<const UnionMember> members,
                                                        UnionMode mode);

// variant_storage_fields
//
// The storage of a variant: two non-nullable Binary fields, "metadata" then
// "value", without metadata.
arrow::FieldVector variant_storage_fields();

// to_arrow_metadata
//
// The entries of field metadata as an Arrow metadata map, in key order.
// Never fails.
std::shared_ptr<arrow::KeyValueMetadata> to_arrow_metadata(const FieldMetadata& metadata);

// build_arrow_field
//
// An Arrow field of the name, datatype, nullability and metadata (none when
// the map is null or empty). Never fails.
std::shared_ptr<arrow::Field> build_arrow_field(std::string_view name,
                                                std::shared_ptr<arrow::DataType> type,
                                                bool nullable,
                                                std::shared_ptr<arrow::KeyValueMetadata> metadata);

// arrow_field
//
// The field's Arrow projection, from its cell when filled; otherwise
// computed and stored there (the first of concurrent fills wins and every
// caller answers the stored projection). The computation builds the
// metadata with the extension entries first, so a caller-set extension
// entry (InvalidMetadataValue) is reported before any failure of the
// datatype (nesting limit, parameters). A failure stores nothing.
Result<std::shared_ptr<const arrow::Field>> arrow_field(const Field& field);

// into_arrow_field_ref
//
// Consumes a field and answers its projection shared: the cached one when
// the cell is filled, else a new one stored nowhere.
Result<std::shared_ptr<const arrow::Field>> into_arrow_field_ref(Field field);

// into_arrow_field
//
// Consumes a field and answers its projection as an Arrow field of the
// caller's own: the cached one, taken whole when the field held its only
// share and copied otherwise, or a new one.
Result<std::shared_ptr<arrow::Field>> into_arrow_field(Field field);

// keep_arrow_field
//
// Stores an Arrow field as the projection of a field being built from it,
// replacing whatever projection the field held. The caller vouches that the
// Arrow field is what the projection of the field would be.
void keep_arrow_field(Field& field, std::shared_ptr<const arrow::Field> projection);

}  // namespace vorthal
