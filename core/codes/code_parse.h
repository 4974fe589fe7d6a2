// core/codes/code_parse.h: the parsers of the registered code datatypes: the text
// a code value is read from, checked, and answered as the code scalar it
// spells; with them the order lifecycle states and the Bloomberg identifier
// check.
#pragma once

#include <optional>
#include <string_view>

#include "core/result.h"
#include "core/scalar/scalar.h"
#include "core/scalar/scalar_kind.h"
#include "core/string/small_string.h"

namespace vorthal {

// OrderState
//
// The lifecycle state of an order or quote, as its stored value: two digits
// that rank it (so that a column of states sorts in lifecycle order) and at
// most eight upper-case letters, e.g. "40PARTFILL". There are 35 stored
// values, from "00UNKNOWN" to "95TIMEOUT".
class OrderState {
 public:
  OrderState() = delete;

  // parse
  //
  // The stored value a text names, first match wins: a stored value, exactly
  // and case-sensitively; a one-character FIX code (OrdStatus "0" to "9" and
  // "A" to "E", ExecType "F" to "L"); an accepted name after folding (spaces,
  // "-" and "_" dropped, ASCII capitals lower-cased), such as "Partially
  // Filled" or "cancelled". The answer is a static text of the table. None
  // otherwise; never fails.
  static std::optional<SmallString> parse(std::string_view text);
};

// State
//
// The fallible reader of the state datatype.
class State {
 public:
  State() = delete;

  // parse
  //
  // OrderState::parse, failing with InvalidDataType "state": "expected a
  // state code, name or stored value, got " and the text as given, quoted.
  static Result<SmallString> parse(std::string_view text);
};

// parse_bloomberg_code
//
// A Bloomberg identifier: ascii_code_text at the width 32 (its InvalidRecord
// error unchanged), and not empty: InvalidDataType "bloomberg", "expected a
// securities identifier, got \"\"". The answer views the given text.
Result<std::string_view> parse_bloomberg_code(std::string_view text);

// parse_code_value
//
// The code scalar of the kind (country, ccy, mic, cfi, side, state,
// timeinforce, isin, cusip, sedol, bloomberg, figi or unit) that the text
// spells:
//   country, ccy, mic, cfi, timeinforce, unit: an ASCII text of at most 2, 3,
//     4, 6, 8 or 32 bytes (ascii_code_text), kept as given;
//   isin, cusip, sedol, figi: IsinCode::parse, CusipCode::parse,
//     SedolCode::parse, FigiCode::parse, upper-cased, check digit verified;
//   side: Side::parse (a FIX code, a name or a stored value);
//   state: State::parse (a code, a name or a stored value);
//   bloomberg: parse_bloomberg_code.
// The parser's error is answered unchanged. Another kind is a broken
// invariant.
Result<Scalar> parse_code_value(ScalarTag kind, std::string_view text);

}  // namespace vorthal
