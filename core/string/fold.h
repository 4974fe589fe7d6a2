// core/string/fold.h: the loose spellings under which names are compared.
//
// Vocabulary words (datatype names and keywords, key prefixes, layout and
// charset spellings, code-set names) are compared after fold_logical_name, so
// that "Large_UTF8", "large-utf8" and "LargeUtf8" are one word. The FIX
// vocabularies (identifier sources, sides, order states) use the byte-wise
// fold_name.
#pragma once

#include <string>
#include <string_view>

namespace vorthal {

// fold_logical_name
//
// The text lower-cased, with every U+0020 space, "-" and "_" removed (other
// white space such as tabs is kept). A-Z become a-z and every character from
// U+00C0 up takes its full Unicode lower-case mapping, which may be several
// characters (U+0130 becomes "i" and U+0307); every other character is kept.
// Bytes that are not well-formed UTF-8 are kept as they are. Never fails.
std::string fold_logical_name(std::string_view text);

// fold_name
//
// The text without its ' ', '-' and '_' bytes and with ASCII capitals
// lower-cased; every other byte is kept. Never fails.
std::string fold_name(std::string_view text);

}  // namespace vorthal
