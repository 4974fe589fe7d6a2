// core/quoted.h: the quoted form of a text, as error messages and debug forms
// write keys, names and locations.
//
// Not to be confused with the quoted texts of the datatype grammar, which have
// their own escapes.
#pragma once

#include <string>
#include <string_view>

namespace vorthal {

// write_quoted
//
// Appends the text in double quotes. A tab, carriage return, line feed, NUL,
// backslash and double quote are written \t, \r, \n, \0, \\ and \"; any other
// control character, any character that is not printable and any combining
// mark as \u{hex} (the code point in lower-case hexadecimal); every other
// character unchanged. The text is read as UTF-8: each ill-formed sequence
// (a maximal subpart, as Unicode counts replacements) is written \u{fffd}.
void write_quoted(std::string& out, std::string_view text);

// quoted
//
// The quoted form of a text as a new string (see write_quoted).
std::string quoted(std::string_view text);

// is_escaped_in_quotes
//
// Whether the quoted form writes this code point as \u{hex}: control, format,
// surrogate, private-use and unassigned code points, line and paragraph
// separators, spaces other than U+0020, and combining marks. The table behind
// it is generated from the Unicode character database (unicode_tables.cc).
bool is_escaped_in_quotes(char32_t code_point);

}  // namespace vorthal
