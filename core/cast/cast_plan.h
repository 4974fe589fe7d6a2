// core/cast/cast_plan.h: CastPlan, a compiled cast from a source field to a
// target field: the options, and the tree of CastNodes that says, for every
// position of the target, which step converts the column and what it needs.
//
// Planning is the schema-dependent half of a cast. It runs once per source
// layout; every column of that layout is then cast by applying the tree,
// which is immutable and shared by every application. A pair is refused in
// one of two ways: at once, when planning fails with a CastError and no plan
// exists; or when applied, when the plan holds a Refuse step whose message
// fails a column holding a present value while an all-null column passes.
#pragma once

#include <arrow/type_fwd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/cast/cast_error.h"
#include "core/cast/path_node.h"
#include "core/datatype/default.h"
#include "core/datatype/field.h"
#include "core/record_error.h"
#include "core/result.h"

namespace vorthal {

// Under "default" a null that a non-nullable target cannot hold takes the
// field's default where it has one; "strict" refuses it, and refuses a
// non-nullable struct member the source lacks.
enum class CastNullability : std::uint8_t { Default, Strict };

// "value" converts values; "bits" carries a value bit for bit into a target
// of the same fixed width.
enum class CastRepresentation : std::uint8_t { Value, Bits };

// CastOptions
//
// The options handed down the planning recursion. `transform_later` and
// `digest_later` mark columns that a transform or a digest fills after the
// cast (member_cast_options softens those members); `map_entries` and
// `map_key` are set by the planner itself on the entries struct of a map and
// that struct's first member.
struct CastOptions {
  bool safe = true;
  CastNullability nullability = CastNullability::Default;
  CastRepresentation representation = CastRepresentation::Value;
  bool transform_later = false;
  bool digest_later = false;
  bool map_entries = false;
  bool map_key = false;

  friend bool operator==(const CastOptions&, const CastOptions&) = default;
};

// The step kinds, in their fixed order.
#define VORTHAL_FOR_EACH_CAST_STEP(X) \
  X(Identity)                         \
  X(ArrowCast)                        \
  X(Reinterpret)                      \
  X(ArrowCastViaBinary)               \
  X(GeometryFromBinary)               \
  X(WktFromGeometry)                  \
  X(TextFromBytes)                    \
  X(BytesLayout)                      \
  X(Code)                             \
  X(Uuid)                             \
  X(Version)                          \
  X(Url)                              \
  X(Urn)                              \
  X(Timezone)                         \
  X(MimeType)                         \
  X(MediaType)                        \
  X(DecimalFromText)                  \
  X(TemporalFromText)                 \
  X(TextFromTemporal)                 \
  X(Refuse)                           \
  X(Struct)                           \
  X(List)                             \
  X(Map)                              \
  X(Dictionary)                       \
  X(Child)                            \
  X(DecodedChild)                     \
  X(Union)                            \
  X(RunEnd)

enum class CastStepKind : std::uint8_t {
#define X(Name) Name,
  VORTHAL_FOR_EACH_CAST_STEP(X)
#undef X
};

// The kind's name, e.g. "DecodedChild".
std::string_view cast_step_kind_name(CastStepKind kind);

// The Arrow list layout of a list source.
enum class SourceListKind : std::uint8_t {
  List,
  LargeList,
  ListView,
  LargeListView,
  FixedSizeList,
};

struct SourceListLayout {
  SourceListKind kind;
  std::int32_t size = 0;  // FixedSizeList only

  bool operator==(const SourceListLayout&) const = default;
};

struct CastNode;

// CastStep
//
// A step kind and the data it carries. Child nodes are owned by the step.
struct CastStep {
  // TextFromBytes: how the source is read, as plain text and bytes, as
  // UUIDs, as the string layout of index `string_layout_index`, or as the
  // code datatype `code`.
  struct TextFromBytes {
    enum class Read : std::uint8_t { Plain, Uuids, StringLayout, Code };
    Read read = Read::Plain;
    std::uint8_t string_layout_index = 0;
    std::optional<DataType> code;
  };
  // Refuse: the message a column holding a present value fails with.
  struct Refuse {
    std::string message;
  };
  // Struct: the source struct's members and one plan per target member, in
  // target order: the member's node, or none when the source lacks it, with
  // the default of a non-nullable missing member when one could be planned.
  struct Member {
    std::unique_ptr<const CastNode> node;
    std::optional<DefaultPlan> missing_default;
  };
  struct Struct {
    arrow::FieldVector source_members;
    std::vector<Member> members;
  };
  struct List {
    std::unique_ptr<const CastNode> item;
    SourceListLayout source_layout;
  };
  struct Map {
    std::unique_ptr<const CastNode> entries;
    bool source_keys_sorted;
  };
  struct Dictionary {
    std::unique_ptr<const CastNode> values;
    std::shared_ptr<arrow::DataType> source_key;
  };
  struct Child {
    std::unique_ptr<const CastNode> node;
  };
  struct DecodedChild {
    std::unique_ptr<const CastNode> node;
    std::shared_ptr<arrow::DataType> child_source;
  };
  // Union: the source union's members (fields and type ids) and one node
  // per target member, in target order.
  struct Union {
    arrow::FieldVector source_members;
    std::vector<std::int8_t> source_type_ids;
    std::vector<std::unique_ptr<const CastNode>> members;
  };
  struct RunEnd {
    std::unique_ptr<const CastNode> values;
    std::shared_ptr<arrow::DataType> source_run_ends;
  };

  using Payload = std::variant<std::monostate, TextFromBytes, Refuse, Struct, List, Map,
                               Dictionary, Child, DecodedChild, Union, RunEnd>;

  CastStepKind kind;
  Payload payload;

  // The payload of its type, or nullptr.
  template <class P>
  const P* get_if() const {
    return std::get_if<P>(&payload);
  }
};

// CastNode
//
// The plan of one target position.
struct CastNode {
  Field target;
  // The position's path from "$": "$.a[].b", "$.m.entries.key".
  std::string path;
  CastStep step;
  std::shared_ptr<arrow::DataType> source;
  // The datatype of the target's Arrow projection.
  std::shared_ptr<arrow::DataType> target_arrow;
  bool safe;
  CastNullability nullability;
  CastRepresentation representation;
  // Set on the node of a map's entries and on the node of its first member.
  bool map_key;
  // Whether the canonical default of the target datatype is the null value
  // (false when it is another value or none can be planned).
  bool default_is_null;
  // Whether applying the step must check values: false when the source's
  // values (through its dictionaries and run-end encodings) are Arrow text
  // and the step is Identity, Dictionary, Child, DecodedChild or RunEnd;
  // otherwise whether the target's values do not take an empty text.
  bool checks_values;
};

class CastPlan {
 public:
  // compile
  //
  // The plan casting columns of `source` into `target` under the options:
  // the target is validated, the source projected to Arrow, and the root
  // node planned from the source's Arrow datatype and metadata at "$" (a
  // non-nullable struct target cast from an Arrow Struct is a record root:
  // its source metadata is not read). A refusal is answered as the
  // ArrowRecordError of the CastError (CastError::into_record_error).
  static Result<CastPlan, ArrowRecordError> compile(std::shared_ptr<const Field> source,
                                                    Field target, CastOptions options);

  // plan_field
  //
  // The node of one target field from a source Arrow datatype and the
  // metadata of its Arrow field (nullptr when there is none), under the
  // options, at `path`; recursive through every nested member. The source's
  // extension is read and checked first (core/cast/source_extension.h).
  // Then, with T the target datatype, A its Arrow projection and "converts"
  // whether T needs its values converted whatever the storage:
  //
  //  1. Identity: the source equals A, T is not nested, nothing converts.
  //  2. Reinterpret: representation bits, nothing converts, both have the
  //     same fixed width.
  //  3. geometry, geography: GeometryFromBinary from Arrow bytes; Refuse for
  //     text ("casting text to {} would need the WKT parser this workspace
  //     deliberately does not have yet"); else refused at once.
  //  4. variant: ArrowCast from a variant storage struct, else refused.
  //  5. codes: Code from a fixed binary or a source Arrow casts to Utf8,
  //     else refused.
  //  6. Own rules: WktFromGeometry, TextFromTemporal, fixed_binary widths,
  //     BytesLayout, Uuid, the location steps, TextFromBytes.
  //  7. General rules: TemporalFromText and DecimalFromText from text; the
  //     nested steps (List, Struct, Union, Dictionary, Map, RunEnd); the
  //     wrappers Child and DecodedChild; refused at once when a wrapper or
  //     layout change would reach struct values positionally; last the Arrow
  //     cast kernel: ArrowCast, ArrowCastViaBinary or Refuse ("Arrow cannot
  //     cast source datatype {} to target datatype {}").
  //
  // A source nested 64 levels deep is refused with InvalidDataType
  // ("ArrowImport"), as the import refuses it.
  static Result<CastNode, CastError> plan_field(const Field& target,
                                                const std::shared_ptr<arrow::DataType>& source,
                                                const arrow::KeyValueMetadata* metadata,
                                                const CastOptions& options, const PathNode& path);

  // plan_boxed
  //
  // The DecodedChild step of a child planned by plan_field from the same
  // inputs: the boxed node and a copy of the child's source datatype; the
  // child's CastError unchanged.
  static Result<CastStep, CastError> plan_boxed(const Field& target,
                                                const std::shared_ptr<arrow::DataType>& source,
                                                const arrow::KeyValueMetadata* metadata,
                                                const CastOptions& options, const PathNode& path);

  const Field& source() const { return *source_; }
  const Field& target() const { return target_; }
  const CastOptions& options() const { return options_; }
  // The root node of the plan.
  const CastNode& root() const { return *root_; }

 private:
  CastPlan(std::shared_ptr<const Field> source, Field target, CastOptions options,
           std::shared_ptr<const CastNode> root)
      : source_(std::move(source)),
        target_(std::move(target)),
        options_(options),
        root_(std::move(root)) {}

  std::shared_ptr<const Field> source_;
  Field target_;
  CastOptions options_;
  std::shared_ptr<const CastNode> root_;
};

// member_cast_options
//
// The options of a struct member: the parent's safe, nullability,
// representation, transform_later and digest_later, without the map flags;
// nullability falls back to default when digest_later is set and the
// member's DIGEST "role" is exactly "holder", or when transform_later is set
// and the member declares a derivation (TRANSFORM "expression", "function",
// "sources", PARTITION "sources", "transform").
CastOptions member_cast_options(const CastOptions& options, const Field& member);

// string_layout_index
//
// The position (0 to 17) of a string datatype among utf8, large_utf8,
// utf8_view, large_utf8_view, fixed_utf8, sized_utf8, the same six of ascii,
// then of cp1252; none for any other datatype.
std::optional<std::uint8_t> string_layout_index(const DataType& type);

// source_list_layout
//
// The layout of an Arrow list datatype (FixedSizeList with its size); any
// other datatype is refused naming "list": "validated target projected an
// unexpected Arrow datatype".
Result<SourceListLayout, CastError> source_list_layout(const arrow::DataType& type);

// target_list_check
//
// The item field of the Arrow list a list target projected to; any other
// datatype is refused as source_list_layout refuses it.
Result<std::shared_ptr<arrow::Field>, CastError> target_list_check(const arrow::DataType& type);

// expect_projected_datatype
//
// The refusal naming a nested datatype ("struct", "union", "map", "list")
// whose validated target projected another Arrow datatype: "validated
// target projected an unexpected Arrow datatype".
CastError expect_projected_datatype(StaticText datatype);

// reconcile_struct_members
//
// For each target member in order, the position of the source member of the
// same name compared ASCII-case-insensitively, or none. A target name that
// meets two source members fails with "ASCII-case-insensitive field name {}
// is ambiguous"; one that meets a source member and is shared by two target
// members fails with "ASCII-case-insensitive target field name {} is
// ambiguous" (names quoted, plain messages).
Result<std::vector<std::optional<std::size_t>>, CastError> reconcile_struct_members(
    const arrow::FieldVector& source, std::span<const Field> target);

// casts_via_binary
//
// Whether both datatypes are among Binary, FixedSizeBinary, LargeBinary,
// BinaryView, Utf8, LargeUtf8 and Utf8View, and the Arrow cast kernel casts
// the source to Binary and Binary to the target but not the source to the
// target directly.
bool casts_via_binary(const arrow::DataType& source, const arrow::DataType& target);

}  // namespace vorthal
