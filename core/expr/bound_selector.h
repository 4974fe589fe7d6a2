// core/expr/bound_selector.h: BoundSelector, a selection of columns bound to
// the schema of the batches it will read.
//
// A bound selector holds one projection per output column and an identity
// mark, set when every projection is a plain reference to the input column of
// the same name at the same position. The projections built so far are
// column references (an input column by position, under an output field);
// computed columns join them with the expression language.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/error.h"
#include "core/result.h"

namespace arrow {
class Field;
class RecordBatch;
}  // namespace arrow

namespace vorthal {

// One output column: the input column at `column`, under `output` (its name,
// datatype and metadata as the output schema states them).
struct SelectorProjection {
  std::size_t column = 0;
  std::shared_ptr<arrow::Field> output;
};

class BoundSelector {
 public:
  // A selector without projections: every batch passes as it is.
  BoundSelector() = default;

  // A selector of the projections; `identity` marks a selection that keeps
  // every input column under its own name at its own position.
  BoundSelector(std::vector<SelectorProjection> projections, bool identity)
      : projections_(std::move(projections)), identity_(identity) {}

  const std::vector<SelectorProjection>& projections() const noexcept { return projections_; }
  bool is_identity() const noexcept { return identity_; }

  // apply_batch
  //
  // The batch the projections make of the input: one column per projection,
  // the input's arrays shared (no column data is copied), the output fields
  // as schema. A projection whose column is past the batch's columns, or
  // whose output datatype differs from the column's, is an InvalidRecord
  // error at "$".
  Result<std::shared_ptr<arrow::RecordBatch>> apply_batch(
      const std::shared_ptr<arrow::RecordBatch>& batch) const;

 private:
  std::vector<SelectorProjection> projections_;
  bool identity_ = false;
};

// project_record_batch
//
// The batch as the selector projects it. A selector without projections, or
// one marked as the identity, answers a batch with the input's schema, its
// shared columns and its row count; any other answers apply_batch.
Result<std::shared_ptr<arrow::RecordBatch>> project_record_batch(
    const BoundSelector& selector, const std::shared_ptr<arrow::RecordBatch>& batch);

}  // namespace vorthal
