#include "core/datatype/datatype_id.h"

#include <array>
#include <string>

#include "core/error.h"
#include "core/panic.h"
#include "core/string/ascii.h"
#include "core/string/trim.h"

namespace vorthal {

namespace {

constexpr std::string_view KIND_NAMES[] = {
    "null", "boolean", "integer", "floating", "decimal", "temporal",
    "text", "code",    "bytes",   "nested",   "geospatial", "uuid",
};

struct IdEntry {
  std::string_view name;
  DataTypeKind kind;
  bool assigned;
};

// Indexed by code; unassigned codes have no name.
constexpr std::array<IdEntry, 256> ID_TABLE = [] {
  std::array<IdEntry, 256> table{};
#define X(Identifier, code, text, kind) table[code] = {text, DataTypeKind::kind, true};
  VORTHAL_FOR_EACH_DATATYPE_ID(X)
#undef X
  return table;
}();

constexpr DataTypeId::Code TAG_CODES[] = {
#define X(Variant, tag, code, name) static_cast<DataTypeId::Code>(code),
    VORTHAL_FOR_EACH_DATATYPE(X)
#undef X
};
static_assert(std::size(TAG_CODES) == DATATYPE_TAG_COUNT);

// Each variant's name is its identifier's name: the two lists agree.
constexpr bool tag_names_agree() {
#define X(Variant, tag, code, text) \
  if (ID_TABLE[code].name != text || !ID_TABLE[code].assigned) return false;
  VORTHAL_FOR_EACH_DATATYPE(X)
#undef X
  return true;
}
static_assert(tag_names_agree());

}  // namespace

std::string_view datatype_kind_name(DataTypeKind kind) {
  return KIND_NAMES[static_cast<std::size_t>(kind)];
}

Result<DataTypeKind> datatype_kind_from_str(std::string_view text) {
  for (std::size_t i = 0; i < std::size(KIND_NAMES); ++i) {
    if (ascii_iequals(text, KIND_NAMES[i])) return static_cast<DataTypeKind>(i);
  }
  std::string reason = "expected one of ";
  for (std::size_t i = 0; i < std::size(KIND_NAMES); ++i) {
    if (i > 0) reason += ", ";
    reason += KIND_NAMES[i];
  }
  reason += ", got ";
  reason += text;
  return Error::parse("datatype kind", 0, std::move(reason));
}

std::string_view DataTypeId::name() const {
  const IdEntry& entry = ID_TABLE[code_];
  VORTHAL_CHECK(entry.assigned, "a datatype identifier is one of the assigned codes");
  return entry.name;
}

DataTypeKind DataTypeId::kind() const {
  const IdEntry& entry = ID_TABLE[code_];
  VORTHAL_CHECK(entry.assigned, "a datatype identifier is one of the assigned codes");
  return entry.kind;
}

Result<DataTypeId> DataTypeId::from_str(std::string_view text) {
  for (std::size_t code = 0; code < ID_TABLE.size(); ++code) {
    if (ID_TABLE[code].assigned && ascii_iequals(text, ID_TABLE[code].name)) {
      return DataTypeId(static_cast<Code>(code));
    }
  }
  if (auto legacy = from_legacy_list_name(text)) return *legacy;
  return Error::unknown_data_type(text);
}

std::optional<DataTypeId> DataTypeId::from_legacy_list_name(std::string_view text) {
  static constexpr std::pair<std::string_view, Code> LEGACY[] = {
      {"list", Serie},
      {"large_list", LargeSerie},
      {"list_view", SerieView},
      {"large_list_view", LargeSerieView},
      {"fixed_size_list", FixedSizeSerie},
  };
  if (text.size() < 4 || text.size() > 15) return std::nullopt;
  for (const auto& [name, code] : LEGACY) {
    if (ascii_iequals(text, name)) return DataTypeId(code);
  }
  return std::nullopt;
}

DataTypeId datatype_id_of(DataTypeTag tag) { return TAG_CODES[static_cast<std::size_t>(tag)]; }

std::string_view union_mode_name(UnionMode mode) {
  return mode == UnionMode::Dense ? "dense" : "sparse";
}

Result<UnionMode> union_mode_from_str(std::string_view text) {
  const std::string_view trimmed = trim_unicode_white_space(text);
  if (ascii_iequals(trimmed, "sparse")) return UnionMode::Sparse;
  if (ascii_iequals(trimmed, "dense")) return UnionMode::Dense;
  return Error::parse("union mode", 0, "expected one of sparse, dense, got " + std::string(text));
}

}  // namespace vorthal
