#include "core/version/version_value.h"

#include <ostream>

#include "core/error.h"
#include "core/string/ascii.h"

// The digest of a tag patch, inlined so that nothing more is linked for it.
#include "core/hash/xxhash.h"

namespace vorthal {

namespace {

// The value of a text of one or more ASCII digits and nothing else, when it
// is at most 65535.
std::optional<std::uint16_t> version_patch_digits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    if (!is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// The tag patch of a rest that is no patch number: never 0.
std::uint16_t version_tag_patch(std::string_view rest) {
  const std::uint64_t digest = XXH3_64bits_withSeed(rest.data(), rest.size(), 0);
  const auto folded =
      static_cast<std::uint16_t>(digest ^ (digest >> 16) ^ (digest >> 32) ^ (digest >> 48));
  return folded == 0xFFFF ? 1 : static_cast<std::uint16_t>(folded + 1);
}

std::uint16_t version_patch_of(std::string_view rest) {
  if (rest.empty()) return 0;
  std::optional<std::uint16_t> number;
  if (rest[0] == '.') {
    number = version_patch_digits(rest.substr(1));
  } else if (rest.size() >= 2 && ascii_lower(rest[0]) == 's' && ascii_lower(rest[1]) == 'p') {
    number = version_patch_digits(rest.substr(2));
  }
  return number ? *number : version_tag_patch(rest);
}

// Reads the run of digits at `at` as a number below 256; answers the byte
// offset of the digit that takes it past 255, or none.
std::optional<std::size_t> version_read_component(std::string_view text, std::size_t& at,
                                                  std::uint8_t& value) {
  std::uint32_t accumulated = 0;
  for (; at < text.size() && is_ascii_digit(text[at]); ++at) {
    accumulated = accumulated * 10 + static_cast<std::uint32_t>(text[at] - '0');
    if (accumulated > 255) return at;
  }
  value = static_cast<std::uint8_t>(accumulated);
  return std::nullopt;
}

}  // namespace

Result<Version> Version::from_str(std::string_view text) {
  if (text.empty() || !is_ascii_digit(text[0])) {
    return Error::parse("version", 0, "expected a decimal major version");
  }
  Version version;
  std::size_t at = 0;
  if (const auto overflow = version_read_component(text, at, version.major)) {
    return Error::parse("version", *overflow, "expected a major version in 0..=255");
  }
  if (at + 1 < text.size() && text[at] == '.' && is_ascii_digit(text[at + 1])) {
    ++at;
    if (const auto overflow = version_read_component(text, at, version.minor)) {
      return Error::parse("version", *overflow, "expected a minor version in 0..=255");
    }
  }
  version.patch = version_patch_of(text.substr(at));
  return version;
}

void Version::write_text(std::string& out) const {
  out += std::to_string(major);
  if (minor != 0 || patch != 0) {
    out += '.';
    out += std::to_string(minor);
  }
  if (patch != 0) {
    out += '.';
    out += std::to_string(patch);
  }
}

std::string Version::to_string() const {
  std::string out;
  write_text(out);
  return out;
}

std::string Version::debug() const {
  return "Version { major: " + std::to_string(major) + ", minor: " + std::to_string(minor) +
         ", patch: " + std::to_string(patch) + " }";
}

void PrintTo(const Version& version, std::ostream* out) { *out << version.debug(); }

}  // namespace vorthal
