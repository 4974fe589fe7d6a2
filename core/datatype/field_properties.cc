// core/datatype/field_properties.cc: protocol views of field metadata, the metadata
// setters of Field and the reserved properties the field model interprets.
#include "core/datatype/field_properties.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/datatype/field.h"
#include "core/error.h"
#include "core/metadata/field_metadata.h"
#include "core/metadata/metadata_key.h"

namespace vorthal {
namespace {

constexpr std::string_view FIELD_PROPERTY_INIT_KEY = "FIELD:init";
constexpr std::string_view FIELD_PROPERTY_PARQUET_ID_KEY = "PARQUET:field_id";

const Scheme& property_partition_scheme() {
  static const Scheme PARTITION(KnownScheme::Partition);
  return PARTITION;
}

// The view's property `name`, else the field's bare key of that name.
std::optional<std::string_view> protocol_property_or_bare(const ProtocolField& view,
                                                          std::string_view name) {
  if (const auto own = view.get(name)) return own;
  return view.field().metadata().get(name);
}

}  // namespace

// --- Field: metadata setters -------------------------------------------------

Result<MetadataInsert> Field::insert_metadata_entry(std::string key, std::string value) {
  VORTHAL_ASSIGN_OR_RETURN(MetadataInsert inserted,
                           metadata_.insert(std::move(key), std::move(value)));
  if (inserted.changed) projection_.clear();
  return inserted;
}

Result<void> Field::set_display(std::string text) {
  VORTHAL_TRY(insert_metadata_entry("display", std::move(text)));
  return {};
}

Result<void> Field::set_description(std::string text) {
  VORTHAL_TRY(insert_metadata_entry("description", std::move(text)));
  return {};
}

Result<std::optional<std::string>> Field::set_fix_alias(std::string text) {
  VORTHAL_ASSIGN_OR_RETURN(MetadataInsert inserted,
                           insert_metadata_entry("FIX:alias", std::move(text)));
  return std::move(inserted.previous);
}

Result<void> Field::set_metadata_from_map(std::map<std::string, std::string> entries) {
  VORTHAL_ASSIGN_OR_RETURN(FieldMetadata metadata,
                           FieldMetadata::from_entries(std::move(entries)));
  set_metadata(std::move(metadata));
  return {};
}

Result<void> Field::set_metadata_from_pair(
    std::optional<std::pair<std::string, std::string>> entry) {
  std::map<std::string, std::string> entries;
  if (entry) entries.emplace(std::move(entry->first), std::move(entry->second));
  return set_metadata_from_map(std::move(entries));
}

// --- Field: reserved properties ----------------------------------------------

void Field::set_init(bool init) {
  if (init) {
    // true is the meaning of an absent key and is never stored, so that two
    // fields that say the same compare equal.
    (void)remove_metadata(FIELD_PROPERTY_INIT_KEY);
    return;
  }
  if (metadata_insert_checked(metadata_, std::string(FIELD_PROPERTY_INIT_KEY), "false").changed) {
    projection_.clear();
  }
}

Result<bool> Field::is_init() const {
  const auto stored = metadata_.get(FIELD_PROPERTY_INIT_KEY);
  if (!stored) return true;
  return parse_metadata_bool(FIELD_PROPERTY_INIT_KEY, *stored);
}

Result<std::optional<std::int32_t>> Field::remove_parquet_field_id() {
  const std::optional<std::string> removed = remove_metadata(FIELD_PROPERTY_PARQUET_ID_KEY);
  if (!removed) return std::optional<std::int32_t>();
  VORTHAL_ASSIGN_OR_RETURN(const std::int32_t id, parse_parquet_field_id(*removed));
  return std::optional<std::int32_t>(id);
}

std::size_t Field::digest_field_len() const {
  if (datatype_.tag() != DataTypeTag::Struct) return 0;
  std::size_t count = 0;
  for (const Field& child : datatype_.children()) {
    if (child.metadata().get_property(KnownScheme::Digest, "role") != "holder") ++count;
  }
  return count;
}

// --- ProtocolField -------------------------------------------------------------

std::string ProtocolField::key(const Scheme& scheme, std::string_view name) {
  const MaybeOwnedText prefix = MetadataPrefix::as_str(scheme);
  std::string key;
  key.reserve(prefix.view().size() + 1 + name.size());
  key += prefix.view();
  key += ':';
  key += name;
  return key;
}

std::optional<std::string_view> ProtocolField::get(std::string_view name) const {
  return field_->metadata().get_property(scheme_, name);
}

std::optional<std::string_view> ProtocolField::comment() const {
  return protocol_property_or_bare(*this, "comment");
}

std::optional<std::string_view> ProtocolField::display() const {
  return protocol_property_or_bare(*this, "display");
}

bool ProtocolField::is_derived() const {
  const FieldMetadata& metadata = field_->metadata();
  for (const std::string_view name : {"expression", "function", "sources"}) {
    if (metadata.get_property(scheme_, name)) return true;
  }
  for (const std::string_view name : {"sources", "transform"}) {
    if (metadata.get_property(property_partition_scheme(), name)) return true;
  }
  return false;
}

std::optional<std::string> ProtocolField::remove(Field& field, const Scheme& scheme,
                                                 std::string_view name) {
  return field.remove_metadata(key(scheme, name));
}

Result<std::optional<std::string>> ProtocolField::insert(Field& field, const Scheme& scheme,
                                                         std::string_view name,
                                                         std::string_view value) {
  return insert_owned(field, scheme, name, std::string(value));
}

Result<std::optional<std::string>> ProtocolField::insert_owned(Field& field,
                                                               const Scheme& scheme,
                                                               std::string_view name,
                                                               std::string value) {
  VORTHAL_ASSIGN_OR_RETURN(MetadataInsert inserted,
                           field.insert_metadata_entry(key(scheme, name), std::move(value)));
  return std::move(inserted.previous);
}

Result<void> ProtocolField::set(Field& field, const Scheme& scheme,
                                std::vector<std::pair<std::string, std::string>> pairs) {
  const MaybeOwnedText prefix = MetadataPrefix::as_str(scheme);
  const std::string_view namespace_text = prefix.view();
  const auto is_own_property = [&](std::string_view entry_key) {
    return entry_key.size() > namespace_text.size() && entry_key.starts_with(namespace_text) &&
           entry_key[namespace_text.size()] == ':';
  };
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(field.metadata().size() + pairs.size());
  for (const auto& [entry_key, entry_value] : field.metadata()) {
    if (!is_own_property(entry_key)) entries.emplace_back(entry_key, entry_value);
  }
  for (auto& [name, value] : pairs) entries.emplace_back(key(scheme, name), std::move(value));
  VORTHAL_ASSIGN_OR_RETURN(FieldMetadata metadata,
                           FieldMetadata::from_text_pairs(std::move(entries)));
  field.set_metadata(std::move(metadata));
  return {};
}

std::optional<std::string> ProtocolField::require_partition_view(const Scheme& scheme,
                                                                 std::string_view name) {
  if (scheme == property_partition_scheme()) return std::nullopt;
  std::string message(name);
  message += " is a partition property, and this is a ";
  message += scheme.as_str();
  message += " view";
  return message;
}

// --- Errors ----------------------------------------------------------------------

Error field_id_overflow_error(const Field& field) {
  std::string path = "$.";
  path += field.name();
  return Error::invalid_record(std::move(path),
                               "expected a field identifier below 2147483647, got an overflow");
}

}  // namespace vorthal
