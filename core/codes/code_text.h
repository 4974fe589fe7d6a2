// core/codes/code_text.h: the text a stored code holds: the check that turns
// NUL-padded ASCII bytes into text, and the widths of the registered code
// datatypes.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/datatype/datatype_id.h"
#include "core/result.h"

namespace vorthal {

class DataType;

// ascii_code_text
//
// The US-ASCII text the bytes hold, trailing NUL bytes dropped, as a view
// into them (nothing is copied); the empty text and a text of NULs only give
// the empty text. Fails with InvalidRecord at "$" whose reason is "expected
// ASCII text of at most {width} bytes, got {fault}" with a width, or
// "expected ASCII text, got {fault}" without one. Faults, in this order:
// "a NUL byte at {i}" for a NUL before the end, "a non-ASCII byte 0x{XX} at
// {i}" for the first byte of 0x80 or more, "{n} bytes" when more than width
// bytes remain.
Result<std::string_view> ascii_code_text(std::optional<std::size_t> width, std::string_view bytes);

// code_text_width
//
// The most bytes the text of a code datatype holds: country 2, ccy 3, mic 4,
// cfi 6, sedol 7, side and timeinforce 8, cusip 9, state 10, isin and figi
// 12, bloomberg and unit 32. None for any other datatype.
std::optional<std::size_t> code_text_width(DataTypeId id);

// code_text_for_kind
//
// The text of a code of that datatype: ascii_code_text at the code's width,
// whose error is answered unchanged. A datatype that is no code fails with
// InvalidDataType "code": "expected one of the registered codes, got "
// followed by the datatype's text.
Result<std::string_view> code_text_for_kind(const DataType& datatype, std::string_view bytes);

}  // namespace vorthal
