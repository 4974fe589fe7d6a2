// fuzz/datatype_grammar_fuzz.cc: DataType::from_str on arbitrary bytes.
//
// Checks, beyond not crashing: a failure is a datatype Parse error at a
// position inside the input whose reason carries the "; near " window; a
// datatype read is valid, and its canonical text reads back to an equal
// datatype with the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/error.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = vorthal::DataType::from_str(text);
  if (!read.ok()) {
    const vorthal::Error& error = read.error();
    require(error.kind() == vorthal::ErrorKind::Parse);
    const auto& parse = error.fields<vorthal::ErrorKind::Parse>();
    require(parse.target == "datatype");
    require(parse.position <= size);
    require(parse.reason.find("; near ") != std::string::npos);
    return 0;
  }
  require(read->validate().ok());
  const std::string canonical = read->to_string();
  auto again = vorthal::DataType::from_str(canonical);
  require(again.ok());
  require(*again == *read);
  require(again->to_string() == canonical);
  return 0;
}
