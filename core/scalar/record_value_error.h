// core/scalar/record_value_error.h: re-rooting a value error under the place
// of a nested value, and the error of a value that passed its checks but
// could not be restated canonically.
//
// A value error is InvalidRecord: a path from the root "$" and a reason. Code
// that walks into a record, sequence or union and meets an error below hands
// it up through record_value_error with the steps it walked, so that the
// error names the whole path from the outer value's root.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"

namespace vorthal {

class DataType;

// ValuePathSegment
//
// One step of a path into a value: a field name or a position. A name segment
// views its text, which must outlive the segment (segments are made where
// they are used).
class ValuePathSegment {
 public:
  static ValuePathSegment name(std::string_view name) noexcept {
    return ValuePathSegment(name, 0, false);
  }
  static ValuePathSegment index(std::int64_t index) noexcept {
    return ValuePathSegment({}, index, true);
  }

  // write_to
  //
  // Appends the step to a path text: a name as value_path_text writes it
  // (".name", or ["name"] quoted), a position as "[" n "]".
  void write_to(std::string& out) const;

 private:
  ValuePathSegment(std::string_view name, std::int64_t index, bool is_index) noexcept
      : name_(name), index_(index), is_index_(is_index) {}

  std::string_view name_;
  std::int64_t index_;
  bool is_index_;
};

// record_value_error
//
// The error raised below the segment, re-rooted: InvalidRecord whose path is
// "$", the segment, then the inner path without its leading "$" (an inner
// path that does not start with "$" is kept whole), and whose reason is the
// inner reason. An error of another kind counts as InvalidRecord at "$" whose
// reason is its full message.
Error record_value_error(Error error, ValuePathSegment segment);

// record_value_error_pair
//
// The same with two segments, the first outermost.
Error record_value_error_pair(Error error, ValuePathSegment outer, ValuePathSegment inner);

// canonicalization_failure
//
// InvalidRecord at "$": "validated {} value could not be canonicalized" with
// the name of the datatype's identifier, for a value that passed the
// datatype's checks yet could not be restated canonically.
Error canonicalization_failure(const DataType& datatype);

}  // namespace vorthal
