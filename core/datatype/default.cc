#include "core/datatype/default.h"

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/datatype/field.h"
#include "core/datatype/nesting_limit.h"
#include "core/panic.h"
#include "core/value/value_path.h"

namespace vorthal {

namespace {

using Tag = DataTypeTag;
using PlanResult = Result<DefaultPlan, DefaultFailure>;
using NullPlanResult = Result<std::optional<DefaultPlan>, DefaultFailure>;

constexpr std::string_view NON_NULLABLE_ONLY_NULL =
    "non-nullable field has only a logical-null default";
constexpr std::string_view NULLABLE_CANNOT_HOLD_NULL =
    "nullable physical layout cannot represent logical null";

DefaultFailure default_failure_at(DefaultFailure::Strength strength, const DefaultPath& path,
                                  std::string_view message) {
  std::string text = path.text();
  text += ": ";
  text += message;
  return DefaultFailure{strength, std::move(text)};
}

// A plan of one value node and no bytes.
DefaultPlan default_leaf_plan(DefaultKind kind) {
  return DefaultPlan{std::move(kind), 1, 0, false};
}

DefaultPlan default_null_plan() { return DefaultPlan{DefaultKind::Null{}, 1, 0, true}; }

// default_count_multiply, default_count_add: false on overflow of 64 bits.
bool default_count_multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& out) {
  return !__builtin_mul_overflow(a, b, &out);
}
bool default_count_add(std::uint64_t a, std::uint64_t b, std::uint64_t& out) {
  return !__builtin_add_overflow(a, b, &out);
}

PlanResult plan_fixed_size_serie_default(const DataType& type, DefaultPath& path) {
  const std::int32_t length = type.length();
  if (length < 0) return default_invalid_error(path, "fixed-size-serie length is negative");
  if (length == 0) return default_leaf_plan(DefaultKind::List{});
  const Field& item = type.item();
  path.push({DefaultPathStep::Item{}});
  path.push({DefaultPathStep::Field{item.name()}});
  PlanResult planned = plan_child_default(item, path);
  path.pop();
  path.pop();
  if (!planned.ok()) return std::move(planned).error();
  DefaultPlan item_plan = std::move(planned).value();
  const auto count = static_cast<std::uint64_t>(length);
  std::uint64_t nodes = 0;
  if (!default_count_multiply(count, item_plan.nodes, nodes) ||
      !default_count_add(nodes, 1, nodes)) {
    return default_overflow_error(path, "fixed-size-serie node count");
  }
  std::uint64_t bytes = 0;
  if (!default_count_multiply(count, item_plan.bytes, bytes)) {
    return default_overflow_error(path, "fixed-size-serie byte count");
  }
  VORTHAL_TRY(check_default_budget(nodes, bytes, path));
  DefaultKind kind = DefaultKind::FixedSizeList{
      std::make_unique<DefaultKind>(std::move(item_plan.kind)), length};
  return DefaultPlan{std::move(kind), nodes, bytes, false};
}

PlanResult plan_struct_default(const DataType& type, DefaultPath& path) {
  const std::span<const Field> fields = type.children();
  std::vector<DefaultKind> kinds;
  try {
    kinds.reserve(fields.size());
  } catch (const std::bad_alloc& failure) {
    return DefaultFailure{DefaultFailure::Strength::Invalid,
                          default_allocation_error(path.text(), failure.what()).message()};
  } catch (const std::length_error& failure) {
    return DefaultFailure{DefaultFailure::Strength::Invalid,
                          default_allocation_error(path.text(), failure.what()).message()};
  }
  std::uint64_t nodes = 1;
  std::uint64_t bytes = 0;
  for (const Field& field : fields) {
    path.push({DefaultPathStep::Field{field.name()}});
    PlanResult planned = plan_child_default(field, path);
    if (!planned.ok()) {
      path.pop();
      return std::move(planned).error();
    }
    // The running totals are tested at the field that crosses a limit, so
    // the message names that field.
    if (!default_count_add(nodes, planned->nodes, nodes)) {
      DefaultFailure failure = default_overflow_error(path, "struct node count");
      path.pop();
      return failure;
    }
    if (!default_count_add(bytes, planned->bytes, bytes)) {
      DefaultFailure failure = default_overflow_error(path, "struct byte count");
      path.pop();
      return failure;
    }
    Result<void, DefaultFailure> budget = check_default_budget(nodes, bytes, path);
    path.pop();
    if (!budget.ok()) return std::move(budget).error();
    kinds.push_back(std::move(planned->kind));
  }
  return DefaultPlan{DefaultKind::Struct{std::move(kinds)}, nodes, bytes, false};
}

PlanResult plan_run_end_default(const DataType& type, DefaultPath& path) {
  const Field& values = type.run_values();
  path.push({DefaultPathStep::RunEndValues{}});
  PlanResult planned = plan_run_end_values(values, path);
  if (planned.ok() || !planned.error().is_no_default()) {
    path.pop();
    return planned;
  }
  std::optional<DefaultPlan> null_fallback;
  if (values.nullable()) {
    NullPlanResult fallback = plan_null_default(values.datatype(), path);
    if (!fallback.ok()) {
      path.pop();
      return std::move(fallback).error();
    }
    null_fallback = std::move(fallback).value();
  }
  path.pop();
  if (null_fallback) return std::move(*null_fallback);
  return default_missing_error(path, "run-end values have no constructible logical default");
}

}  // namespace

void DefaultKind::wrong_alternative_asked() {
  panic("a default kind was read as a kind it does not hold");
}

std::string default_path_text(std::span<const DefaultPathStep> steps) {
  std::string text = "$";
  for (const DefaultPathStep& step : steps) {
    std::visit(
        [&](const auto& s) {
          using S = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<S, DefaultPathStep::Field>) {
            value_path_text(text, s.name);
          } else if constexpr (std::is_same_v<S, DefaultPathStep::Item>) {
            text += "[]";
          } else if constexpr (std::is_same_v<S, DefaultPathStep::UnionMember>) {
            text += ".union[";
            text += std::to_string(s.type_id);
            text += ']';
            value_path_text(text, s.name);
          } else if constexpr (std::is_same_v<S, DefaultPathStep::DictionaryValue>) {
            text += ".dictionary_value";
          } else {
            static_assert(std::is_same_v<S, DefaultPathStep::RunEndValues>);
            text += ".run_end_values";
          }
        },
        step.value);
  }
  return text;
}

DefaultFailure default_invalid_error(const DefaultPath& path, std::string_view message) {
  return default_failure_at(DefaultFailure::Strength::Invalid, path, message);
}

DefaultFailure default_missing_error(const DefaultPath& path, std::string_view message) {
  return default_failure_at(DefaultFailure::Strength::NoDefault, path, message);
}

DefaultFailure default_overflow_error(const DefaultPath& path, std::string_view counter) {
  std::string message(counter);
  message += " overflowed";
  return default_failure_at(DefaultFailure::Strength::Invalid, path, message);
}

Error default_allocation_error(std::string_view path_text, std::string_view failure) {
  std::string message = "default allocation could not be reserved: ";
  message += failure;
  return invalid_datatype_at("DefaultValue", path_text, message);
}

Result<DefaultPlan, DefaultFailure> DefaultPlan::union_of(std::int8_t type_id, DefaultPlan member,
                                                          const DefaultPath& path) {
  std::uint64_t nodes = 0;
  if (!default_count_add(member.nodes, 2, nodes)) {
    return default_overflow_error(path, "union node count");
  }
  VORTHAL_TRY(check_default_budget(nodes, member.bytes, path));
  DefaultKind kind =
      DefaultKind::Union{std::make_unique<DefaultKind>(std::move(member.kind)), type_id};
  return DefaultPlan{std::move(kind), nodes, member.bytes, member.is_null};
}

Result<void, DefaultFailure> check_default_budget(std::uint64_t nodes, std::uint64_t bytes,
                                                  const DefaultPath& path) {
  if (nodes > DEFAULT_NODE_LIMIT) {
    return default_invalid_error(path, "default exceeds the 1000000 node safety limit");
  }
  if (bytes > DEFAULT_BYTE_LIMIT) {
    return default_invalid_error(path, "default exceeds the 67108864 byte safety limit");
  }
  return {};
}

Result<DefaultPlan, DefaultFailure> plan_default(const DataType& type, DefaultPath& path) {
  switch (type.tag()) {
    case Tag::Null:
      return default_null_plan();
    case Tag::Variant:
      return default_leaf_plan(DefaultKind::Variant{});
    case Tag::Boolean:
      return default_leaf_plan(DefaultKind::Boolean{});
    case Tag::Int8:
    case Tag::Int16:
    case Tag::Int32:
    case Tag::Int64:
    case Tag::DateTime64:
    case Tag::Date32:
    case Tag::Date64:
    case Tag::Time32:
    case Tag::Time64:
    case Tag::Duration32:
    case Tag::Duration64:
      return default_leaf_plan(DefaultKind::Signed{});
    case Tag::UInt8:
    case Tag::UInt16:
    case Tag::UInt32:
    case Tag::UInt64:
      return default_leaf_plan(DefaultKind::Unsigned{});
    case Tag::Float16:
    case Tag::Float32:
    case Tag::Float64:
      return default_leaf_plan(DefaultKind::Float{});
    case Tag::Decimal32:
    case Tag::Decimal64:
    case Tag::Decimal128:
      return default_leaf_plan(DefaultKind::Decimal{});
    case Tag::Decimal256:
      return default_leaf_plan(DefaultKind::Decimal256{});
    case Tag::Interval: {
      const TimeUnit layout = type.unit();
      if (static_cast<int>(layout) <= static_cast<int>(TimeUnit::Nanosecond)) {
        return default_invalid_error(path, "invalid interval layout");
      }
      return default_leaf_plan(DefaultKind::Interval{layout});
    }
    case Tag::Utf8String:
    case Tag::LargeUtf8String:
    case Tag::Utf8StringView:
    case Tag::LargeUtf8StringView:
    case Tag::FixedUtf8String:
    case Tag::SizedUtf8String:
    case Tag::AsciiString:
    case Tag::LargeAsciiString:
    case Tag::AsciiStringView:
    case Tag::LargeAsciiStringView:
    case Tag::FixedAsciiString:
    case Tag::SizedAsciiString:
    case Tag::Cp1252String:
    case Tag::LargeCp1252String:
    case Tag::Cp1252StringView:
    case Tag::LargeCp1252StringView:
    case Tag::FixedCp1252String:
    case Tag::SizedCp1252String:
    case Tag::Country:
    case Tag::Ccy:
    case Tag::MicCode:
    case Tag::CfiCode:
    case Tag::IsinCode:
    case Tag::Side:
    case Tag::State:
    case Tag::TimeInForce:
    case Tag::CusipCode:
    case Tag::SedolCode:
    case Tag::BloombergCode:
    case Tag::FIGICode:
    case Tag::Unit:
      return default_leaf_plan(DefaultKind::Text{});
    case Tag::Binary:
    case Tag::LargeBinary:
    case Tag::BinaryView:
    case Tag::LargeBinaryView:
    case Tag::FixedBinary:
    case Tag::SizedBinary: {
      const std::uint64_t bytes = type.tag() == Tag::FixedBinary ? type.width() : 0;
      VORTHAL_TRY(check_default_budget(1, bytes, path));
      return DefaultPlan{DefaultKind::Binary{bytes}, 1, bytes, false};
    }
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
      return default_leaf_plan(DefaultKind::List{});
    case Tag::FixedSizeSerie:
      return plan_fixed_size_serie_default(type, path);
    case Tag::Struct:
      return plan_struct_default(type, path);
    case Tag::Union:
      return plan_union_default(type.members(), path);
    case Tag::Dictionary: {
      path.push({DefaultPathStep::DictionaryValue{}});
      PlanResult planned = plan_default(type.dictionary_value(), path);
      path.pop();
      return planned;
    }
    case Tag::Map:
    case Tag::SortedMap:
      return default_leaf_plan(DefaultKind::Map{});
    case Tag::RunEndEncoded:
      return plan_run_end_default(type, path);
    case Tag::Geometry:
    case Tag::Geography:
      return default_leaf_plan(DefaultKind::Geometry{});
    case Tag::Uuid:
      return default_leaf_plan(DefaultKind::Uuid{});
    case Tag::Version:
      return default_leaf_plan(DefaultKind::Version{});
    case Tag::Url:
      return default_leaf_plan(DefaultKind::Url{});
    case Tag::Urn:
      return default_leaf_plan(DefaultKind::Urn{});
    case Tag::Timezone:
      return default_leaf_plan(DefaultKind::Timezone{});
    case Tag::MimeType:
      return default_leaf_plan(DefaultKind::MimeType{});
    case Tag::MediaType:
      return default_leaf_plan(DefaultKind::MediaType{});
  }
  panic("a datatype has a tag outside its variant list");
}

Result<DefaultPlan, DefaultFailure> plan_child_default(const Field& field, DefaultPath& path) {
  if (field.nullable()) {
    VORTHAL_ASSIGN_OR_RETURN(std::optional<DefaultPlan> planned,
                             plan_null_default(field.datatype(), path));
    if (!planned) return default_missing_error(path, NULLABLE_CANNOT_HOLD_NULL);
    return std::move(*planned);
  }
  VORTHAL_ASSIGN_OR_RETURN(DefaultPlan planned, plan_default(field.datatype(), path));
  if (planned.is_null) return default_missing_error(path, NON_NULLABLE_ONLY_NULL);
  return planned;
}

Result<std::optional<DefaultPlan>, DefaultFailure> plan_null_default(const DataType& type,
                                                                     DefaultPath& path) {
  if (type.tag() == Tag::RunEndEncoded) {
    const Field& values = type.run_values();
    if (!values.nullable()) return std::optional<DefaultPlan>();
    path.push({DefaultPathStep::RunEndValues{}});
    NullPlanResult planned = plan_null_default(values.datatype(), path);
    path.pop();
    return planned;
  }
  if (type.tag() == Tag::Union) {
    for (const UnionMember& member : type.members()) {
      if (!member.field.nullable()) continue;
      path.push({DefaultPathStep::UnionMember{member.type_id, member.field.name()}});
      NullPlanResult planned = plan_null_default(member.field.datatype(), path);
      path.pop();
      if (!planned.ok()) return planned;
      if (*planned) {
        VORTHAL_ASSIGN_OR_RETURN(DefaultPlan plan,
                                 DefaultPlan::union_of(member.type_id, std::move(**planned), path));
        return std::optional<DefaultPlan>(std::move(plan));
      }
    }
    return std::optional<DefaultPlan>();
  }
  return std::optional<DefaultPlan>(default_null_plan());
}

Result<DefaultPlan, DefaultFailure> plan_union_default(std::span<const UnionMember> members,
                                                       DefaultPath& path) {
  // A real value first, in declaration order.
  for (const UnionMember& member : members) {
    path.push({DefaultPathStep::UnionMember{member.type_id, member.field.name()}});
    PlanResult planned = plan_default(member.field.datatype(), path);
    path.pop();
    if (planned.ok()) {
      if (!planned->is_null) {
        return DefaultPlan::union_of(member.type_id, std::move(*planned), path);
      }
    } else if (!planned.error().is_no_default()) {
      return std::move(planned).error();
    }
  }
  // Then a null, in the first nullable member that can hold one.
  for (const UnionMember& member : members) {
    if (!member.field.nullable()) continue;
    path.push({DefaultPathStep::UnionMember{member.type_id, member.field.name()}});
    NullPlanResult planned = plan_null_default(member.field.datatype(), path);
    path.pop();
    if (!planned.ok()) return std::move(planned).error();
    if (*planned) return DefaultPlan::union_of(member.type_id, std::move(**planned), path);
  }
  return default_missing_error(path, "union has no constructible member default");
}

Result<DefaultPlan, DefaultFailure> plan_run_end_values(const Field& values, DefaultPath& path) {
  VORTHAL_ASSIGN_OR_RETURN(DefaultPlan planned, plan_default(values.datatype(), path));
  if (planned.is_null) return default_missing_error(path, NON_NULLABLE_ONLY_NULL);
  return planned;
}

Result<DefaultPlan> plan_datatype_default(const DataType& type) {
  VORTHAL_TRY(check_nesting_limit(type, "DefaultValue"));
  VORTHAL_TRY(type.validate());
  DefaultPath path;
  PlanResult planned = plan_default(type, path);
  if (!planned.ok()) return std::move(planned).error().into_error();
  return std::move(planned).value();
}

Result<DefaultPlan> plan_field_default(const Field& field) {
  VORTHAL_TRY(check_nesting_limit(field.datatype(), "DefaultValue"));
  VORTHAL_TRY(field.validate());
  DefaultPath path;
  path.push({DefaultPathStep::Field{field.name()}});
  PlanResult planned = plan_child_default(field, path);
  if (!planned.ok()) return std::move(planned).error().into_error();
  return std::move(planned).value();
}

}  // namespace vorthal
