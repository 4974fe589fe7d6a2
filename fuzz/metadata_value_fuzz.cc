// fuzz/metadata_value_fuzz.cc: the readers of metadata values, on arbitrary
// text. The first byte selects the reader; the rest is its input:
//   even  parse_dictionary_ids          a dictionary-id sidecar value
//   odd   validate_metadata_key_value   a key, a NUL byte and a value (no NUL:
//                                       all key, an empty value)
// Checks, beyond not crashing: every refusal is a metadata error; a sidecar
// that reads is exactly the text its ids render; an entry that passes the gate
// passes it again unchanged, and the key lookup form of its key is the key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/arrow/dictionary_ids.h"
#include "core/arrow/schema.h"
#include "core/error.h"
#include "core/metadata/metadata_key.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace vorthal;

void metadata_fuzz_sidecar(std::string_view text) {
  const Result<DictionaryIds> ids = parse_dictionary_ids(text);
  if (!ids.ok()) {
    vorthal_fuzz::check(ids.error().kind() == ErrorKind::InvalidMetadataValue,
                        "a sidecar refusal is InvalidMetadataValue");
    const auto& f = ids.error().fields<ErrorKind::InvalidMetadataValue>();
    vorthal_fuzz::check(f.key == IPC_DICTIONARY_IDS_KEY, "the refusal names the sidecar key");
    return;
  }
  vorthal_fuzz::check(!ids->empty(), "a sidecar holds ids");
  for (const auto& [path, id] : *ids) {
    vorthal_fuzz::check(!path.empty() && id != 0, "no empty path, no id 0");
  }
  vorthal_fuzz::check(render_dictionary_ids(*ids) == text, "a sidecar is canonical");
}

void metadata_fuzz_entry(std::string_view text) {
  const std::size_t nul = text.find('\0');
  std::string key(text.substr(0, nul));
  std::string value(nul == std::string_view::npos ? std::string_view() : text.substr(nul + 1));
  const Result<MetadataEntry> entry = validate_metadata_key_value(key, value);
  if (!entry.ok()) {
    const ErrorKind kind = entry.error().kind();
    vorthal_fuzz::check(kind == ErrorKind::InvalidMetadataValue ||
                            kind == ErrorKind::EmptyMetadataKey || kind == ErrorKind::Parse,
                        "a refusal is a metadata error");
    vorthal_fuzz::check(!entry.error().message().empty(), "a refusal has a message");
    return;
  }
  vorthal_fuzz::check(!entry->key.empty(), "a stored key is not empty");
  vorthal_fuzz::check(metadata_key_namespace(entry->key).view() == entry->key,
                      "a stored key is in its lookup form");
  const Result<MetadataEntry> again = validate_metadata_key_value(entry->key, entry->value);
  vorthal_fuzz::check(again.ok(), "a stored entry passes the gate again");
  vorthal_fuzz::check(*again == *entry, "the gate is idempotent");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    metadata_fuzz_sidecar(input);
  } else {
    metadata_fuzz_entry(input);
  }
  return 0;
}
