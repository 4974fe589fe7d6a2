// core/scalar/canonical_nested.h: the check and the canonical form of values
// that hold other values: lists, unions, maps, struct values and whole rows.
//
// A list value is one of the five sequence kinds holding a Serie; a union
// value is the two-item sequence [type id, payload]; a mapping holds (key,
// value) entries; a struct value is a record (names to values) or an ordered
// sequence of one value per field. Each of them is checked item by item (the
// check walk of core/scalar/field_value.h, one nesting level deeper than the
// container) and restated item by item. The canonical form of every one of
// them is a schema-free run; nothing is copied while nothing changes, and
// once an item changes only the visited prefix is copied.
//
// A row is one value per column of a record schema, a struct root Field. The
// canonical row is a "serie" run of one canonical value per root field, in
// declaration order, without names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "core/result.h"
#include "core/scalar/canonical.h"
#include "core/scalar/field_value.h"
#include "core/scalar/scalar.h"

namespace vorthal {

// --- check walk ----------------------------------------------------------------

// check_sequence_items
//
// A list value under its element field. The value must be a sequence
// ("expected {name}, got {kind}"); with the fixed-size flag it must hold
// exactly `count` items ("{name} requires {count} items, got {n}"). A column
// that declares the element's datatype and holds no null (or whose element
// field is nullable) is accepted without reading its items; otherwise every
// item is checked under the element field, a rejection put under the
// element's name and, in front of that, the item's index ("[3].item").
std::optional<Rejection> check_sequence_items(const Field& element, const Scalar& value,
                                              bool fixed_size, std::uint64_t count,
                                              std::string_view name, std::uint64_t depth);

// check_union_value
//
// A union value under the members: a sequence ("expected union [type_id,
// payload] sequence, got {kind}") of exactly two items ("union value must
// contain exactly [type_id, payload]") whose first is an integer of any width
// from -128 to 127 ("union type_id must fit in signed int8") naming a member
// ("unknown union type id {n}"); the payload is checked under the member's
// field, a rejection put under "union", the type id as an index and the
// member's name ("$.union[3].price").
std::optional<Rejection> check_union_value(std::span<const UnionMember> members,
                                           const Scalar& value, std::uint64_t depth);

// check_map_value
//
// A mapping ("expected map entries, got {kind}") under an entries field whose
// datatype is a struct of a key and a value field ("map entries must declare
// exactly a key and a value field"). Entry by entry, the key under the key
// field (a rejection under "[i]", "key" and the key field's name), then the
// value under the value field ("[i]", "value", its name); then the rules of
// check_map_keys, refused at "[j].key".
std::optional<Rejection> check_map_value(bool sorted, const Field& entries, const Scalar& value,
                                         std::uint64_t depth);

// check_struct_value
//
// A struct value under the fields: a record through check_record_fields; a
// sequence of exactly one item per field ("struct requires {n} fields, got
// {k} values"), each item checked and named by its field; anything else
// "expected struct sequence, got {kind}".
std::optional<Rejection> check_struct_value(std::span<const Field> fields, const Scalar& value,
                                            std::uint64_t depth);

// rejection_from_error
//
// The rejection an error met while checking stands for: an empty path, and
// an InvalidRecord's reason or any other error's message.
Rejection rejection_from_error(Error error);

// --- canonical walk --------------------------------------------------------------

// canonicalize_serie_value
//
// A list value under a serie layout datatype: a sequence ("validated
// sequence could not be canonicalized"); a column that declares the
// element's datatype without nulls the element refuses is kept; otherwise
// each item is canonicalize_element under the element field. A run whose
// items all stay is kept; otherwise the answer is a run of the canonical
// items. Last, the sequence kind becomes the declared layout's
// (retag_collection).
Result<CanonicalScalar> canonicalize_serie_value(const DataType& type, const Scalar& value);

// canonicalize_union_value
//
// A checked union value restated as the run [type id as "i64", canonical
// payload] of kind "serie"; a null payload stays null. A run whose type id is
// already an "i64" and whose payload stays is kept. Refusals: "validated
// union could not be canonicalized" (no two-item sequence), "validated union
// type id could not be canonicalized", "validated union branch could not be
// canonicalized"; a payload's refusal is re-rooted under "union", the type
// id and the member's name.
Result<CanonicalScalar> canonicalize_union_value(std::span<const UnionMember> members,
                                                 const Scalar& value);

// canonicalize_map_value
//
// A checked mapping restated entry by entry: keys under the key field's
// datatype and values under the value field's (nulls stay), refusals
// re-rooted under "[i]" and "key" or "value". When nothing changes the value
// is kept; otherwise the new entries form a "map" (Scalar::mapping_from_entries,
// whose duplicate-key error is answered) and must still follow the key rules:
// "$[j].key" with "map keys collide" or "map keys are not sorted" followed by
// " after schema-directed physical normalization". The caller gives the
// result its declared kind (retag_collection). Anything but a mapping under a
// two-field entries struct is "validated map value could not be
// canonicalized" (sorted_map with the sorted flag).
Result<CanonicalScalar> canonicalize_map_value(bool sorted, const Field& entries,
                                               const Scalar& value);

// canonicalize_struct_value
//
// A checked struct value as a "serie" run of one canonical value per field:
// a record through record_field_value for each field (always changed; no
// fields give the shared empty run); a sequence item by item under its field
// (canonicalize_field_value), kept when nothing changes and the items were a
// run. Anything else, and a sequence whose item count is not the field
// count, is "validated struct value could not be canonicalized".
Result<CanonicalScalar> canonicalize_struct_value(std::span<const Field> fields,
                                                  const Scalar& value);

// record_field_value
//
// The canonical value of the field at a position of a record (by the field's
// name; an absent field takes default_for_field, whose error is answered) or
// of an ordered sequence (by the position, which the caller keeps below the
// item count). A null stays null; any other value is canonicalize_scalar
// under the field's datatype, a refusal re-rooted under the field's name.
Result<Scalar> record_field_value(const Scalar& row, const Field& field, std::size_t position);

// --- rows ----------------------------------------------------------------------

// canonical_row_values
//
// Checks a row under its root field (n children: struct fields, union
// members, 1 for serie layouts and maps, 2 for run_end_encoded, 0 otherwise):
// a record against the root's struct fields, or a sequence of exactly n
// items each checked under its field. Field-level rejections become
// row_rejection_error; the shape errors are InvalidRecord at the root's bare
// name: "expected {n} values for {n} fields, got {k}" and "expected a record
// or {n} ordered values, got {kind}".
Result<void> canonical_row_values(const Field& root, const Scalar& row);

// canonicalize_sequence
//
// The canonical row of a checked row under a struct root: a record field by
// field (absent fields take their defaults), or a sequence item by item,
// kept as it is when it is a run whose items all stay. Errors are re-rooted
// under the root's name; anything but a record or a sequence is InvalidRecord
// at "$.{root}": "expected an ordered sequence of column values, got {kind}".
Result<Scalar> canonicalize_sequence(const Field& root, Scalar row);

// row_rejection_error
//
// InvalidRecord for a rejection under the root field named `name`: the path
// "$", the name as a segment, the rejection's segments ("$.row[2].item"),
// and the rejection's message.
Error row_rejection_error(std::string_view name, Rejection rejection);

// --- conversion under fields -------------------------------------------------------

// convert_value_under_field
//
// The value restated under the field's datatype: canonicalize_field_value's
// value (a null stays null), or its error.
Result<Scalar> convert_value_under_field(const Field& field, const Scalar& value);

// convert_map_entries
//
// The entries of a mapping restated pair by pair, the key under the key
// field and the value under the value field; the first failure is answered.
Result<MappingEntries> convert_map_entries(std::span<const MappingEntry> entries,
                                           const Field& key_field, const Field& value_field);

}  // namespace vorthal
