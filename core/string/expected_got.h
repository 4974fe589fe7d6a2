// core/string/expected_got.h: the one wording of messages that say what a
// check expected and what it met.
#pragma once

#include <string>
#include <string_view>

namespace vorthal {

// expected_got
//
// The message "expected {what}, got {found}". Callers put it into an error of
// their own kind (InvalidRecord at "$", InvalidDataType, ...); a text from
// outside goes in quoted (core/quoted.h).
inline std::string expected_got(std::string_view what, std::string_view found) {
  std::string out;
  out.reserve(what.size() + found.size() + 16);
  out += "expected ";
  out += what;
  out += ", got ";
  out += found;
  return out;
}

}  // namespace vorthal
