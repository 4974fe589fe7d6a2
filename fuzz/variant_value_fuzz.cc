// fuzz/variant_value_fuzz.cc: the variant value decoder on arbitrary bytes.
//
// The first byte gives the length of the metadata (taken from the bytes after
// it, as many as there are); the rest is the value. Checks, beyond not
// crashing: a value is built exactly when the metadata parses and the value
// bytes are not empty; a decoding failure is a Codec error on "variant" at a
// position inside the value (or the metadata); a decoded scalar encodes
// again, and that encoding decodes to an equal scalar that encodes to the
// same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/error.h"
#include "core/scalar/scalar.h"
#include "core/variant/variant.h"
#include "fuzz/fuzz_check.h"

namespace {

void variant_fuzz_error(const vorthal::Error& error, std::size_t last) {
  vorthal_fuzz::check(error.kind() == vorthal::ErrorKind::Codec, "a failure is a Codec error");
  const auto& f = error.fields<vorthal::ErrorKind::Codec>();
  vorthal_fuzz::check(f.format == "variant", "the error names variant");
  vorthal_fuzz::check(f.position <= last, "the error lies inside the bytes");
  vorthal_fuzz::check(!f.reason.empty(), "the error has a reason");
}

bool variant_fuzz_same_bytes(const vorthal::SharedBytes& a, const vorthal::SharedBytes& b) {
  return std::ranges::equal(a.as_bytes(), b.as_bytes());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  const std::size_t metadata_size = std::min<std::size_t>(data[0], rest.size());
  const auto metadata = rest.first(metadata_size);
  const auto value_bytes = rest.subspan(metadata_size);

  const auto value = vorthal::variant_value_new(metadata, value_bytes);
  const auto parsed = vorthal::VariantMetadata::parse(metadata);
  vorthal_fuzz::check(value.ok() == (parsed.ok() && !value_bytes.empty()),
                     "a value is built from parsing metadata and some value bytes");
  if (!value.ok()) {
    variant_fuzz_error(value.error(), std::max(metadata.size(), value_bytes.size()));
    return 0;
  }

  const auto decoded = value->decode();
  if (!decoded.ok()) {
    variant_fuzz_error(decoded.error(), value_bytes.size());
    return 0;
  }
  const auto encoded = vorthal::VariantValue::from_scalar(*decoded);
  vorthal_fuzz::check(encoded.ok(), "a decoded value encodes");
  const auto again = encoded->decode();
  vorthal_fuzz::check(again.ok(), "an encoded value decodes");
  vorthal_fuzz::check(*again == *decoded, "a value survives encoding");
  const auto encoded_again = vorthal::VariantValue::from_scalar(*again);
  vorthal_fuzz::check(encoded_again.ok() &&
                         variant_fuzz_same_bytes(encoded_again->metadata(), encoded->metadata()) &&
                         variant_fuzz_same_bytes(encoded_again->value(), encoded->value()),
                     "the encoding is stable");
  return 0;
}
