#include "core/cast/cast_plan.h"

#include <arrow/compute/cast.h>
#include <arrow/extension_type.h>
#include <arrow/type.h>
#include <arrow/util/checked_cast.h>
#include <arrow/util/key_value_metadata.h>

#include <array>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/arrow/extension.h"
#include "core/arrow/import.h"
#include "core/arrow/projection.h"
#include "core/cast/source_extension.h"
#include "core/datatype/field_properties.h"
#include "core/panic.h"
#include "core/quoted.h"
#include "core/uri/scheme.h"

namespace vorthal {
namespace {

using Tag = DataTypeTag;
using Ext = SourceExtension::Kind;
using ArrowType = std::shared_ptr<arrow::DataType>;
using arrow::internal::checked_cast;

constexpr std::string_view PROJECTED_UNEXPECTED =
    "validated target projected an unexpected Arrow datatype";

// --- Families of Arrow datatypes ---

bool is_arrow_text(const arrow::DataType& type) {
  const auto id = type.id();
  return id == arrow::Type::STRING || id == arrow::Type::LARGE_STRING ||
         id == arrow::Type::STRING_VIEW;
}

bool is_arrow_bytes(const arrow::DataType& type) {
  const auto id = type.id();
  return id == arrow::Type::BINARY || id == arrow::Type::FIXED_SIZE_BINARY ||
         id == arrow::Type::LARGE_BINARY || id == arrow::Type::BINARY_VIEW;
}

bool is_arrow_temporal(const arrow::DataType& type) {
  const auto id = type.id();
  return id == arrow::Type::TIMESTAMP || id == arrow::Type::DATE32 || id == arrow::Type::DATE64 ||
         id == arrow::Type::TIME32 || id == arrow::Type::TIME64 || id == arrow::Type::DURATION;
}

bool is_arrow_list(const arrow::DataType& type) {
  const auto id = type.id();
  return id == arrow::Type::LIST || id == arrow::Type::LARGE_LIST ||
         id == arrow::Type::LIST_VIEW || id == arrow::Type::LARGE_LIST_VIEW ||
         id == arrow::Type::FIXED_SIZE_LIST;
}

bool is_arrow_wrapper(const arrow::DataType& type) {
  return type.id() == arrow::Type::DICTIONARY || type.id() == arrow::Type::RUN_END_ENCODED;
}

// The datatype of a source's values, through its Dictionary and
// RunEndEncoded layers and the storage of an extension type among them.
const arrow::DataType& source_values(const arrow::DataType& source) {
  const arrow::DataType* type = &source;
  while (true) {
    if (type->id() == arrow::Type::DICTIONARY) {
      type = checked_cast<const arrow::DictionaryType&>(*type).value_type().get();
    } else if (type->id() == arrow::Type::RUN_END_ENCODED) {
      type = checked_cast<const arrow::RunEndEncodedType&>(*type).value_type().get();
    } else if (type->id() == arrow::Type::EXTENSION) {
      type = checked_cast<const arrow::ExtensionType&>(*type).storage_type().get();
    } else {
      return *type;
    }
  }
}

// The byte width of one value of a fixed-width Arrow datatype.
std::optional<int> arrow_fixed_width(const arrow::DataType& type) {
  switch (type.id()) {
    case arrow::Type::INT8:
    case arrow::Type::UINT8: return 1;
    case arrow::Type::INT16:
    case arrow::Type::UINT16:
    case arrow::Type::HALF_FLOAT: return 2;
    case arrow::Type::INT32:
    case arrow::Type::UINT32:
    case arrow::Type::FLOAT:
    case arrow::Type::DATE32:
    case arrow::Type::TIME32:
    case arrow::Type::DECIMAL32:
    case arrow::Type::INTERVAL_MONTHS: return 4;
    case arrow::Type::INT64:
    case arrow::Type::UINT64:
    case arrow::Type::DOUBLE:
    case arrow::Type::TIMESTAMP:
    case arrow::Type::DATE64:
    case arrow::Type::TIME64:
    case arrow::Type::DURATION:
    case arrow::Type::DECIMAL64:
    case arrow::Type::INTERVAL_DAY_TIME: return 8;
    case arrow::Type::DECIMAL128:
    case arrow::Type::INTERVAL_MONTH_DAY_NANO: return 16;
    case arrow::Type::DECIMAL256: return 32;
    case arrow::Type::FIXED_SIZE_BINARY: {
      const int width = checked_cast<const arrow::FixedSizeBinaryType&>(type).byte_width();
      if (width < 0) return std::nullopt;
      return width;
    }
    default: return std::nullopt;
  }
}

bool can_cast(const arrow::DataType& source, const arrow::DataType& target) {
  return arrow::compute::CanCast(source, target);
}

bool casts_to_utf8(const arrow::DataType& source) { return can_cast(source, *arrow::utf8()); }

// --- Families of target datatypes ---

bool is_nested_target(const DataType& type) {
  switch (type.tag()) {
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::FixedSizeSerie:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
    case Tag::Struct:
    case Tag::Union:
    case Tag::Dictionary:
    case Tag::Map:
    case Tag::SortedMap:
    case Tag::RunEndEncoded: return true;
    default: return false;
  }
}

// utf8, large_utf8, utf8_view: the string layouts Arrow has types for.
bool is_native_text(Tag tag) {
  return tag == Tag::Utf8String || tag == Tag::LargeUtf8String || tag == Tag::Utf8StringView;
}

// The unbounded utf-8 and ascii layouts.
bool is_free_text(Tag tag) {
  return (tag >= Tag::Utf8String && tag <= Tag::LargeUtf8StringView) ||
         (tag >= Tag::AsciiString && tag <= Tag::LargeAsciiStringView);
}

bool is_bounded_text(Tag tag) {
  return tag == Tag::FixedUtf8String || tag == Tag::SizedUtf8String ||
         tag == Tag::FixedAsciiString || tag == Tag::SizedAsciiString;
}

bool is_cp1252_text(Tag tag) {
  return tag >= Tag::Cp1252String && tag <= Tag::SizedCp1252String;
}

bool is_code(const DataType& type) { return type.kind() == DataTypeKind::Code; }

bool is_temporal_target(Tag tag) {
  return tag == Tag::DateTime64 || tag == Tag::Date32 || tag == Tag::Date64 ||
         tag == Tag::Time32 || tag == Tag::Time64 || tag == Tag::Duration32 ||
         tag == Tag::Duration64;
}

// The step of a location target, or none for other targets.
std::optional<CastStepKind> location_step(Tag tag) {
  switch (tag) {
    case Tag::Version: return CastStepKind::Version;
    case Tag::Url: return CastStepKind::Url;
    case Tag::Urn: return CastStepKind::Urn;
    case Tag::Timezone: return CastStepKind::Timezone;
    case Tag::MimeType: return CastStepKind::MimeType;
    case Tag::MediaType: return CastStepKind::MediaType;
    default: return std::nullopt;
  }
}

// A target's value datatype, through its own dictionary and run-end layers.
const DataType& target_values(const DataType& target) {
  const DataType* type = &target;
  while (true) {
    if (type->tag() == Tag::Dictionary) {
      type = &type->dictionary_value();
    } else if (type->tag() == Tag::RunEndEncoded) {
      type = &type->run_values().datatype();
    } else {
      return *type;
    }
  }
}

// Whether a target holds struct values anywhere: a struct or map itself, or
// a serie layout, dictionary, run-end encoding or union around one.
bool holds_struct_values(const DataType& type) {
  switch (type.tag()) {
    case Tag::Struct:
    case Tag::Map:
    case Tag::SortedMap: return true;
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::FixedSizeSerie:
    case Tag::LargeSerie:
    case Tag::LargeSerieView: return holds_struct_values(type.item().datatype());
    case Tag::Dictionary: return holds_struct_values(type.dictionary_value());
    case Tag::RunEndEncoded: return holds_struct_values(type.run_values().datatype());
    case Tag::Union:
      for (const UnionMember& member : type.members()) {
        if (holds_struct_values(member.field.datatype())) return true;
      }
      return false;
    default: return false;
  }
}

// unwrap_logical: whether the values of a datatype (through serie items,
// dictionary values and run-end values) take an empty text as a value: the
// interval, byte and string layouts, and the code types, whose values read
// from utf8.
bool unwrap_logical(const DataType& type) {
  const DataType* values = &type;
  while (true) {
    if (values->is_serie_layout()) {
      values = &values->item().datatype();
    } else if (values->tag() == Tag::Dictionary) {
      values = &values->dictionary_value();
    } else if (values->tag() == Tag::RunEndEncoded) {
      values = &values->run_values().datatype();
    } else {
      break;
    }
  }
  return values->tag() == Tag::Interval || values->is_byte_layout() || values->is_string() ||
         is_code(*values);
}

// Whether the target's values must be converted whatever the storage is:
// the datatypes that share their Arrow storage with others are identical to
// the source only when the source's extension declares them.
bool needs_conversion(const DataType& target, const SourceExtension& extension) {
  const Tag tag = target.tag();
  switch (tag) {
    case Tag::Binary:
    case Tag::LargeBinary:
    case Tag::BinaryView:
    case Tag::FixedBinary: return false;
    case Tag::LargeBinaryView:
    case Tag::SizedBinary: return !extension.declares(Ext::ByteLayout, target);
    case Tag::Geometry:
    case Tag::Geography: return true;
    case Tag::Uuid: return !extension.is(Ext::Uuid);
    default: break;
  }
  if (is_native_text(tag)) return false;
  if (target.is_string()) return !extension.declares(Ext::StringLayout, target);
  if (is_code(target)) return !extension.declares(Ext::Code, target);
  if (location_step(tag)) return !extension.declares(Ext::Location, target);
  return false;
}

CastStep plain_step(CastStepKind kind) { return CastStep{kind, std::monostate{}}; }

CastStep refuse_step(std::string message) {
  return CastStep{CastStepKind::Refuse, CastStep::Refuse{std::move(message)}};
}

CastStep text_from_bytes_step(const SourceExtension& extension) {
  CastStep::TextFromBytes reading;
  switch (extension.kind) {
    case Ext::Code:
      reading.read = CastStep::TextFromBytes::Read::Code;
      reading.code = extension.datatype;
      break;
    case Ext::StringLayout:
      reading.read = CastStep::TextFromBytes::Read::StringLayout;
      reading.string_layout_index = *string_layout_index(*extension.datatype);
      break;
    case Ext::Uuid: reading.read = CastStep::TextFromBytes::Read::Uuids; break;
    default: break;
  }
  return CastStep{CastStepKind::TextFromBytes, std::move(reading)};
}

// The options of a child that is no struct member: the parent's, without the
// map flags.
CastOptions child_options(const CastOptions& options) {
  CastOptions child = options;
  child.map_entries = false;
  child.map_key = false;
  return child;
}

// plan_missing_member_default: the canonical default of a non-nullable
// member the source lacks.
Result<DefaultPlan> plan_missing_member_default(const Field& member) {
  return plan_field_default(member);
}

bool default_is_null(const DataType& type) {
  Result<DefaultPlan> plan = plan_datatype_default(type);
  return plan.ok() && plan->is_null;
}

// A source that Arrow C++ read as an extension type (itself, or as the value
// of its dictionary), brought to its storage type with the two extension
// entries in its metadata, so that every rule sees one form.
struct PlainSource {
  ArrowType type;
  std::shared_ptr<const arrow::KeyValueMetadata> metadata;
};

std::optional<PlainSource> plain_extension_source(const ArrowType& source,
                                                  const arrow::KeyValueMetadata* metadata) {
  const arrow::ExtensionType* extension = nullptr;
  ArrowType storage;
  if (source->id() == arrow::Type::EXTENSION) {
    extension = &checked_cast<const arrow::ExtensionType&>(*source);
    storage = extension->storage_type();
  } else if (source->id() == arrow::Type::DICTIONARY) {
    const auto& dictionary = checked_cast<const arrow::DictionaryType&>(*source);
    if (dictionary.value_type()->id() != arrow::Type::EXTENSION) return std::nullopt;
    extension = &checked_cast<const arrow::ExtensionType&>(*dictionary.value_type());
    storage = std::make_shared<arrow::DictionaryType>(
        dictionary.index_type(), extension->storage_type(), dictionary.ordered());
  } else {
    return std::nullopt;
  }
  auto entries = metadata != nullptr ? metadata->Copy()
                                     : std::make_shared<arrow::KeyValueMetadata>();
  // Set replaces an entry of the same key, so each key stays single.
  (void)entries->Set(std::string(ARROW_EXTENSION_NAME_KEY), extension->extension_name());
  (void)entries->Set(std::string(ARROW_EXTENSION_METADATA_KEY), extension->Serialize());
  return PlainSource{std::move(storage), std::move(entries)};
}

Result<CastNode, CastError> plan_node(const Field& target, const ArrowType& source,
                                      const arrow::KeyValueMetadata* metadata,
                                      const CastOptions& options, const PathNode& path,
                                      std::uint32_t depth);

// The inputs of one step choice.
struct StepInputs {
  const Field& target;
  const DataType& type;  // T
  const ArrowType& source;
  const arrow::KeyValueMetadata* metadata;
  const SourceExtension& extension;
  const ArrowType& arrow_target;  // A
  const CastOptions& options;
  const PathNode& path;
  std::uint32_t depth;  // of the source
};

Result<std::unique_ptr<const CastNode>, CastError> boxed(Result<CastNode, CastError> node) {
  if (!node.ok()) return std::move(node).error();
  return std::make_unique<const CastNode>(std::move(node).value());
}

Result<CastStep, CastError> decoded_child(const Field& target, const ArrowType& child_source,
                                          const arrow::KeyValueMetadata* metadata,
                                          const CastOptions& options, const PathNode& path,
                                          std::uint32_t depth) {
  VORTHAL_ASSIGN_OR_RETURN(auto node,
                           boxed(plan_node(target, child_source, metadata, options, path, depth)));
  return CastStep{CastStepKind::DecodedChild,
                  CastStep::DecodedChild{std::move(node), child_source}};
}

Result<CastStep, CastError> plan_list(const StepInputs& in) {
  const DataType& type = in.type;
  const arrow::DataType& source = *in.source;
  if (type.tag() == Tag::FixedSizeSerie && source.id() == arrow::Type::FIXED_SIZE_LIST) {
    const std::int32_t size = checked_cast<const arrow::FixedSizeListType&>(source).list_size();
    if (size != type.length()) {
      return CastError::unsupported(
          type, "a fixed-size list of " + std::to_string(size) +
                    " items holds a different row than one of " + std::to_string(type.length()) +
                    " items, so it is a value change rather than a layout change");
    }
  }
  VORTHAL_TRY(target_list_check(*in.arrow_target));
  VORTHAL_ASSIGN_OR_RETURN(const SourceListLayout layout, source_list_layout(source));
  const std::shared_ptr<arrow::Field>& item = source.field(0);
  VORTHAL_ASSIGN_OR_RETURN(auto node,
                           boxed(plan_node(type.item(), item->type(), item->metadata().get(),
                                           child_options(in.options), in.path.items(),
                                           in.depth + 1)));
  return CastStep{CastStepKind::List, CastStep::List{std::move(node), layout}};
}

Result<CastStep, CastError> plan_struct(const StepInputs& in) {
  if (in.arrow_target->id() != arrow::Type::STRUCT) return expect_projected_datatype("struct");
  const arrow::FieldVector& source_members = in.source->fields();
  const std::span<const Field> members = in.type.children();
  VORTHAL_ASSIGN_OR_RETURN(auto positions, reconcile_struct_members(source_members, members));
  CastStep::Struct plan;
  plan.source_members = source_members;
  plan.members.reserve(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Field& member = members[i];
    const bool map_key = in.options.map_entries && i == 0;
    CastOptions options = member_cast_options(in.options, member);
    options.map_key = map_key;
    const PathNode path = in.path.member(member.name());
    CastStep::Member planned;
    if (positions[i]) {
      const std::shared_ptr<arrow::Field>& source = source_members[*positions[i]];
      VORTHAL_ASSIGN_OR_RETURN(planned.node,
                               boxed(plan_node(member, source->type(), source->metadata().get(),
                                               options, path, in.depth + 1)));
    } else if (map_key) {
      return CastError::plain("map key field is missing from the source entries Struct");
    } else if (!member.nullable() && options.nullability == CastNullability::Strict) {
      return CastError::missing_member(path.render());
    } else if (!member.nullable()) {
      Result<DefaultPlan> missing_default = plan_missing_member_default(member);
      if (missing_default.ok()) planned.missing_default = std::move(missing_default).value();
    }
    plan.members.push_back(std::move(planned));
  }
  return CastStep{CastStepKind::Struct, std::move(plan)};
}

Result<CastStep, CastError> plan_union(const StepInputs& in) {
  const auto& source = checked_cast<const arrow::UnionType&>(*in.source);
  const std::span<const UnionMember> members = in.type.members();
  const std::vector<std::int8_t>& source_ids = source.type_codes();
  // Type ids are 0 to 127; a table by id finds each member at once.
  constexpr int NO_MEMBER = -1;
  std::array<int, 128> target_position;
  target_position.fill(NO_MEMBER);
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].type_id >= 0) target_position[members[i].type_id] = static_cast<int>(i);
  }
  bool same_ids = source_ids.size() == members.size();
  for (const std::int8_t id : source_ids) {
    same_ids = same_ids && id >= 0 && target_position[id] != NO_MEMBER;
  }
  if (!same_ids) {
    return CastError::plain("source and target union type-ID sets must match exactly");
  }
  const auto arrow_id = in.arrow_target->id();
  if (arrow_id != arrow::Type::SPARSE_UNION && arrow_id != arrow::Type::DENSE_UNION) {
    return expect_projected_datatype("union");
  }
  std::array<int, 128> source_position;
  source_position.fill(NO_MEMBER);
  for (std::size_t i = 0; i < source_ids.size(); ++i) {
    source_position[source_ids[i]] = static_cast<int>(i);
  }
  CastStep::Union plan;
  plan.source_members = source.fields();
  plan.source_type_ids = source_ids;
  plan.members.reserve(members.size());
  for (const UnionMember& member : members) {
    const int position = member.type_id >= 0 ? source_position[member.type_id] : NO_MEMBER;
    if (position == NO_MEMBER) {
      return CastError::plain("source union is missing target type ID " +
                              std::to_string(member.type_id));
    }
    const std::shared_ptr<arrow::Field>& child = source.field(position);
    VORTHAL_ASSIGN_OR_RETURN(
        auto node, boxed(plan_node(member.field, child->type(), child->metadata().get(),
                                   child_options(in.options), in.path.union_member(member.type_id),
                                   in.depth + 1)));
    plan.members.push_back(std::move(node));
  }
  return CastStep{CastStepKind::Union, std::move(plan)};
}

Result<CastStep, CastError> plan_map(const StepInputs& in) {
  if (in.arrow_target->id() != arrow::Type::MAP) return expect_projected_datatype("map");
  VORTHAL_ASSIGN_OR_RETURN(const DataType imported, datatype_from_arrow_type(*in.source, 0));
  if (!imported.is_map()) {
    return CastError::plain("source Arrow Map did not import as a Map datatype");
  }
  const auto& source = checked_cast<const arrow::MapType&>(*in.source);
  CastOptions options = child_options(in.options);
  options.map_entries = true;
  options.map_key = true;
  const std::shared_ptr<arrow::Field>& entries = source.field(0);
  VORTHAL_ASSIGN_OR_RETURN(auto node,
                           boxed(plan_node(in.type.entries(), entries->type(),
                                           entries->metadata().get(), options, in.path.entries(),
                                           in.depth + 1)));
  return CastStep{CastStepKind::Map, CastStep::Map{std::move(node), source.keys_sorted()}};
}

Result<std::optional<CastStep>, CastError> plan_run_ends(const StepInputs& in) {
  const auto& source = checked_cast<const arrow::RunEndEncodedType&>(*in.source);
  VORTHAL_CHECK(in.arrow_target->id() == arrow::Type::RUN_END_ENCODED,
                "a run_end_encoded target projects to an Arrow run-end encoding");
  const auto& target = checked_cast<const arrow::RunEndEncodedType&>(*in.arrow_target);
  if (!source.run_end_type()->Equals(*target.run_end_type())) return std::optional<CastStep>();
  const std::shared_ptr<arrow::Field>& values = source.field(1);
  VORTHAL_ASSIGN_OR_RETURN(auto node,
                           boxed(plan_node(in.type.run_values(), values->type(),
                                           values->metadata().get(), child_options(in.options),
                                           in.path.run_end_values(), in.depth + 1)));
  return std::optional<CastStep>(
      CastStep{CastStepKind::RunEnd, CastStep::RunEnd{std::move(node), source.run_end_type()}});
}

// The own rules of bytes, uuid, location and text targets; none when the
// pair goes on to the general rules.
Result<std::optional<CastStep>, CastError> plan_own_rules(const StepInputs& in) {
  using Step = std::optional<CastStep>;
  const DataType& type = in.type;
  const Tag tag = type.tag();
  const arrow::DataType& source = *in.source;
  const bool wrapper_source = is_arrow_wrapper(source);
  const bool free_text = is_free_text(tag);
  if (free_text && source.id() == arrow::Type::BINARY && in.extension.is(Ext::Geo)) {
    return Step(plain_step(CastStepKind::WktFromGeometry));
  }
  if (free_text && is_arrow_temporal(source_values(source))) {
    return Step(plain_step(CastStepKind::TextFromTemporal));
  }
  if (tag == Tag::FixedBinary && source.id() == arrow::Type::FIXED_SIZE_BINARY) {
    const int width = checked_cast<const arrow::FixedSizeBinaryType&>(source).byte_width();
    if (width < 0 || static_cast<std::uint32_t>(width) != type.width()) {
      return CastError::unsupported(
          type, "a fixed binary of " + std::to_string(width) +
                    " bytes holds a different payload than " + type.to_string() +
                    ", so it is a value change rather than a framing change");
    }
  }
  if ((tag == Tag::FixedBinary || tag == Tag::SizedBinary) && !wrapper_source) {
    if (source.id() == arrow::Type::FIXED_SIZE_BINARY || can_cast(source, *arrow::binary())) {
      return Step(plain_step(CastStepKind::BytesLayout));
    }
    return CastError::unsupported(type, "expected a column Arrow reads as binary to cast into " +
                                            type.to_string() + ", got " + source.ToString());
  }
  if (tag == Tag::Uuid) {
    if (source.id() == arrow::Type::FIXED_SIZE_BINARY || casts_to_utf8(source)) {
      return Step(plain_step(CastStepKind::Uuid));
    }
    return Step(refuse_step("casting " + source.ToString() + " to uuid is not supported"));
  }
  if (const std::optional<CastStepKind> location = location_step(tag)) {
    if (is_arrow_text(source)) return Step(plain_step(*location));
    return Step(refuse_step("casting " + source.ToString() + " to " + std::string(type.name()) +
                            " is not supported"));
  }
  const bool read_as_declared = in.extension.is(Ext::Code) ||
                                in.extension.is(Ext::StringLayout) || in.extension.is(Ext::Uuid);
  const bool text_rule = is_bounded_text(tag) || is_cp1252_text(tag) ||
                         (free_text && (!is_native_text(tag) || read_as_declared));
  if (text_rule && !wrapper_source) {
    if (is_arrow_bytes(source) || casts_to_utf8(source)) {
      return Step(text_from_bytes_step(in.extension));
    }
    return CastError::unsupported(
        type, "expected a binary column or a column Arrow renders as utf8 to cast into " +
                  type.to_string() + ", got " + source.ToString());
  }
  return Step();
}

// The nested, wrapper and Arrow kernel rules.
Result<CastStep, CastError> plan_general_rules(const StepInputs& in) {
  const DataType& type = in.type;
  const Tag tag = type.tag();
  const arrow::DataType& source = *in.source;
  if (is_arrow_text(source_values(source))) {
    const DataType& values = target_values(type);
    if (is_temporal_target(values.tag())) return plain_step(CastStepKind::TemporalFromText);
    if (values.is_decimal()) return plain_step(CastStepKind::DecimalFromText);
  }
  if (type.is_serie_layout() && is_arrow_list(source)) return plan_list(in);
  if (tag == Tag::Struct && source.id() == arrow::Type::STRUCT) return plan_struct(in);
  if (tag == Tag::Union &&
      (source.id() == arrow::Type::SPARSE_UNION || source.id() == arrow::Type::DENSE_UNION)) {
    const UnionMode mode = source.id() == arrow::Type::SPARSE_UNION ? UnionMode::Sparse
                                                                     : UnionMode::Dense;
    if (mode == type.union_mode()) return plan_union(in);
  }
  if (tag == Tag::Dictionary && source.id() == arrow::Type::DICTIONARY) {
    const auto& dictionary = checked_cast<const arrow::DictionaryType&>(source);
    const Field values("values", type.dictionary_value(), true);
    VORTHAL_ASSIGN_OR_RETURN(
        auto node, boxed(plan_node(values, dictionary.value_type(), in.metadata,
                                   child_options(in.options), in.path.dictionary_value(),
                                   in.depth + 1)));
    return CastStep{CastStepKind::Dictionary,
                    CastStep::Dictionary{std::move(node), dictionary.index_type()}};
  }
  if (type.is_map() && source.id() == arrow::Type::MAP) return plan_map(in);
  if (tag == Tag::RunEndEncoded && source.id() == arrow::Type::RUN_END_ENCODED) {
    VORTHAL_ASSIGN_OR_RETURN(std::optional<CastStep> run_end, plan_run_ends(in));
    if (run_end) return std::move(*run_end);
  }
  // Wrappers: a plain source into a dictionary or run-end target, a
  // dictionary or run-end source into a plain target.
  if (tag == Tag::Dictionary) {
    const Field values("values", type.dictionary_value(), true);
    VORTHAL_ASSIGN_OR_RETURN(auto node,
                             boxed(plan_node(values, in.source, in.metadata,
                                             child_options(in.options), in.path.dictionary_value(),
                                             in.depth)));
    return CastStep{CastStepKind::Child, CastStep::Child{std::move(node)}};
  }
  if (tag == Tag::RunEndEncoded) {
    VORTHAL_ASSIGN_OR_RETURN(auto node,
                             boxed(plan_node(type.run_values(), in.source, in.metadata,
                                             child_options(in.options), in.path.run_end_values(),
                                             in.depth)));
    return CastStep{CastStepKind::Child, CastStep::Child{std::move(node)}};
  }
  if (source.id() == arrow::Type::DICTIONARY) {
    return decoded_child(in.target, checked_cast<const arrow::DictionaryType&>(source).value_type(),
                         in.metadata, in.options, in.path, in.depth + 1);
  }
  if (source.id() == arrow::Type::RUN_END_ENCODED) {
    return decoded_child(in.target,
                         checked_cast<const arrow::RunEndEncodedType&>(source).value_type(),
                         in.metadata, in.options, in.path, in.depth + 1);
  }
  if (holds_struct_values(type)) {
    return CastError::unsupported(
        type,
        "a wrapper/layout change around Struct values is not supported because positional Arrow "
        "casting would bypass case-insensitive name reconciliation");
  }
  const arrow::DataType& target = *in.arrow_target;
  if (can_cast(source, target)) return plain_step(CastStepKind::ArrowCast);
  if (casts_via_binary(source, target)) return plain_step(CastStepKind::ArrowCastViaBinary);
  return refuse_step("Arrow cannot cast source datatype " + source.ToString() +
                     " to target datatype " + target.ToString());
}

Result<CastStep, CastError> choose_step(const StepInputs& in) {
  const DataType& type = in.type;
  const Tag tag = type.tag();
  const arrow::DataType& source = *in.source;
  const arrow::DataType& target = *in.arrow_target;
  const bool converts = needs_conversion(type, in.extension);
  const bool equal = source.Equals(target);
  if (equal && !is_nested_target(type) && !converts) return plain_step(CastStepKind::Identity);
  if (!equal && in.options.representation == CastRepresentation::Bits && !converts) {
    const std::optional<int> source_width = arrow_fixed_width(source);
    const std::optional<int> target_width = arrow_fixed_width(target);
    if (source_width && target_width && *source_width == *target_width) {
      return plain_step(CastStepKind::Reinterpret);
    }
  }
  if (tag == Tag::Geometry || tag == Tag::Geography) {
    if (is_arrow_bytes(source)) return plain_step(CastStepKind::GeometryFromBinary);
    if (is_arrow_text(source_values(source))) {
      return refuse_step("casting text to " + std::string(type.name()) +
                         " would need the WKT parser this workspace deliberately does not have "
                         "yet");
    }
    return CastError::unsupported(type, "expected a binary column of WKB payloads to cast into " +
                                            std::string(type.name()) + ", got " +
                                            source.ToString());
  }
  if (tag == Tag::Variant) {
    if (is_variant_storage(source)) return plain_step(CastStepKind::ArrowCast);
    return CastError::unsupported(
        type, "casting " + source.ToString() +
                  " to variant: a variant column is the struct of `metadata` and `value` binaries "
                  "the variant encoding writes, which `Variant::encode` fills");
  }
  if (is_code(type)) {
    if (source.id() == arrow::Type::FIXED_SIZE_BINARY || casts_to_utf8(source)) {
      return plain_step(CastStepKind::Code);
    }
    return CastError::unsupported(
        type, "expected a fixed binary or a column Arrow renders as utf8 to cast into " +
                  std::string(type.name()) + ", got " + source.ToString());
  }
  VORTHAL_ASSIGN_OR_RETURN(std::optional<CastStep> own, plan_own_rules(in));
  if (own) return std::move(*own);
  return plan_general_rules(in);
}

bool skips_value_check(CastStepKind kind) {
  return kind == CastStepKind::Identity || kind == CastStepKind::Dictionary ||
         kind == CastStepKind::Child || kind == CastStepKind::DecodedChild ||
         kind == CastStepKind::RunEnd;
}

Result<CastNode, CastError> plan_node(const Field& target, const ArrowType& given_source,
                                      const arrow::KeyValueMetadata* given_metadata,
                                      const CastOptions& options, const PathNode& path,
                                      std::uint32_t depth) {
  VORTHAL_TRY(check_arrow_import_depth(depth));
  const ArrowType* source = &given_source;
  const arrow::KeyValueMetadata* metadata = given_metadata;
  const std::optional<PlainSource> plain = plain_extension_source(given_source, given_metadata);
  if (plain) {
    source = &plain->type;
    metadata = plain->metadata.get();
  }
  VORTHAL_ASSIGN_OR_RETURN(const SourceExtension extension,
                           read_source_extension(**source, metadata, path));
  const DataType& type = target.datatype();
  VORTHAL_TRY(check_source_extension(extension, type));
  VORTHAL_ASSIGN_OR_RETURN(const std::shared_ptr<const arrow::Field> projection,
                           arrow_field(target));
  const ArrowType& arrow_target = projection->type();
  const StepInputs inputs{target,       type,    *source, metadata, extension,
                          arrow_target, options, path,    depth};
  VORTHAL_ASSIGN_OR_RETURN(CastStep step, choose_step(inputs));
  const bool checks_values = !(is_arrow_text(source_values(**source)) &&
                               skips_value_check(step.kind)) &&
                             !unwrap_logical(type);
  return CastNode{target,
                  path.render(),
                  std::move(step),
                  *source,
                  arrow_target,
                  options.safe,
                  options.nullability,
                  options.representation,
                  options.map_key,
                  default_is_null(type),
                  checks_values};
}

char fold_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = fold_ascii(c);
  return out;
}

}  // namespace

std::string_view cast_step_kind_name(CastStepKind kind) {
  switch (kind) {
#define X(Name) \
  case CastStepKind::Name: return #Name;
    VORTHAL_FOR_EACH_CAST_STEP(X)
#undef X
  }
  return "Unknown";
}

Result<CastNode, CastError> CastPlan::plan_field(const Field& target,
                                                 const std::shared_ptr<arrow::DataType>& source,
                                                 const arrow::KeyValueMetadata* metadata,
                                                 const CastOptions& options,
                                                 const PathNode& path) {
  return plan_node(target, source, metadata, options, path, 0);
}

Result<CastStep, CastError> CastPlan::plan_boxed(const Field& target,
                                                 const std::shared_ptr<arrow::DataType>& source,
                                                 const arrow::KeyValueMetadata* metadata,
                                                 const CastOptions& options,
                                                 const PathNode& path) {
  return decoded_child(target, source, metadata, options, path, 0);
}

Result<CastPlan, ArrowRecordError> CastPlan::compile(std::shared_ptr<const Field> source,
                                                     Field target, CastOptions options) {
  VORTHAL_CHECK(source != nullptr, "a cast is compiled from a source field");
  VORTHAL_TRY(target.validate());
  VORTHAL_ASSIGN_OR_RETURN(const std::shared_ptr<const arrow::Field> projection,
                           arrow_field(*source));
  const bool record_root = !target.nullable() && target.datatype().tag() == Tag::Struct &&
                           projection->type()->id() == arrow::Type::STRUCT;
  const arrow::KeyValueMetadata* metadata = record_root ? nullptr : projection->metadata().get();
  const PathNode root = PathNode::root();
  Result<CastNode, CastError> node =
      plan_field(target, projection->type(), metadata, options, root);
  if (!node.ok()) return std::move(node).error().into_record_error();
  auto shared_root = std::make_shared<const CastNode>(std::move(node).value());
  return CastPlan(std::move(source), std::move(target), options, std::move(shared_root));
}

CastOptions member_cast_options(const CastOptions& options, const Field& member) {
  CastOptions child = child_options(options);
  const bool holder =
      options.digest_later &&
      ProtocolField(Scheme(KnownScheme::Digest), member).get("role") == std::string_view("holder");
  const bool derived =
      options.transform_later && ProtocolField(Scheme(KnownScheme::Transform), member).is_derived();
  if (holder || derived) child.nullability = CastNullability::Default;
  return child;
}

std::optional<std::uint8_t> string_layout_index(const DataType& type) {
  if (!type.is_string()) return std::nullopt;
  return static_cast<std::uint8_t>(static_cast<int>(type.tag()) -
                                   static_cast<int>(Tag::Utf8String));
}

Result<SourceListLayout, CastError> source_list_layout(const arrow::DataType& type) {
  switch (type.id()) {
    case arrow::Type::LIST: return SourceListLayout{SourceListKind::List};
    case arrow::Type::LARGE_LIST: return SourceListLayout{SourceListKind::LargeList};
    case arrow::Type::LIST_VIEW: return SourceListLayout{SourceListKind::ListView};
    case arrow::Type::LARGE_LIST_VIEW: return SourceListLayout{SourceListKind::LargeListView};
    case arrow::Type::FIXED_SIZE_LIST:
      return SourceListLayout{SourceListKind::FixedSizeList,
                              checked_cast<const arrow::FixedSizeListType&>(type).list_size()};
    default: return expect_projected_datatype("list");
  }
}

Result<std::shared_ptr<arrow::Field>, CastError> target_list_check(const arrow::DataType& type) {
  if (!is_arrow_list(type)) return expect_projected_datatype("list");
  return type.field(0);
}

CastError expect_projected_datatype(StaticText datatype) {
  return CastError::unsupported(datatype, std::string(PROJECTED_UNEXPECTED));
}

Result<std::vector<std::optional<std::size_t>>, CastError> reconcile_struct_members(
    const arrow::FieldVector& source, std::span<const Field> target) {
  // Each folded name maps to its one position, or to AMBIGUOUS.
  constexpr std::size_t AMBIGUOUS = static_cast<std::size_t>(-1);
  std::unordered_map<std::string, std::size_t> source_names;
  source_names.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    auto [entry, inserted] = source_names.try_emplace(ascii_folded(source[i]->name()), i);
    if (!inserted) entry->second = AMBIGUOUS;
  }
  std::unordered_map<std::string, std::size_t> target_names;
  target_names.reserve(target.size());
  for (const Field& member : target) ++target_names[ascii_folded(member.name())];
  std::vector<std::optional<std::size_t>> positions;
  positions.reserve(target.size());
  for (const Field& member : target) {
    const std::string name = ascii_folded(member.name());
    const auto found = source_names.find(name);
    if (found == source_names.end()) {
      positions.emplace_back();
      continue;
    }
    if (found->second == AMBIGUOUS) {
      return CastError::plain("ASCII-case-insensitive field name " + quoted(member.name()) +
                              " is ambiguous");
    }
    if (target_names[name] > 1) {
      return CastError::plain("ASCII-case-insensitive target field name " +
                              quoted(member.name()) + " is ambiguous");
    }
    positions.emplace_back(found->second);
  }
  return positions;
}

bool casts_via_binary(const arrow::DataType& source, const arrow::DataType& target) {
  auto byte_or_text = [](const arrow::DataType& type) {
    return is_arrow_bytes(type) || is_arrow_text(type);
  };
  if (!byte_or_text(source) || !byte_or_text(target)) return false;
  if (can_cast(source, target)) return false;
  const std::shared_ptr<arrow::DataType> binary = arrow::binary();
  return can_cast(source, *binary) && can_cast(*binary, target);
}

}  // namespace vorthal
