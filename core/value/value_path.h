// core/value/value_path.h: the text of a name segment in the path to a value,
// as messages about refused values and defaults write it.
//
// A path is written from the root "$" one segment at a time; a name segment
// is ".price" for an identifier and ["order id"] for any other name.
#pragma once

#include <string>
#include <string_view>

namespace vorthal {

// value_path_text
//
// Appends "." and the name when the name is an identifier (an ASCII letter or
// "_", then ASCII letters, digits or "_") of at most 32 bytes. Otherwise
// appends "[", the name between double quotes and "]": a double quote and a
// backslash are escaped with a backslash, tab, carriage return and line feed
// are \t, \r and \n, any other control character (below U+0020, U+007F,
// U+0080 to U+009F) is \u{hex}. A name longer than 32 bytes is cut at the
// last character boundary at or before byte 32 and "…" stands before the
// closing quote.
void value_path_text(std::string& out, std::string_view name);

}  // namespace vorthal
