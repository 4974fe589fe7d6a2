// core/string/escape.h: the two double-quoted literal forms of texts that
// datatype and field texts use.
//
// Both escape the double quote and the backslash, write \t \n \r, and write
// every other character below U+0020 or from U+007F to U+009F as \u and four
// lower-case hex digits; write_json_string also has \b and \f. Every other
// character, and any byte that is not well-formed UTF-8, is written as is.
#pragma once

#include <string>
#include <string_view>

namespace vorthal {

// A JSON string literal.
void write_json_string(std::string& out, std::string_view text);

// The quoted text of time-zone names, coordinate systems and edge algorithms.
void write_quoted_text(std::string& out, std::string_view text);

}  // namespace vorthal
