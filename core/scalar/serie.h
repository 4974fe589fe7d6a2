// core/scalar/serie.h: Serie, the column a sequence value holds.
//
// A Serie is either a run (a schema-free list of scalars shared by reference
// count) or a column over Arrow memory whose rows are read as scalars on
// demand. Copies share their storage; nothing in it ever changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace arrow {
class Array;
}  // namespace arrow

namespace vorthal {

class DebugSink;
class Scalar;
class Field;

// The stored list of a run.
using SerieRun = std::vector<Scalar>;

// SerieColumn
//
// A column over Arrow memory, as a sequence value sees it: a declared field, a
// row count and a reader of one row. The concrete column types implement it.
class SerieColumn {
 public:
  virtual ~SerieColumn() = default;

  virtual std::size_t len() const = 0;
  // The row at index (below len()); a row that cannot be read is a broken
  // invariant, since every row passed its field's checks on the way in.
  virtual Scalar row(std::size_t index) const = 0;
  virtual const Field& declared_field() const = 0;
  virtual std::size_t null_count() const = 0;
  virtual std::shared_ptr<arrow::Array> arrow_array() const = 0;
  // The memory the column's Arrow array reports, in bytes.
  virtual std::size_t memory_size() const = 0;

  // column_type_name
  //
  // The name of the concrete column type, as its debug text writes it
  // (Int32Serie, Utf8StringSerie, ...). A column that does not name its type
  // is written as a SerieColumn.
  virtual std::string_view column_type_name() const { return "SerieColumn"; }

  // debug_fmt
  //
  // The record of the type name with the column's field, row count and null
  // count (write_column_debug, core/scalar/debug_text.h).
  void debug_fmt(DebugSink& sink) const;
};

class Serie {
 public:
  // The shared empty run.
  Serie();

  // A run of the scalars, which it takes.
  static Serie run(std::vector<Scalar> values);
  // A run over an existing shared list.
  static Serie run(std::shared_ptr<const SerieRun> values);
  // A column over Arrow memory.
  static Serie column(std::shared_ptr<const SerieColumn> column);

  // empty_run
  //
  // The one empty run of the process, shared by every empty result.
  static const std::shared_ptr<const SerieRun>& empty_run();

  bool is_run() const noexcept { return column_ == nullptr; }
  std::size_t len() const;

  // The stored scalars of a run; empty for a column.
  std::span<const Scalar> run_values() const noexcept;
  const std::shared_ptr<const SerieRun>& shared_run() const noexcept { return run_; }
  // The column, or nullptr for a run.
  const SerieColumn* column_part() const noexcept { return column_.get(); }

  // row
  //
  // The row at index (below len()): a run's scalar copied, a column's row read.
  Scalar row(std::size_t index) const;

  // rows
  //
  // Every row, in order, as a new vector.
  std::vector<Scalar> rows() const;

  // debug_fmt
  //
  // The debug text: a run as the tuple Run([...]) of its values' debug texts,
  // a column as its column's debug text (SerieColumn::debug_fmt).
  void debug_fmt(DebugSink& sink) const;

  // display_fmt
  //
  // The text form: a run as "[" and its values' compact debug texts joined by
  // ", " and "]"; a column as its field's name followed by the same list of
  // its rows: price[Float64(1.5), Null]. A column's rows are read one at a
  // time.
  void display_fmt(std::string& out) const;

  // The field a column declares; nullptr for a run.
  const Field* declared_field() const;
  std::size_t null_count() const;
  // The Arrow array of a column; nullptr for a run.
  std::shared_ptr<arrow::Array> arrow_array() const;

 private:
  std::shared_ptr<const SerieRun> run_;
  std::shared_ptr<const SerieColumn> column_;
};

}  // namespace vorthal
