// core/datatype/field_properties.h: protocol views of a field's metadata (the
// properties of one namespace, read and written by their bare names) and the
// error of field-identifier assignment.
//
// A protocol property is stored under the namespace text, ':' and the name
// ("FIX:tag", "DIGEST:role"); the namespace is a Scheme read as a metadata
// prefix (MetadataPrefix). The typed properties that the field model itself
// interprets ("FIELD:init", "PARQUET:field_id", "DIGEST:role") are members of
// Field (core/datatype/field.h) and live in field_properties.cc.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datatype/field.h"
#include "core/error.h"
#include "core/result.h"
#include "core/uri/scheme.h"

namespace vorthal {

// ProtocolField
//
// A read view of one field through one namespace, valid while the field lives
// unchanged. The writes take the field itself, held exclusively by the
// caller; each empties the field's projection cell exactly when it changes
// the metadata.
class ProtocolField {
 public:
  ProtocolField(Scheme scheme, const Field& field) : scheme_(std::move(scheme)), field_(&field) {}
  // A view never outlives its field: none of a temporary.
  ProtocolField(Scheme scheme, const Field&& field) = delete;

  const Scheme& scheme() const { return scheme_; }
  const Field& field() const { return *field_; }

  // key
  //
  // The full key of a property: the namespace text (MetadataPrefix::as_str,
  // "MYNS" for a custom scheme myns), ':' and the name, unchanged. Writes
  // bring it into its canonical form, so an HTTP name is stored lower-cased.
  static std::string key(const Scheme& scheme, std::string_view name);

  // get
  //
  // The value of the view's property `name`, or none (FieldMetadata::
  // get_property: a name outside HTTP matches in its own case only). Only
  // the view's namespace is read.
  std::optional<std::string_view> get(std::string_view name) const;

  // comment, display
  //
  // The view's property "comment" (or "display"), else the field's bare key
  // of that name, else none.
  std::optional<std::string_view> comment() const;
  std::optional<std::string_view> display() const;

  // is_derived
  //
  // Whether the field declares a value derived from other columns: a
  // property "expression", "function" or "sources" of the view's namespace,
  // or "sources" or "transform" of the PARTITION namespace.
  bool is_derived() const;

  // remove
  //
  // Removes the property `name` of the scheme's namespace from the field
  // (Field::remove_metadata of its key); answers the removed text or none.
  static std::optional<std::string> remove(Field& field, const Scheme& scheme,
                                           std::string_view name);

  // insert, insert_owned
  //
  // Sets one property through the validated metadata insert; answers the
  // value the key held before (the value itself when nothing changed), or the
  // insert's error (EmptyMetadataKey, InvalidMetadataValue) with the field
  // unchanged.
  static Result<std::optional<std::string>> insert(Field& field, const Scheme& scheme,
                                                   std::string_view name, std::string_view value);
  static Result<std::optional<std::string>> insert_owned(Field& field, const Scheme& scheme,
                                                         std::string_view name, std::string value);

  // set
  //
  // Replaces the properties of the scheme's namespace with exactly these
  // (name, value) pairs; entries of other namespaces and keys without one
  // stay. The whole metadata is rebuilt through FieldMetadata::
  // from_text_pairs: an entry that fails validation, or two names that come
  // out alike (DuplicateMetadataKey), fail the call and leave the field as it
  // was. An equal result changes nothing.
  static Result<void> set(Field& field, const Scheme& scheme,
                          std::vector<std::pair<std::string, std::string>> pairs);

  // require_partition_view
  //
  // None for the PARTITION scheme; for any other scheme the message of the
  // TypeError that the Python view raises when a partition property (term,
  // transform) is asked of it: "term is a partition property, and this is a
  // fix view", the scheme in its lower-case text.
  static std::optional<std::string> require_partition_view(const Scheme& scheme,
                                                           std::string_view name);

 private:
  Scheme scheme_;
  const Field* field_;
};

// field_id_overflow_error
//
// The error of field-identifier assignment when the running identifier
// reaches 2147483647: InvalidRecord at "$." and the field's name, "expected a
// field identifier below 2147483647, got an overflow".
Error field_id_overflow_error(const Field& field);

}  // namespace vorthal
