// fuzz/scalar_document_fuzz.cc: the scalar document readers on arbitrary
// text.
//
// Checks, beyond not crashing: every failure is a Json error; the reader of
// JSON text and the reader of the same document held as a tree agree on the
// value or on the error's text; a value read is written to a document that
// reads back to an equal value of the same kind and writes the same text
// again. The read form of a document (read_structural_wire_json, then
// into_scalar) agrees with the reader; the reader of arrays of documents
// (scalars_from_json) agrees with it on the text inside brackets, and on the
// text itself reads values that write and read back. The interval record
// reader runs on the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "core/json/json_tree.h"
#include "core/scalar/scalar_document.h"
#include "core/scalar/structural_wire.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

const vorthal::JsonError& json_error(const vorthal::Error& error) {
  const auto* json = error.fields_if<vorthal::ErrorKind::Json>();
  require(json != nullptr);
  return json->error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto direct = vorthal::scalar_from_json(text);

  vorthal::JsonReadOptions options;
  options.max_depth = vorthal::SCALAR_DOCUMENT_MAX_DEPTH;
  options.check_utf8 = true;
  const auto tree = vorthal::read_json_document(text, options);
  if (tree.ok()) {
    const auto buffered = vorthal::structural_wire_from_content(*tree);
    require(buffered.ok() == direct.ok());
    if (!buffered.ok()) {
      require(json_error(buffered.error()).text() == json_error(direct.error()).text());
      require(json_error(buffered.error()).line() == 0);
    } else {
      require(vorthal::scalar_to_json(*buffered) == vorthal::scalar_to_json(*direct));
    }
    const auto interval = vorthal::interval_wire_from_content(*tree);
    const auto interval_direct = vorthal::interval_wire_from_json(text);
    require(interval.ok() == interval_direct.ok());
    if (interval.ok()) require(*interval == *interval_direct);
  }

  auto wire = vorthal::read_structural_wire_json(text);
  if (wire.ok()) {
    const auto converted = std::move(wire).value().into_scalar();
    require(converted.ok() == direct.ok());
    if (converted.ok()) require(*converted == *direct);
  } else {
    require(!direct.ok());
    json_error(wire.error());
  }

  const auto bracketed = vorthal::scalars_from_json("[" + std::string(text) + "]");
  if (direct.ok()) {
    require(bracketed.ok() && bracketed->size() == 1 && (*bracketed)[0] == *direct);
  } else if (bracketed.ok()) {
    require(bracketed->size() != 1);
  }
  const auto listed = vorthal::scalars_from_json(text);
  if (listed.ok()) {
    for (const auto& value : *listed) {
      const auto back = vorthal::scalar_from_json(vorthal::scalar_to_json(value));
      require(back.ok() && *back == value);
    }
  } else {
    json_error(listed.error());
  }

  if (!direct.ok()) {
    const vorthal::JsonError& error = json_error(direct.error());
    require(!error.text().empty());
    require(error.line() >= 1);
    return 0;
  }
  const std::string written = vorthal::scalar_to_json(*direct);
  const auto again = vorthal::scalar_from_json(written);
  require(again.ok());
  require(again->tag() == direct->tag());
  require(*again == *direct);
  require(vorthal::scalar_to_json(*again) == written);
  return 0;
}
