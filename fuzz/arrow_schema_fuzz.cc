// fuzz/arrow_schema_fuzz.cc: the Arrow schema import on schemas read from
// arbitrary IPC schema bytes (arrow::ipc::ReadSchema; seeds from
// fuzz/seeds/arrow_schema_fuzz.py).
//
// Each schema that Arrow reads is imported as a tabular root
// (from_arrow_schema: the dictionary-id sidecar, the columns with their
// extension metadata, the root metadata), and each column's extension is read
// as a cast source (read_source_extension). Checks, beyond not crashing: an
// imported root projects onto an Arrow schema again and that schema imports;
// from there on a root imports back equal from its projection, directly and
// after a trip through IPC bytes, and projects onto the same schema.
#include <arrow/buffer.h>
#include <arrow/io/memory.h>
#include <arrow/ipc/dictionary.h>
#include <arrow/ipc/reader.h>
#include <arrow/ipc/writer.h>
#include <arrow/type.h>
#include <arrow/util/key_value_metadata.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/arrow/schema.h"
#include "core/cast/path_node.h"
#include "core/cast/source_extension.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace vorthal;

std::shared_ptr<arrow::Schema> schema_fuzz_read(const std::shared_ptr<arrow::Buffer>& bytes) {
  arrow::io::BufferReader reader(bytes);
  arrow::ipc::DictionaryMemo memo;
  auto schema = arrow::ipc::ReadSchema(&reader, &memo);
  return schema.ok() ? *schema : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = std::make_shared<arrow::Buffer>(data, static_cast<std::int64_t>(size));
  const std::shared_ptr<arrow::Schema> schema = schema_fuzz_read(bytes);
  if (!schema) return 0;

  for (const auto& column : schema->fields()) {
    const PathNode root = PathNode::root();
    const PathNode path = root.member(column->name());
    const auto extension = read_source_extension(*column->type(), column->metadata().get(), path);
    if (!extension.ok()) {
      vorthal_fuzz::check(!extension.error().message().empty(), "a refusal has a message");
    }
  }

  const Result<Field> imported = from_arrow_schema("row", *schema);
  if (!imported.ok()) {
    vorthal_fuzz::check(!imported.error().message().empty(), "a refusal has a message");
    return 0;
  }
  // A plain field may carry caller-set extension entries, which the next
  // import reads as the extension: one trip may change a root, a second
  // changes nothing. The details are written only for a failure.
  const auto projected = into_arrow_schema(*imported);
  if (!projected.ok()) {
    vorthal_fuzz::fail("an imported root projects", imported->to_string().c_str());
  }
  const Result<Field> settled = from_arrow_schema("row", **projected);
  if (!settled.ok()) {
    vorthal_fuzz::fail("a projected root imports", (*projected)->ToString(true).c_str());
  }
  const auto settled_projection = into_arrow_schema(*settled);
  if (!settled_projection.ok()) {
    vorthal_fuzz::fail("a settled root projects", settled->to_string().c_str());
  }
  const Result<Field> again = from_arrow_schema("row", **settled_projection);
  if (!again.ok() || *again != *settled) {
    vorthal_fuzz::fail("a settled root imports as itself", settled->to_string().c_str());
  }
  const auto projected_again = into_arrow_schema(*again);
  if (!projected_again.ok() || !(*projected_again)->Equals(**settled_projection, true)) {
    vorthal_fuzz::fail("the projection is stable", (*settled_projection)->ToString(true).c_str());
  }

  const auto serialized = arrow::ipc::SerializeSchema(**settled_projection);
  vorthal_fuzz::check(serialized.ok(), "a projection serializes");
  // Arrow refuses to read a caller-set entry that names one of its own
  // extension types over another storage ("arrow.bool8" on a utf8 field).
  const std::shared_ptr<arrow::Schema> through_ipc = schema_fuzz_read(*serialized);
  if (!through_ipc) return 0;
  const Result<Field> from_ipc = from_arrow_schema("row", *through_ipc);
  if (!from_ipc.ok() || *from_ipc != *settled) {
    vorthal_fuzz::fail("a projection read from IPC imports as itself",
                       (settled->to_string() + "\n" + through_ipc->ToString(true)).c_str());
  }
  return 0;
}
