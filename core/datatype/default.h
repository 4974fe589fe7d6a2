// core/datatype/default.h: default-value plans: which default every position of a
// datatype gets, and how large it is, decided before any value is built.
//
// Every datatype has a canonical default value, the value a column or field
// takes when none is given. plan_default walks a datatype once and answers a
// DefaultPlan: a small tree of DefaultKind nodes (what each position
// defaults to), whether the default is a logical null, and how many value
// nodes and fixed-size bytes it holds. Defaults that cannot be built, or that
// would pass 1,000,000 nodes or 64 MiB of bytes, are refused here, before any
// value memory is taken; the value is then made from the plan by the scalar
// layer.
//
// Planning failures come in two strengths: no default (the position has no
// constructible default; a union tries its next member and a run-end encoding
// falls back to a null) and invalid (nothing catches it). The entry points
// plan_datatype_default and plan_field_default turn both into InvalidDataType
// "DefaultValue" with the path-prefixed message, e.g. "invalid DefaultValue
// datatype: $.a: non-nullable field has only a logical-null default".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/error.h"
#include "core/result.h"
#include "core/temporal/temporal_unit.h"

namespace vorthal {

class Field;
struct UnionMember;

// A default holds at most this many value nodes (a scalar counts 1).
inline constexpr std::uint64_t DEFAULT_NODE_LIMIT = 1000000;
// A default holds at most this many bytes of fixed-size byte data (64 MiB).
inline constexpr std::uint64_t DEFAULT_BYTE_LIMIT = 67108864;

// DefaultKind
//
// What one position defaults to. Nested kinds (struct fields, the fixed-size
// item, the chosen union member) keep only their kind; their counts live in
// the DefaultPlan of the whole. A dictionary plans as its value datatype and
// a run-end encoding as its values, so neither has a kind of its own.
class DefaultKind {
 public:
#define VORTHAL_DEFAULT_KIND_COMPARABLE(Name) \
  bool operator==(const Name&) const = default;

  // null, and every logical-null default
  struct Null { VORTHAL_DEFAULT_KIND_COMPARABLE(Null) };
  // variant
  struct Variant { VORTHAL_DEFAULT_KIND_COMPARABLE(Variant) };
  // boolean: false
  struct Boolean { VORTHAL_DEFAULT_KIND_COMPARABLE(Boolean) };
  // the signed integers and the signed temporals: zero
  struct Signed { VORTHAL_DEFAULT_KIND_COMPARABLE(Signed) };
  // the unsigned integers: zero
  struct Unsigned { VORTHAL_DEFAULT_KIND_COMPARABLE(Unsigned) };
  // float16, float32, float64: zero
  struct Float { VORTHAL_DEFAULT_KIND_COMPARABLE(Float) };
  // decimal32, decimal64, decimal128: zero
  struct Decimal { VORTHAL_DEFAULT_KIND_COMPARABLE(Decimal) };
  // decimal256: zero
  struct Decimal256 { VORTHAL_DEFAULT_KIND_COMPARABLE(Decimal256) };
  // interval: a zero interval of that layout
  struct Interval {
    TimeUnit layout;
    VORTHAL_DEFAULT_KIND_COMPARABLE(Interval)
  };
  // the string layouts and the codes: the empty text
  struct Text { VORTHAL_DEFAULT_KIND_COMPARABLE(Text) };
  // the byte layouts: byte_count zero bytes (the width of a fixed_binary)
  struct Binary {
    std::uint64_t byte_count;
    VORTHAL_DEFAULT_KIND_COMPARABLE(Binary)
  };
  // the serie layouts and a fixed_size_serie of length 0: an empty list
  struct List { VORTHAL_DEFAULT_KIND_COMPARABLE(List) };
  // struct: the fields' kinds, in field order
  struct Struct {
    std::vector<DefaultKind> fields;
    bool operator==(const Struct& other) const { return fields == other.fields; }
  };
  // a fixed_size_serie of positive length: length copies of the item
  struct FixedSizeList {
    std::unique_ptr<DefaultKind> item;
    std::int32_t length;
    bool operator==(const FixedSizeList& other) const {
      return length == other.length && *item == *other.item;
    }
  };
  // union: the chosen member's default under its type id
  struct Union {
    std::unique_ptr<DefaultKind> member;
    std::int8_t type_id;
    bool operator==(const Union& other) const {
      return type_id == other.type_id && *member == *other.member;
    }
  };
  // map, sorted_map: an empty map
  struct Map { VORTHAL_DEFAULT_KIND_COMPARABLE(Map) };
  // geometry, geography
  struct Geometry { VORTHAL_DEFAULT_KIND_COMPARABLE(Geometry) };
  // uuid: the nil uuid
  struct Uuid { VORTHAL_DEFAULT_KIND_COMPARABLE(Uuid) };
  struct Version { VORTHAL_DEFAULT_KIND_COMPARABLE(Version) };
  // url: "file:///"
  struct Url { VORTHAL_DEFAULT_KIND_COMPARABLE(Url) };
  // urn: "urn:nil:nil"
  struct Urn { VORTHAL_DEFAULT_KIND_COMPARABLE(Urn) };
  struct Timezone { VORTHAL_DEFAULT_KIND_COMPARABLE(Timezone) };
  struct MimeType { VORTHAL_DEFAULT_KIND_COMPARABLE(MimeType) };
  struct MediaType { VORTHAL_DEFAULT_KIND_COMPARABLE(MediaType) };

#undef VORTHAL_DEFAULT_KIND_COMPARABLE

  using Value = std::variant<Null, Variant, Boolean, Signed, Unsigned, Float, Decimal, Decimal256,
                             Interval, Text, Binary, List, Struct, FixedSizeList, Union, Map,
                             Geometry, Uuid, Version, Url, Urn, Timezone, MimeType, MediaType>;

  template <class Alternative>
    requires(!std::is_same_v<std::remove_cvref_t<Alternative>, DefaultKind>)
  DefaultKind(Alternative alternative)  // NOLINT: implicit by design
      : value_(std::move(alternative)) {}

  DefaultKind(DefaultKind&&) noexcept = default;
  DefaultKind& operator=(DefaultKind&&) noexcept = default;

  const Value& value() const { return value_; }

  template <class Alternative>
  bool is() const {
    return std::holds_alternative<Alternative>(value_);
  }
  // The alternative; asking for one the kind does not hold is a broken
  // invariant.
  template <class Alternative>
  const Alternative& as() const {
    const auto* found = std::get_if<Alternative>(&value_);
    if (found == nullptr) [[unlikely]] wrong_alternative_asked();
    return *found;
  }

  friend bool operator==(const DefaultKind& a, const DefaultKind& b) {
    return a.value_ == b.value_;
  }

 private:
  [[noreturn]] static void wrong_alternative_asked();

  Value value_;
};

// DefaultPathStep
//
// One step of the path planning keeps for its messages, pushed before a
// child is planned and popped after.
struct DefaultPathStep {
  struct Field {  // a struct field, or the item field of a fixed-size serie
    std::string_view name;
  };
  struct Item {};  // the item position of a fixed-size serie: "[]"
  struct UnionMember {
    std::int8_t type_id;
    std::string_view name;
  };
  struct DictionaryValue {};
  struct RunEndValues {};

  std::variant<Field, Item, UnionMember, DictionaryValue, RunEndValues> value;
};

// default_path_text
//
// "$" followed by each step: a field as value_path_text writes a name
// (".name"); an item "[]"; a union member ".union[", its type id in signed
// decimal, "]" and its name as a field; ".dictionary_value";
// ".run_end_values". E.g. "$.a[].item.union[2].x".
std::string default_path_text(std::span<const DefaultPathStep> steps);

// DefaultPath
//
// The path stack of one planning call. The names it holds view the datatype
// being planned, which outlives the call.
class DefaultPath {
 public:
  DefaultPath() = default;

  void push(DefaultPathStep step) { steps_.push_back(step); }
  void pop() { steps_.pop_back(); }

  std::span<const DefaultPathStep> steps() const { return steps_; }
  std::string text() const { return default_path_text(steps_); }

 private:
  std::vector<DefaultPathStep> steps_;
};

// DefaultFailure
//
// A planning failure: its strength and its message, the path text, ": " and
// the message text.
struct DefaultFailure {
  enum class Strength : std::uint8_t {
    NoDefault,  // the position has no constructible default
    Invalid,    // the datatype cannot get a default at all
  };

  Strength strength;
  std::string message;

  bool is_no_default() const { return strength == Strength::NoDefault; }

  // InvalidDataType "DefaultValue" with the message.
  Error into_error() && { return Error::invalid_data_type("DefaultValue", std::move(message)); }
};

// The failure builders: the path text, ": " and the message.
DefaultFailure default_invalid_error(const DefaultPath& path, std::string_view message);
DefaultFailure default_missing_error(const DefaultPath& path, std::string_view message);
// "{counter} overflowed", invalid.
DefaultFailure default_overflow_error(const DefaultPath& path, std::string_view counter);

// default_allocation_error
//
// InvalidDataType "DefaultValue" whose message is the path text, ": " and
// "default allocation could not be reserved: {}" filled with the allocator's
// description of the failure. The value layer uses it, with the path "$",
// when it cannot reserve the memory of a planned default.
Error default_allocation_error(std::string_view path_text, std::string_view failure);

// DefaultPlan
//
// The plan of one datatype's default: its kind, the value nodes and bytes it
// holds, and whether it is a logical null.
struct DefaultPlan {
  DefaultKind kind;
  std::uint64_t nodes = 1;
  std::uint64_t bytes = 0;
  bool is_null = false;

  // union_of
  //
  // The plan of a union whose default is `member` under `type_id`: the
  // member's nodes plus 2 ("union node count overflowed" past 64 bits), its
  // bytes and its is-null flag, within the budget.
  static Result<DefaultPlan, DefaultFailure> union_of(std::int8_t type_id, DefaultPlan member,
                                                      const DefaultPath& path);
};

// check_default_budget
//
// More than 1,000,000 nodes fails invalid with "default exceeds the 1000000
// node safety limit"; otherwise more than 67,108,864 bytes fails invalid
// with "default exceeds the 67108864 byte safety limit".
Result<void, DefaultFailure> check_default_budget(std::uint64_t nodes, std::uint64_t bytes,
                                                  const DefaultPath& path);

// plan_default
//
// The plan of the datatype's default at the path. The callers below bound the
// datatype's nesting first (check_nesting_limit), which bounds the recursion.
Result<DefaultPlan, DefaultFailure> plan_default(const DataType& type, DefaultPath& path);

// plan_child_default
//
// The plan of a field's default: a nullable field defaults to a logical null
// (no default: "nullable physical layout cannot represent logical null" when
// its layout holds none), a non-nullable one to its datatype's default (no
// default: "non-nullable field has only a logical-null default" when that is
// a null).
Result<DefaultPlan, DefaultFailure> plan_child_default(const Field& field, DefaultPath& path);

// plan_null_default
//
// A logical null at a nullable position: through the values of a run-end
// encoding and the first member of a union that can hold one, else a null
// in the layout's own validity. Nothing when the layout cannot hold one.
Result<std::optional<DefaultPlan>, DefaultFailure> plan_null_default(const DataType& type,
                                                                     DefaultPath& path);

// plan_union_default
//
// The first member, in declaration order, whose default is a real value;
// else the first nullable member that can hold a null; else no default:
// "union has no constructible member default".
Result<DefaultPlan, DefaultFailure> plan_union_default(std::span<const UnionMember> members,
                                                       DefaultPath& path);

// plan_run_end_values
//
// The non-null default of a run-end encoding's values, whatever their
// nullability; no default ("non-nullable field has only a logical-null
// default") when it is a null.
Result<DefaultPlan, DefaultFailure> plan_run_end_values(const Field& values, DefaultPath& path);

// plan_datatype_default
//
// The plan of a datatype's default: checks the nesting (subject
// "DefaultValue") and the datatype, then plans with the empty path.
Result<DefaultPlan> plan_datatype_default(const DataType& type);

// plan_field_default
//
// The plan of a field's default: checks the nesting of its datatype (subject
// "DefaultValue") and the field, then plans with plan_child_default under the
// path of the field's name, so a nullable field's default is a logical null.
Result<DefaultPlan> plan_field_default(const Field& field);

}  // namespace vorthal
