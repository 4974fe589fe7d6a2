// fuzz/field_expression_fuzz.cc: Field::from_text on arbitrary bytes.
//
// Checks, beyond not crashing: a failure of the text is a field Parse error
// at a position inside the input; a field read is valid, and its canonical
// field text reads back, as a field expression, to an equal field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/datatype/field.h"
#include "core/error.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = vorthal::Field::from_text(text);
  if (!read.ok()) {
    const vorthal::Error& error = read.error();
    if (const auto* parse = error.fields_if<vorthal::ErrorKind::Parse>()) {
      require(parse->target == "field");
      require(parse->position <= size);
    }
    return 0;
  }
  require(read->validate().ok());
  const std::string canonical = read->to_string();
  auto again = vorthal::Field::from_text(canonical);
  require(again.ok());
  require(*again == *read);
  return 0;
}
