// core/scalar/field_value.h: values under the fields that declare them: the
// acceptance check with its nesting limit, the refusals it reports with the
// path to the refused value, the rules of map keys, and the canonical form of
// one field's value.
//
// A value meets its datatype through a Field: a column, a struct member, a
// sequence's element field, a map's entries, a union member. Two walks share
// the steps here. The check walk decides whether a value is acceptable before
// anything is stored and answers nothing or a Rejection; it never fails and
// never changes the value. The canonical walk restates an accepted value
// (core/scalar/canonical.h) and puts the field's name, and a sequence
// position, in front of the path of any refusal. Rejections become
// InvalidRecord errors only at the row or value boundary
// (core/scalar/canonical_nested.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "core/result.h"
#include "core/scalar/canonical.h"
#include "core/scalar/scalar.h"

namespace vorthal {

class DefaultKind;

// A field value is checked at the nesting depths 0 (a row's top-level field)
// to RECORD_NESTING_HARD_LIMIT - 1; every nested value entered (a sequence's
// items, a record's fields, a map's entries, a union's payload, run-end
// values) is one level deeper.
inline constexpr std::uint64_t RECORD_NESTING_HARD_LIMIT = 64;

// ValueSegment
//
// One step of the path to a value inside a value tree, written after the
// root "$":
//   name              ".name", or ["name"] quoted (value_path_text)
//   index             "[" n "]"
//   all items         "[]"
//   entries           ".entries"
//   union branch      "<union:" type id ">"
//   dictionary value  ".dictionary_value"
//   run ends          ".run_ends"
//   run-end values    ".run_end_values"
// A segment owns its name, so a rejection may outlive the fields it names.
class ValueSegment {
 public:
  enum class Kind : std::uint8_t {
    Name,
    Index,
    AllItems,
    Entries,
    UnionBranch,
    DictionaryValue,
    RunEnds,
    RunEndValues,
  };

  static ValueSegment name(std::string_view name) {
    return ValueSegment(Kind::Name, 0, std::string(name));
  }
  static ValueSegment index(std::int64_t index) { return ValueSegment(Kind::Index, index, {}); }
  static ValueSegment all_items() { return ValueSegment(Kind::AllItems, 0, {}); }
  static ValueSegment entries() { return ValueSegment(Kind::Entries, 0, {}); }
  static ValueSegment union_branch(std::int8_t type_id) {
    return ValueSegment(Kind::UnionBranch, type_id, {});
  }
  static ValueSegment dictionary_value() { return ValueSegment(Kind::DictionaryValue, 0, {}); }
  static ValueSegment run_ends() { return ValueSegment(Kind::RunEnds, 0, {}); }
  static ValueSegment run_end_values() { return ValueSegment(Kind::RunEndValues, 0, {}); }

  Kind kind() const noexcept { return kind_; }
  // The name of a name segment; empty for the others.
  std::string_view name_text() const noexcept { return name_; }
  // The position of an index segment or the type id of a union branch.
  std::int64_t number() const noexcept { return number_; }

  // write_to
  //
  // Appends the segment's text (value_path_segment).
  void write_to(std::string& out) const;

  bool operator==(const ValueSegment&) const = default;

 private:
  ValueSegment(Kind kind, std::int64_t number, std::string name)
      : kind_(kind), number_(number), name_(std::move(name)) {}

  Kind kind_;
  std::int64_t number_;
  std::string name_;
};

// value_path_segment
//
// Appends the text of one path segment to a growing path text.
void value_path_segment(const ValueSegment& segment, std::string& out);

// Rejection
//
// A refusal of the check walk: the path from the value checked to the value
// refused (root outwards, possibly empty) and the message.
struct Rejection {
  std::deque<ValueSegment> path;
  std::string message;

  // at_root: a rejection of the value checked itself.
  static Rejection at_root(std::string message) { return Rejection{{}, std::move(message)}; }

  // under
  //
  // The same rejection seen from one level up: the segment is put in front
  // of the path.
  Rejection under(ValueSegment segment) &&;

  // path_text: "$" followed by every segment's text.
  std::string path_text() const;

  // into_error
  //
  // InvalidRecord whose path is path_text() and whose reason is the message.
  Error into_error() &&;
};

// check_field_value
//
// Whether the value is acceptable for the field at the depth:
//   1. at depth 64 or more: "record nesting exceeds the hard limit of 64";
//   2. a value that counts as null (DataType::value_is_null) under a
//      non-nullable field: "non-nullable field received null";
//   3. a null scalar under any datatype but union and run_end_encoded is
//      accepted;
//   4. otherwise check_value decides.
// Every rejection here has an empty path.
std::optional<Rejection> check_field_value(const Field& field, const Scalar& value,
                                           std::uint64_t depth);

// check_named_field_value
//
// check_field_value, with the field's name put in front of a rejection.
std::optional<Rejection> check_named_field_value(const Field& field, const Scalar& value,
                                                 std::uint64_t depth);

// check_record_fields
//
// A record ("struct" scalar) against declared fields: first, in key order,
// the first key that no field names ("record contains unknown field " and
// the key); then every field in declaration order, present ones checked as
// they are and absent ones as their default (default_for_field; a field
// without one rejects the record with that error's message), each rejection
// under the field's name. A value that is no record is a broken invariant.
std::optional<Rejection> check_record_fields(std::span<const Field> fields, const Scalar& record,
                                             std::uint64_t depth);

// record_field_named
//
// The value a record ("struct" scalar) holds under the name (names compared
// byte for byte), or nullptr.
const Scalar* record_field_named(const Scalar& record, std::string_view name);

// MapKeyFault
//
// The entry whose key breaks the rules of map keys, and the rule's message.
struct MapKeyFault {
  std::size_t index;
  std::string_view message;
};

// check_map_keys
//
// No two keys compare equal (Scalar::cmp): "map keys collide" at the first
// entry repeating an earlier key (found pairwise up to 16 entries, through a
// hash set of the keys above); with the sorted flag, every key is greater
// than the one before: "map keys are not sorted" at the first that is not.
// Nothing with fewer than two entries.
std::optional<MapKeyFault> check_map_keys(std::span<const MappingEntry> entries, bool sorted);

// expected_got_rejection
//
// A rejection with an empty path: "expected {datatype name}, got {kind}: "
// and the error's message. For a conversion that failed while checking.
Rejection expected_got_rejection(const DataType& type, const Scalar& value, const Error& error);

// kind_rejection
//
// A rejection with an empty path: "expected {kind}, got {value's kind}"; the
// error is dropped. For a text that does not read as "version", "url",
// "urn", "timezone", "mimetype" or "mediatype".
Rejection kind_rejection(std::string_view kind, const Scalar& value, const Error& error);

// error_message_text
//
// The message a rejection carries for an error: an InvalidRecord's reason
// (its path dropped); for a Parse error "expected an ISO {target}: {reason}
// at byte {position}"; any other error's message.
std::string error_message_text(const Error& error);

// check_value
//
// The check of a value under a datatype at a depth. Nested datatypes enter
// their values one level deeper: the serie layouts (check_sequence_items),
// struct (check_struct_value), union (check_union_value), map and sorted_map
// (check_map_value), run_end_encoded (its values field, named). A
// dictionary is checked as its value datatype. Every other datatype checks
// the value itself (DataType::check_scalar, core/scalar/leaf_check.h).
std::optional<Rejection> check_value(const DataType& type, const Scalar& value,
                                     std::uint64_t depth);

// canonicalize_field_value
//
// A null scalar is kept (nullability is the check's); any other value is
// canonicalize_scalar under the field's datatype, a refusal re-rooted under
// the field's name.
Result<CanonicalScalar> canonicalize_field_value(const Field& field, const Scalar& value);

// canonicalize_element
//
// canonicalize_field_value for the element at a position of a sequence; a
// refusal is re-rooted under "[position]" and the element field's name, e.g.
// "$[2].item.price".
Result<CanonicalScalar> canonicalize_element(const Field& element, std::uint64_t position,
                                             const Scalar& value);

// default_value_into_scalar
//
// The scalar of one node of a default plan, its children made in order (the
// first failure is answered and nothing partial is kept). The shapes are
// generic: null; the variant holding the variant encoding of null; false;
// i64 0 for the signed kinds, u64 0 for the unsigned ones, f64 0.0; i128 0
// for decimal32 to decimal128 and d256 0 at scale 0 for decimal256; a zero
// interval of the layout; the empty "string"; n zero bytes; an empty "serie"
// (the shared empty run); a "serie" run of a struct's items, of n copies of
// a fixed-size item, or [type id as i64, value] of a union member; the
// shared empty "map"; the point with NaN coordinates (read back as WKB
// first); the nil uuid; version 0; the url "file:///"; the urn
// "urn:nil:nil"; the naive zone; application/octet-stream; the media type
// of application/octet-stream. An interval node of a time unit fails with
// InvalidRecord at "$": "Interval components do not fit the selected
// layout"; room for n bytes or n copies that cannot be reserved fails with
// default_allocation_error at "$".
Result<Scalar> default_value_into_scalar(const DefaultKind& node);

// default_for_field
//
// The canonical default value of a field, the value an absent record field
// takes: the default planner (plan_field_default: nesting limit, field
// check, plan under the field's name) decides it, and its refusal is
// answered; a logical-null plan answers null at once; any other plan is made
// by default_value_into_scalar and restated by DataType::canonical_value of
// the field's datatype.
Result<Scalar> default_for_field(const Field& field);

}  // namespace vorthal
