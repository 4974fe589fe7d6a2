#include "core/scalar/key_edit.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/scalar/record_value.h"

namespace vorthal {

namespace {

// The field of a record's name-ordered list named exactly so, or end().
RecordFields::const_iterator key_edit_find_field(const RecordFields& fields,
                                                 std::string_view name) {
  const auto place = std::lower_bound(fields.begin(), fields.end(), name,
                                      [](const RecordField& field, std::string_view wanted) {
                                        return field.first.view() < wanted;
                                      });
  return place != fields.end() && place->first.view() == name ? place : fields.end();
}

bool key_edit_text_is(const Scalar& key, std::string_view text) {
  const std::optional<std::string_view> key_text = key.as_str();
  return key_text && *key_text == text;
}

Error key_edit_wrong_kind(const char* expected, const Scalar& value) {
  std::string reason = expected;
  reason += value.kind_name();
  return Error::invalid_record("$", std::move(reason));
}

}  // namespace

const Scalar* scalar_get(const Scalar& value, std::string_view name) {
  if (value.tag() == ScalarTag::Struct) {
    const RecordFields& fields = value.record_fields();
    const auto found = key_edit_find_field(fields, name);
    return found == fields.end() ? nullptr : &found->second;
  }
  if (is_mapping_tag(value.tag())) {
    for (const auto& [key, child] : value.mapping_entries()) {
      if (key_edit_text_is(key, name)) return &child;
    }
  }
  return nullptr;
}

Result<Scalar> scalar_remove_key(const Scalar& value, std::string_view key) {
  if (!is_mapping_tag(value.tag())) {
    return key_edit_wrong_kind("expected a mapping to remove a key from, got ", value);
  }
  const MappingEntries& entries = value.mapping_entries();
  MappingEntries kept;
  kept.reserve(entries.size());
  for (const MappingEntry& entry : entries) {
    if (!key_edit_text_is(entry.first, key)) kept.push_back(entry);
  }
  return Scalar::mapping_from_entries(std::move(kept));
}

Result<Scalar> scalar_remove_field(const Scalar& value, std::string_view name) {
  if (value.tag() != ScalarTag::Struct) {
    return key_edit_wrong_kind("expected a record to remove a field from, got ", value);
  }
  const RecordFields& fields = value.record_fields();
  const auto found = key_edit_find_field(fields, name);
  if (found == fields.end()) return Scalar::record(value.shared_record_fields());
  if (fields.size() == 1) return empty_record();
  RecordFields kept;
  kept.reserve(fields.size() - 1);
  kept.insert(kept.end(), fields.begin(), found);
  kept.insert(kept.end(), found + 1, fields.end());
  return Scalar::record(std::make_shared<const RecordFields>(std::move(kept)));
}

}  // namespace vorthal
