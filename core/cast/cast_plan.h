// core/cast/cast_plan.h: CastPlan, a compiled cast from a source field to a
// target field, and the options it is compiled with.
//
// Compiling records the pair and its options; the planning of the node tree
// that converts columns (the step per target field, the child nodes of nested
// datatypes) grows behind compile() without changing its callers.
#pragma once

#include <cstdint>
#include <memory>

#include "core/arrow/record_error.h"
#include "core/field.h"
#include "core/result.h"

namespace vorthal {

// Whether a nullable source may fill a non-null target ("default") or must
// itself be non-null ("strict").
enum class CastNullability : std::uint8_t { Default, Strict };

// Whether values are converted by value ("value") or carried bit for bit
// into a target of the same width ("bits").
enum class CastRepresentation : std::uint8_t { Value, Bits };

struct CastOptions {
  bool safe = true;
  CastNullability nullability = CastNullability::Default;
  CastRepresentation representation = CastRepresentation::Value;

  friend bool operator==(const CastOptions&, const CastOptions&) = default;
};

class CastPlan {
 public:
  // compile
  //
  // The plan casting columns of `source` into `target` under the options, or
  // the ArrowRecordError that refuses it.
  static Result<CastPlan, ArrowRecordError> compile(std::shared_ptr<const Field> source,
                                                    Field target, CastOptions options);

  const Field& source() const { return *source_; }
  const Field& target() const { return target_; }
  const CastOptions& options() const { return options_; }

 private:
  CastPlan(std::shared_ptr<const Field> source, Field target, CastOptions options)
      : source_(std::move(source)), target_(std::move(target)), options_(options) {}

  std::shared_ptr<const Field> source_;
  Field target_;
  CastOptions options_;
};

}  // namespace vorthal
