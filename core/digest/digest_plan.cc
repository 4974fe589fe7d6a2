#include "core/digest/digest_plan.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/metadata/validation.h"
#include "core/quoted.h"

namespace vorthal {

namespace {

using Tag = DataTypeTag;

constexpr std::string_view DIGEST_ROLE_KEY = "DIGEST:role";
constexpr std::string_view DIGEST_SOURCES_KEY = "DIGEST:sources";
constexpr std::string_view DIGEST_ALGORITHM_KEY = "DIGEST:algorithm";
constexpr std::string_view DIGEST_TIME_KEY = "DIGEST:time";
constexpr std::string_view DIGEST_UNIT_KEY = "DIGEST:unit";

bool is_digest_holder(const Field& field) {
  const std::optional<std::string_view> role = field.metadata().get(DIGEST_ROLE_KEY);
  return role && *role == "holder";
}

// InvalidMetadataValue for the key: "holder {path}: {detail}".
Error digest_error(std::string_view key, std::string_view path, std::string_view detail) {
  std::string reason = "holder ";
  reason += path;
  reason += ": ";
  reason += detail;
  return Error::invalid_metadata_value(key, std::move(reason));
}

std::string digest_child_path(std::string_view parent, std::string_view name) {
  std::string path;
  path.reserve(parent.size() + 1 + name.size());
  path += parent;
  path += '.';
  path += name;
  return path;
}

Result<std::vector<std::string>> read_stored_sources(std::string_view path,
                                                     std::string_view text) {
  Result<std::vector<std::string>> sources =
      validate_metadata_field_paths(DIGEST_SOURCES_KEY, text);
  if (!sources.ok()) {
    return digest_error(DIGEST_SOURCES_KEY, path,
                        "cannot read stored sources: " + sources.error().message());
  }
  return sources;
}

Result<DigestAlgorithm> read_stored_algorithm(std::string_view path, std::string_view text) {
  Result<DigestAlgorithm> algorithm = parse_digest_algorithm(text);
  if (!algorithm.ok()) {
    return digest_error(DIGEST_ALGORITHM_KEY, path,
                        "cannot read stored algorithm: " + algorithm.error().message());
  }
  return algorithm;
}

Result<TxUnit> read_stored_unit(std::string_view path, std::string_view text) {
  Result<TxUnit> unit = parse_digest_unit(text);
  if (!unit.ok()) {
    return digest_error(DIGEST_UNIT_KEY, path,
                        "cannot read stored unit: " + unit.error().message());
  }
  return unit;
}

// --- fields nested in non-struct datatypes ----------------------------------------

Result<void> walk_nested_digest_fields(const DataType& type, std::string_view path,
                                       std::string_view top);

Result<void> check_nested_digest_field(const Field& field, std::string_view parent,
                                       std::string_view top) {
  const std::string path = digest_child_path(parent, field.name());
  const FieldMetadata& metadata = field.metadata();
  if (is_digest_holder(field)) {
    std::string detail = "a holder is filled as a Struct column, and no fill descends into ";
    detail += top;
    return digest_error(DIGEST_ROLE_KEY, path, detail);
  }
  if (const auto sources = metadata.get(DIGEST_SOURCES_KEY)) {
    VORTHAL_TRY(read_stored_sources(path, *sources));
    return digest_error(DIGEST_SOURCES_KEY, path, "DIGEST:sources belongs only to a digest holder");
  }
  if (const auto algorithm = metadata.get(DIGEST_ALGORITHM_KEY)) {
    VORTHAL_TRY(read_stored_algorithm(path, *algorithm));
    return digest_error(DIGEST_ALGORITHM_KEY, path,
                        "DIGEST:algorithm belongs only to a digest holder");
  }
  if (metadata.get(DIGEST_TIME_KEY)) {
    return digest_error(DIGEST_TIME_KEY, path, "DIGEST:time belongs only to a digest holder");
  }
  if (const auto unit = metadata.get(DIGEST_UNIT_KEY)) {
    VORTHAL_TRY(read_stored_unit(path, *unit));
    return digest_error(DIGEST_UNIT_KEY, path, "DIGEST:unit belongs only to a digest holder");
  }
  return walk_nested_digest_fields(field.datatype(), path, top);
}

Result<void> walk_nested_digest_fields(const DataType& type, std::string_view path,
                                       std::string_view top) {
  switch (type.tag()) {
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::FixedSizeSerie:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
      return check_nested_digest_field(type.item(), path, top);
    case Tag::Map:
    case Tag::SortedMap:
      return check_nested_digest_field(type.entries(), path, top);
    case Tag::Struct:
      for (const Field& child : type.children()) {
        VORTHAL_TRY(check_nested_digest_field(child, path, top));
      }
      return {};
    case Tag::Union:
      for (const UnionMember& member : type.members()) {
        VORTHAL_TRY(check_nested_digest_field(member.field, path, top));
      }
      return {};
    case Tag::RunEndEncoded:
      VORTHAL_TRY(check_nested_digest_field(type.run_ends(), path, top));
      return check_nested_digest_field(type.run_values(), path, top);
    case Tag::Dictionary:
      return walk_nested_digest_fields(type.dictionary_value(), path, top);
    default:
      return {};
  }
}

// --- holder datatypes and algorithms ------------------------------------------------

// The width of the fixed_binary holder of a transaction hash: an 8-byte
// instant, then the digest.
std::uint32_t coupled_holder_width(DigestAlgorithm algorithm) {
  switch (algorithm) {
    case DigestAlgorithm::Xxh32: return 12;
    case DigestAlgorithm::Xxh64:
    case DigestAlgorithm::Xxh3_64: return 16;
    case DigestAlgorithm::Xxh3_128: return 24;
  }
  return 0;
}

bool is_digest_fixed_binary(const DataType& type, std::uint32_t width) {
  return type.tag() == Tag::FixedBinary && type.width() == width;
}

bool holder_fits(DigestAlgorithm algorithm, const DataType& type, bool coupled) {
  if (coupled) return is_digest_fixed_binary(type, coupled_holder_width(algorithm));
  switch (algorithm) {
    case DigestAlgorithm::Xxh32:
      return type.tag() == Tag::Int32 || type.tag() == Tag::UInt32;
    case DigestAlgorithm::Xxh64:
    case DigestAlgorithm::Xxh3_64:
      return type.tag() == Tag::Int64 || type.tag() == Tag::UInt64;
    case DigestAlgorithm::Xxh3_128:
      return is_digest_fixed_binary(type, 16);
  }
  return false;
}

// The datatype a holder needs for the algorithm, as the messages write it.
// The plain requirement of xxh3-128 keeps its own spelling.
std::string holder_requirement(DigestAlgorithm algorithm, bool coupled) {
  if (coupled) {
    return DataType::bounded(Tag::FixedBinary, coupled_holder_width(algorithm)).to_string();
  }
  switch (algorithm) {
    case DigestAlgorithm::Xxh32: return "int32 or uint32";
    case DigestAlgorithm::Xxh64:
    case DigestAlgorithm::Xxh3_64: return "int64 or uint64";
    case DigestAlgorithm::Xxh3_128: return "fixed_size_binary[16]";
  }
  return {};
}

std::optional<DigestAlgorithm> infer_holder_algorithm(const DataType& type, bool coupled) {
  if (coupled) {
    if (type.tag() != Tag::FixedBinary) return std::nullopt;
    switch (type.width()) {
      case 12: return DigestAlgorithm::Xxh32;
      case 16: return DigestAlgorithm::Xxh3_64;
      case 24: return DigestAlgorithm::Xxh3_128;
      default: return std::nullopt;
    }
  }
  switch (type.tag()) {
    case Tag::Int32:
    case Tag::UInt32: return DigestAlgorithm::Xxh32;
    case Tag::Int64:
    case Tag::UInt64: return DigestAlgorithm::Xxh3_64;
    case Tag::FixedBinary:
      if (type.width() == 16) return DigestAlgorithm::Xxh3_128;
      return std::nullopt;
    default: return std::nullopt;
  }
}

// The datatype of the column the digest builder of an algorithm produces.
DataType digest_column_datatype(DigestAlgorithm algorithm) {
  switch (algorithm) {
    case DigestAlgorithm::Xxh32: return DataType(Tag::UInt32);
    case DigestAlgorithm::Xxh64:
    case DigestAlgorithm::Xxh3_64: return DataType(Tag::UInt64);
    case DigestAlgorithm::Xxh3_128: return DataType::bounded(Tag::FixedBinary, 16);
  }
  return DataType(Tag::UInt64);
}

bool is_digest_instant_datatype(const DataType& type) {
  switch (type.tag()) {
    case Tag::Int8:
    case Tag::Int16:
    case Tag::Int32:
    case Tag::Int64:
    case Tag::UInt8:
    case Tag::UInt16:
    case Tag::UInt32:
    case Tag::UInt64:
    case Tag::DateTime64:
    case Tag::Date32:
    case Tag::Date64:
      return true;
    default:
      return false;
  }
}

// --- paths among siblings -------------------------------------------------------------

struct DigestIndexPathHash {
  std::size_t operator()(const DigestIndexPath& path) const noexcept {
    std::size_t hash = 0xcbf29ce484222325ULL;
    for (const std::uint32_t position : path) {
      hash ^= position;
      hash *= 0x100000001b3ULL;
    }
    return hash;
  }
};

struct ResolvedDigestPath {
  DigestIndexPath positions;
  const Field* field;
};

// Name lookups in struct levels; each level's index is built once, on first
// use, so many paths into one wide struct stay linear.
class DigestNameIndex {
 public:
  std::optional<std::uint32_t> find(std::span<const Field> level, std::string_view name) {
    if (level.empty()) return std::nullopt;
    auto [entry, built] = levels_.try_emplace(level.data());
    auto& names = entry->second;
    if (built) {
      names.reserve(level.size());
      for (std::size_t i = 0; i < level.size(); ++i) {
        names.try_emplace(level[i].name(), static_cast<std::uint32_t>(i));
      }
    }
    const auto found = names.find(name);
    if (found == names.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::unordered_map<const Field*, std::unordered_map<std::string_view, std::uint32_t>> levels_;
};

// The field a path text names among the siblings: a sibling of the whole
// name first; otherwise the first prefix before a dot that names a sibling,
// which must be a struct searched with the rest of the text.
Result<ResolvedDigestPath> resolve_digest_path(DigestNameIndex& names,
                                               std::span<const Field> siblings,
                                               std::string_view text,
                                               std::string_view holder_path,
                                               std::string_view key) {
  ResolvedDigestPath resolved{{}, nullptr};
  std::span<const Field> level = siblings;
  std::string_view rest = text;
  while (true) {
    if (const auto whole = names.find(level, rest)) {
      resolved.positions.push_back(*whole);
      resolved.field = &level[*whole];
      return resolved;
    }
    bool descended = false;
    for (std::size_t dot = rest.find('.'); dot != std::string_view::npos;
         dot = rest.find('.', dot + 1)) {
      const auto prefix = names.find(level, rest.substr(0, dot));
      if (!prefix) continue;
      const Field& field = level[*prefix];
      if (field.datatype().tag() != Tag::Struct) {
        return digest_error(key, holder_path,
                            "path " + quoted(text) + " cannot descend through non-Struct field " +
                                quoted(field.name()) + " of " + field.datatype().to_string());
      }
      resolved.positions.push_back(*prefix);
      level = field.datatype().children();
      rest = rest.substr(dot + 1);
      descended = true;
      break;
    }
    if (!descended) {
      return digest_error(key, holder_path, "path " + quoted(text) + " does not name a field");
    }
  }
}

// The direct holder children of a struct: their number, and the position of
// the first.
struct DirectHolders {
  std::uint32_t count = 0;
  std::uint32_t first = 0;
};

DirectHolders direct_holders_of(const Field& field) {
  DirectHolders holders;
  if (field.datatype().tag() != Tag::Struct) return holders;
  const std::span<const Field> children = field.datatype().children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!is_digest_holder(children[i])) continue;
    if (holders.count++ == 0) holders.first = static_cast<std::uint32_t>(i);
  }
  return holders;
}

std::string multiple_holders_message(std::string_view path_text, std::string_view struct_name) {
  return "path " + quoted(path_text) + " selects Struct field " + quoted(struct_name) +
         " with multiple direct digest holders";
}

// The siblings of one struct level, with what every holder of the level
// asks of them, computed once.
class DigestLevel {
 public:
  DigestLevel(std::span<const Field> fields, DigestAlgorithm default_algorithm,
              std::string_view prefix)
      : fields_(fields), default_algorithm_(default_algorithm), prefix_(prefix) {
    holder_flags_.reserve(fields.size());
    for (const Field& field : fields) holder_flags_.push_back(is_digest_holder(field));
  }

  std::span<const Field> fields() const { return fields_; }
  DigestAlgorithm default_algorithm() const { return default_algorithm_; }
  std::string_view prefix() const { return prefix_; }
  bool is_holder(std::uint32_t position) const { return holder_flags_[position]; }
  DigestNameIndex& names() { return names_; }

  // The direct holders of the sibling at a position, counted once.
  const DirectHolders& sibling_holders(std::uint32_t position) {
    if (sibling_holders_.empty()) {
      sibling_holders_.reserve(fields_.size());
      for (const Field& field : fields_) sibling_holders_.push_back(direct_holders_of(field));
    }
    return sibling_holders_[position];
  }

 private:
  std::span<const Field> fields_;
  DigestAlgorithm default_algorithm_;
  std::string_view prefix_;
  std::vector<bool> holder_flags_;
  std::vector<DirectHolders> sibling_holders_;
  DigestNameIndex names_;
};

// The parsed DIGEST properties of one field.
struct DigestDeclaration {
  std::optional<std::vector<std::string>> sources;
  std::optional<DigestAlgorithm> algorithm;
  std::optional<std::string_view> time;
  std::optional<TxUnit> unit;
};

Result<DigestDeclaration> read_digest_declaration(const Field& field, std::string_view path) {
  const FieldMetadata& metadata = field.metadata();
  DigestDeclaration declaration;
  if (const auto sources = metadata.get(DIGEST_SOURCES_KEY)) {
    VORTHAL_ASSIGN_OR_RETURN(declaration.sources, read_stored_sources(path, *sources));
  }
  if (const auto algorithm = metadata.get(DIGEST_ALGORITHM_KEY)) {
    VORTHAL_ASSIGN_OR_RETURN(declaration.algorithm, read_stored_algorithm(path, *algorithm));
  }
  if (const auto unit = metadata.get(DIGEST_UNIT_KEY)) {
    VORTHAL_ASSIGN_OR_RETURN(declaration.unit, read_stored_unit(path, *unit));
  }
  declaration.time = metadata.get(DIGEST_TIME_KEY);
  return declaration;
}

Result<void> refuse_ordinary_declaration(const DigestDeclaration& declaration,
                                         std::string_view path) {
  if (declaration.sources) {
    return digest_error(DIGEST_SOURCES_KEY, path, "DIGEST:sources belongs only to a digest holder");
  }
  if (declaration.algorithm) {
    return digest_error(DIGEST_ALGORITHM_KEY, path,
                        "DIGEST:algorithm belongs only to a digest holder");
  }
  if (declaration.time) {
    return digest_error(DIGEST_TIME_KEY, path, "DIGEST:time belongs only to a digest holder");
  }
  if (declaration.unit) {
    return digest_error(DIGEST_UNIT_KEY, path, "DIGEST:unit belongs only to a digest holder");
  }
  return {};
}

Result<DigestAlgorithm, ArrowRecordError> settle_holder_algorithm(
    const DigestLevel& level, const Field& holder, const DigestDeclaration& declaration,
    std::string_view path) {
  const DataType& type = holder.datatype();
  const bool coupled = declaration.time.has_value();
  if (declaration.algorithm) {
    const DigestAlgorithm algorithm = *declaration.algorithm;
    if (holder_fits(algorithm, type, coupled)) return algorithm;
    std::string detail = "algorithm ";
    detail += digest_algorithm_name(algorithm);
    detail += " requires ";
    detail += holder_requirement(algorithm, coupled);
    detail += ", got ";
    detail += type.to_string();
    return ArrowRecordError(digest_error(DIGEST_ALGORITHM_KEY, path, detail));
  }
  if (holder_fits(level.default_algorithm(), type, coupled)) return level.default_algorithm();
  if (const auto inferred = infer_holder_algorithm(type, coupled)) return *inferred;
  std::string message = "digest holder ";
  message += path;
  message += coupled ? " must be fixed_size_binary[12], [16], or [24] when coupling an instant"
                     : " must be int32, uint32, int64, uint64, or fixed_size_binary[16]";
  message += ", got ";
  message += type.to_string();
  return ArrowRecordError::incompatible_schema(std::move(message));
}

Result<std::optional<DigestIndexPath>> resolve_holder_time(DigestLevel& level,
                                                           const DigestDeclaration& declaration,
                                                           std::string_view path) {
  if (!declaration.time) {
    if (declaration.unit) {
      return digest_error(DIGEST_UNIT_KEY, path,
                          "DIGEST:unit belongs only to a holder naming DIGEST:time");
    }
    return std::optional<DigestIndexPath>();
  }
  const std::string_view text = *declaration.time;
  VORTHAL_ASSIGN_OR_RETURN(ResolvedDigestPath resolved,
                           resolve_digest_path(level.names(), level.fields(), text, path,
                                               DIGEST_TIME_KEY));
  if (is_digest_holder(*resolved.field)) {
    return digest_error(DIGEST_TIME_KEY, path,
                        "time " + quoted(text) + " selects digest holder " +
                            quoted(resolved.field->name()) +
                            "; holders are outputs, not instants");
  }
  if (!is_digest_instant_datatype(resolved.field->datatype())) {
    return digest_error(DIGEST_TIME_KEY, path,
                        "time " + quoted(text) +
                            " must name a datetime, date, or integer field, got " +
                            resolved.field->datatype().to_string());
  }
  return std::optional<DigestIndexPath>(std::move(resolved.positions));
}

Result<std::vector<DigestIndexPath>, ArrowRecordError> resolve_holder_sources(
    DigestLevel& level, const DigestDeclaration& declaration, std::string_view path) {
  std::vector<DigestIndexPath> sources;
  std::unordered_set<DigestIndexPath, DigestIndexPathHash> seen;
  const auto add = [&](DigestIndexPath source) -> Result<void> {
    if (!seen.insert(source).second) {
      return digest_error(DIGEST_SOURCES_KEY, path,
                          "multiple digest sources resolve to the same selected value");
    }
    sources.push_back(std::move(source));
    return {};
  };
  const std::span<const Field> fields = level.fields();
  const bool all_siblings = !declaration.sources || (declaration.sources->size() == 1 &&
                                                    (*declaration.sources)[0] == "*");
  if (all_siblings) {
    // One source per sibling: they cannot resolve alike.
    for (std::uint32_t i = 0; i < fields.size(); ++i) {
      if (level.is_holder(i)) continue;
      const DirectHolders& holders = level.sibling_holders(i);
      if (holders.count > 1) {
        return ArrowRecordError::incompatible_schema(
            multiple_holders_message(fields[i].name(), fields[i].name()));
      }
      DigestIndexPath source{i};
      if (holders.count == 1) source.push_back(holders.first);
      sources.push_back(std::move(source));
    }
    return sources;
  }
  sources.reserve(declaration.sources->size());
  seen.reserve(declaration.sources->size());
  for (const std::string& text : *declaration.sources) {
    VORTHAL_ASSIGN_OR_RETURN(ResolvedDigestPath resolved,
                             resolve_digest_path(level.names(), fields, text, path,
                                                 DIGEST_SOURCES_KEY));
    const std::uint32_t first = resolved.positions.front();
    if (level.is_holder(first)) {
      return ArrowRecordError(digest_error(
          DIGEST_SOURCES_KEY, path,
          "source " + quoted(text) + " selects same-Struct digest holder " +
              quoted(fields[first].name()) + "; holders are outputs, not sources"));
    }
    const DirectHolders holders = resolved.positions.size() == 1
                                      ? level.sibling_holders(first)
                                      : direct_holders_of(*resolved.field);
    if (holders.count > 1) {
      return ArrowRecordError(digest_error(DIGEST_SOURCES_KEY, path,
                                           multiple_holders_message(text, resolved.field->name())));
    }
    if (holders.count == 1) resolved.positions.push_back(holders.first);
    VORTHAL_TRY(add(std::move(resolved.positions)));
  }
  return sources;
}

Result<HolderPlan, ArrowRecordError> plan_holder(DigestLevel& level, std::uint32_t position,
                                                 const DigestDeclaration& declaration,
                                                 std::string path) {
  const Field& holder = level.fields()[position];
  VORTHAL_ASSIGN_OR_RETURN(DigestAlgorithm algorithm,
                           settle_holder_algorithm(level, holder, declaration, path));
  VORTHAL_ASSIGN_OR_RETURN(std::optional<DigestIndexPath> time,
                           resolve_holder_time(level, declaration, path));
  VORTHAL_ASSIGN_OR_RETURN(std::vector<DigestIndexPath> sources,
                           resolve_holder_sources(level, declaration, path));
  VORTHAL_ASSIGN_OR_RETURN(DefaultPlan default_value, plan_field_default(holder));
  std::optional<CastPlan> cast;
  const Tag tag = holder.datatype().tag();
  if (tag == Tag::Int32 || tag == Tag::Int64) {
    auto source =
        std::make_shared<const Field>(holder.name(), digest_column_datatype(algorithm), true);
    const CastOptions options{true, CastNullability::Default, CastRepresentation::Bits};
    VORTHAL_ASSIGN_OR_RETURN(cast, CastPlan::compile(std::move(source), holder, options));
  }
  return HolderPlan{std::move(time),
                    declaration.unit.value_or(TxUnit()),
                    std::move(default_value),
                    std::move(cast),
                    std::move(path),
                    std::move(sources),
                    position,
                    algorithm == level.default_algorithm(),
                    algorithm};
}

}  // namespace

Result<void> check_nested_digest_properties(const DataType& type, std::string_view path) {
  return walk_nested_digest_fields(type, path, path);
}

Result<DigestPlan, ArrowRecordError> derive_digest_columns(std::span<const Field> fields,
                                                           DigestAlgorithm default_algorithm,
                                                           std::string_view prefix) {
  DigestPlan plan;
  for (std::uint32_t i = 0; i < fields.size(); ++i) {
    const DataType& type = fields[i].datatype();
    if (type.tag() != Tag::Struct) continue;
    const std::string path = digest_child_path(prefix, fields[i].name());
    VORTHAL_ASSIGN_OR_RETURN(DigestPlan child,
                             derive_digest_columns(type.children(), default_algorithm, path));
    plan.nested.push_back(NestedDigestPlan{i, std::move(child)});
  }
  DigestLevel level(fields, default_algorithm, prefix);
  for (std::uint32_t i = 0; i < fields.size(); ++i) {
    const Field& field = fields[i];
    std::string path = digest_child_path(prefix, field.name());
    if (field.datatype().tag() != Tag::Struct) {
      VORTHAL_TRY(check_nested_digest_properties(field.datatype(), path));
    }
    VORTHAL_ASSIGN_OR_RETURN(DigestDeclaration declaration, read_digest_declaration(field, path));
    if (!level.is_holder(i)) {
      VORTHAL_TRY(refuse_ordinary_declaration(declaration, path));
      continue;
    }
    VORTHAL_ASSIGN_OR_RETURN(HolderPlan holder,
                             plan_holder(level, i, declaration, std::move(path)));
    plan.holders.push_back(std::move(holder));
  }
  return plan;
}

Result<void> set_digest_unit(Field& field, TimeUnit unit) {
  if (!is_digest_holder(field) || !field.metadata().get(DIGEST_TIME_KEY)) {
    return Error::invalid_property("DIGEST", "unit", "requires DIGEST:time");
  }
  Result<TxUnit> tx_unit = TxUnit::from_unit(unit);
  if (!tx_unit.ok()) return Error::invalid_property("DIGEST", "unit", tx_unit.error().message());
  FieldMetadata metadata = field.metadata();
  VORTHAL_TRY(metadata.insert(std::string(DIGEST_UNIT_KEY), std::string(tx_unit->short_name())));
  field.set_metadata(std::move(metadata));
  return {};
}

}  // namespace vorthal
