// fuzz/extension_metadata_fuzz.cc: the readers of the documents that Arrow
// extension metadata carries, on arbitrary text. The first byte selects the
// reader; the rest is its input:
//   0  StringParameters::from_json   a "vorthal.string" parameter document
//   1  BytesParameters::from_json    a "vorthal.bytes" parameter document
//   2  StringLayout::from_str        a string layout spelling
//   3  BytesLayout::from_str         a byte layout spelling
//   4  read_geoarrow_metadata        a "geoarrow.wkb" metadata document
//   5  read_source_extension         the second byte picks the Arrow storage,
//                                    the third the extension name (one of the
//                                    known names, or the text up to the first
//                                    NUL byte); the text after it is the
//                                    metadata (absent when there is no NUL)
// Checks, beyond not crashing: failures are errors of the reader's kinds; a
// parameter document or layout that reads writes a document or name that
// reads back to the same value; GeoArrow metadata that reads is written
// again by a geometry or geography of its CRS and edges and reads back the
// same.
#include <arrow/type.h>
#include <arrow/util/key_value_metadata.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/arrow/extension.h"
#include "core/cast/path_node.h"
#include "core/cast/source_extension.h"
#include "core/datatype/datatype.h"
#include "core/datatype/string_parameters.h"
#include "core/error.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace vorthal;

void extension_fuzz_kind(const Error& error, ErrorKind a, ErrorKind b) {
  vorthal_fuzz::check(error.kind() == a || error.kind() == b, "a failure is of the reader's kinds");
  vorthal_fuzz::check(!error.message().empty(), "a failure has a message");
}

template <class Parameters>
void extension_fuzz_parameters(std::string_view text) {
  const Result<Parameters> read = Parameters::from_json(text);
  if (!read.ok()) {
    extension_fuzz_kind(read.error(), ErrorKind::InvalidDataType, ErrorKind::Parse);
    return;
  }
  vorthal_fuzz::check(read->layout.is_bounded() == (read->width > 0),
                       "bounded layouts and only they carry a width");
  const std::string written = Parameters::to_json(read->layout, read->width);
  const Result<Parameters> again = Parameters::from_json(written);
  vorthal_fuzz::check(again.ok() && *again == *read, "a parameter document reads back");
  (void)read->to_datatype();
}

template <class Layout>
void extension_fuzz_layout(std::string_view text) {
  const Result<Layout> read = Layout::from_str(text);
  if (!read.ok()) {
    extension_fuzz_kind(read.error(), ErrorKind::InvalidDataType, ErrorKind::InvalidDataType);
    return;
  }
  const Result<Layout> again = Layout::from_str(read->name());
  vorthal_fuzz::check(again.ok() && *again == *read, "a layout's name reads back");
}

void extension_fuzz_geoarrow(std::string_view text) {
  const Result<GeoArrowParams> read = read_geoarrow_metadata(text);
  if (!read.ok()) {
    extension_fuzz_kind(read.error(), ErrorKind::InvalidDataType, ErrorKind::InvalidDataType);
    return;
  }
  vorthal_fuzz::check(!read->crs.empty(), "a CRS is never empty");
  GeospatialParams params;
  params.crs = read->crs;
  if (read->edges) params.edges = *read->edges;
  const DataType type = read->edges ? DataType::geography(params) : DataType::geometry(params);
  const Result<GeoArrowParams> again = read_geoarrow_metadata(geoarrow_extension_metadata(type));
  vorthal_fuzz::check(again.ok() && *again == *read, "GeoArrow metadata reads back");
}

std::shared_ptr<arrow::DataType> extension_fuzz_storage(std::uint8_t pick) {
  const auto variant_storage = arrow::struct_({arrow::field("metadata", arrow::binary(), false),
                                               arrow::field("value", arrow::binary(), true)});
  const std::shared_ptr<arrow::DataType> storages[] = {
      arrow::utf8(),
      arrow::binary(),
      arrow::fixed_size_binary(16),
      arrow::fixed_size_binary(4),
      arrow::large_utf8(),
      arrow::large_binary(),
      arrow::utf8_view(),
      arrow::binary_view(),
      variant_storage,
      arrow::dictionary(arrow::int32(), arrow::utf8()),
      arrow::dictionary(arrow::int8(), arrow::binary()),
      arrow::dictionary(arrow::uint64(), arrow::utf8()),
      arrow::int32(),
  };
  return storages[pick % std::size(storages)];
}

void extension_fuzz_source(std::string_view input) {
  if (input.size() < 2) return;
  const std::shared_ptr<arrow::DataType> storage =
      extension_fuzz_storage(static_cast<std::uint8_t>(input[0]));
  const std::string_view names[] = {
      STRING_EXTENSION_NAME, BYTES_EXTENSION_NAME,          UUID_EXTENSION_NAME,
      VARIANT_EXTENSION_NAME, GEOARROW_WKB_EXTENSION_NAME, RETIRED_CURRENCY_EXTENSION_NAME,
      "vorthal.url",          "vorthal.timezone",          "vorthal.isin",
  };
  const auto pick = static_cast<std::uint8_t>(input[1]) % (std::size(names) + 1);
  std::string_view text = input.substr(2);
  std::string_view name = pick < std::size(names) ? names[pick] : text;
  std::optional<std::string_view> document;
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    if (pick == std::size(names)) name = text.substr(0, nul);
    document = text.substr(nul + 1);
  } else if (pick < std::size(names)) {
    document = text;
  }
  std::vector<std::string> keys{std::string(ARROW_EXTENSION_NAME_KEY)};
  std::vector<std::string> values{std::string(name)};
  if (document) {
    keys.emplace_back(ARROW_EXTENSION_METADATA_KEY);
    values.emplace_back(*document);
  }
  const arrow::KeyValueMetadata metadata(std::move(keys), std::move(values));
  const Result<SourceExtension> read =
      read_source_extension(*storage, &metadata, PathNode::root());
  if (!read.ok()) {
    extension_fuzz_kind(read.error(), ErrorKind::InvalidMetadataValue,
                        ErrorKind::InvalidDataType);
    return;
  }
  vorthal_fuzz::check(read->datatype.has_value() ==
                           (read->kind == SourceExtension::Kind::Code ||
                            read->kind == SourceExtension::Kind::StringLayout ||
                            read->kind == SourceExtension::Kind::ByteLayout ||
                            read->kind == SourceExtension::Kind::Location),
                       "declaring kinds and only they carry a datatype");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 6) {
    case 0:
      extension_fuzz_parameters<StringParameters>(input);
      break;
    case 1:
      extension_fuzz_parameters<BytesParameters>(input);
      break;
    case 2:
      extension_fuzz_layout<StringLayout>(input);
      break;
    case 3:
      extension_fuzz_layout<BytesLayout>(input);
      break;
    case 4:
      extension_fuzz_geoarrow(input);
      break;
    default:
      extension_fuzz_source(input);
      break;
  }
  return 0;
}
