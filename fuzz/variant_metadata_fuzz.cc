// fuzz/variant_metadata_fuzz.cc: the variant metadata dictionary parser on
// arbitrary bytes.
//
// Checks, beyond not crashing: a failure is a Codec error on "variant" at a
// position inside the buffer; a success accounts for every byte, answers every
// field id below the dictionary size with a key that lies in the key bytes (in
// strictly ascending byte order when the sorted flag is set) and refuses the
// first id past it. A variant value over the same metadata is built exactly
// when the metadata parses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "core/error.h"
#include "core/variant/variant.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void check_error(const vorthal::Error& error, std::size_t size) {
  require(error.kind() == vorthal::ErrorKind::Codec);
  const auto& f = error.fields<vorthal::ErrorKind::Codec>();
  require(f.format == "variant");
  require(f.position <= size);
  require(!f.reason.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto parsed = vorthal::VariantMetadata::parse(bytes);
  const std::uint8_t one_byte_value[] = {0x00};
  const auto value = vorthal::variant_value_new(bytes, one_byte_value);
  require(value.ok() == parsed.ok());
  if (!parsed.ok()) {
    check_error(parsed.error(), size);
    return 0;
  }
  const vorthal::VariantMetadata& metadata = *parsed;
  const std::size_t width = metadata.width();
  require(width >= 1 && width <= 4);
  require(metadata.offsets_length() == (metadata.dictionary_size() + 1) * width);
  require(1 + width + metadata.offsets_length() + metadata.keys().size() == size);

  const bool sorted = (data[0] & 0x10) != 0;
  const std::string_view keys = metadata.keys();
  std::size_t total = 0;
  std::string_view before;
  for (std::uint64_t id = 0; id < metadata.dictionary_size(); ++id) {
    const auto key = metadata.key(id, 7);
    require(key.ok());
    require(key->data() >= keys.data() && key->data() + key->size() <= keys.data() + keys.size());
    if (sorted && id > 0) require(before < *key);
    before = *key;
    total += key->size();
  }
  require(total == keys.size());
  const auto past = metadata.key(metadata.dictionary_size(), 7);
  require(!past.ok());
  check_error(past.error(), 7);
  return 0;
}
