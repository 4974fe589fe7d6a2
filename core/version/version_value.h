// core/version/version_value.h: Version, the value the version datatype stores: a
// major, a minor and a patch number, read from texts such as 1.2.3, 4.4 and
// the service-pack form 5.0SP2 of FIX protocol versions.
//
// (core/version.h holds the library's own version string.)
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/result.h"

namespace vorthal {

// Version
//
// Ordered by major, then minor, then patch, each numerically.
struct Version {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  std::uint16_t patch = 0;

  friend auto operator<=>(const Version&, const Version&) = default;

  // from_str
  //
  // Reads a version: a decimal major below 256; then, when "." and a digit
  // follow, a decimal minor below 256 (else the minor is 0); then the rest of
  // the text gives the patch: nothing gives 0; "." or "SP" (either letter in
  // either case) followed only by digits of a value up to 65535 gives that
  // value; any other rest gives a tag that is never 0, the XXH3-64 digest
  // (seed 0) of its bytes folded to 16 bits by XOR of its four quarters, plus
  // 1, a folded 65535 giving 1. So 4 is 4.0.0, 5.0SP2 is 5.0.2, and 1.x and
  // 1.2.65536 get a tag patch.
  //
  // Fails with Parse "version": "expected a decimal major version" at byte 0
  // when the text does not begin with an ASCII digit; "expected a major
  // version in 0..=255" and "expected a minor version in 0..=255" at the byte
  // of the digit that takes the number past 255.
  static Result<Version> from_str(std::string_view text);

  // write_text, to_string
  //
  // The text form: the major; "." and the minor when the minor or the patch
  // is not 0; "." and the patch when the patch is not 0 (1, 1.2, 1.0.3).
  // from_str reads it back to the same version.
  void write_text(std::string& out) const;
  std::string to_string() const;

  // debug
  //
  // The record form: Version { major: 1, minor: 2, patch: 3 }.
  std::string debug() const;
};

// Lets GoogleTest print a Version as its debug form.
void PrintTo(const Version& version, std::ostream* out);

}  // namespace vorthal
