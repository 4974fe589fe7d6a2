#include "core/expr/bound_selector.h"

#include <arrow/api.h>

#include <string>

#include "core/quoted.h"

namespace vorthal {

Result<std::shared_ptr<arrow::RecordBatch>> BoundSelector::apply_batch(
    const std::shared_ptr<arrow::RecordBatch>& batch) const {
  std::vector<std::shared_ptr<arrow::Field>> fields;
  std::vector<std::shared_ptr<arrow::Array>> columns;
  fields.reserve(projections_.size());
  columns.reserve(projections_.size());
  for (const SelectorProjection& projection : projections_) {
    if (projection.column >= static_cast<std::size_t>(batch->num_columns())) {
      return Error::invalid_record(
          "$", "selector column " + std::to_string(projection.column) +
                   " is past the batch's " + std::to_string(batch->num_columns()) + " columns");
    }
    std::shared_ptr<arrow::Array> column = batch->column(static_cast<int>(projection.column));
    if (!column->type()->Equals(*projection.output->type())) {
      return Error::invalid_record(
          "$", "selector column " + quoted(projection.output->name()) + " expects " +
                   projection.output->type()->ToString() + ", got " + column->type()->ToString());
    }
    fields.push_back(projection.output);
    columns.push_back(std::move(column));
  }
  return arrow::RecordBatch::Make(arrow::schema(std::move(fields)), batch->num_rows(),
                                  std::move(columns));
}

Result<std::shared_ptr<arrow::RecordBatch>> project_record_batch(
    const BoundSelector& selector, const std::shared_ptr<arrow::RecordBatch>& batch) {
  if (selector.projections().empty() || selector.is_identity()) {
    return arrow::RecordBatch::Make(batch->schema(), batch->num_rows(), batch->columns());
  }
  return selector.apply_batch(batch);
}

}  // namespace vorthal
