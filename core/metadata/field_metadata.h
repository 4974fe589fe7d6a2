// core/metadata/field_metadata.h: FieldMetadata, the metadata map of a field:
// text values under text keys, shared copy-on-write.
//
// Keys are unique, stored in their canonical form (core/metadata/metadata_key.h)
// and ordered by their bytes (a key that is a proper prefix of another orders
// first); values are UTF-8 text. A FieldMetadata is a handle on a map behind
// an atomic reference count: copying a handle shares the map, and the map never
// changes while two handles share it. A writer that holds the only handle
// changes the map in place; one that shares it copies the map first. A write
// that would not change the map copies nothing.
//
// Every build that yields no entries, and every clear that empties a map,
// answers the one process-wide shared empty metadata, which the default
// handle holds: a field without metadata owns no map and counts nothing.
#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/metadata/metadata_key.h"
#include "core/result.h"
#include "core/uri/scheme.h"

namespace vorthal {

// MetadataInsert
//
// The answer of a write of one entry: the value the key held before (none
// when it was absent; the value itself when the write changed nothing) and
// whether the map changed. Field-level writers empty the field's cached
// projection exactly when changed is true.
struct MetadataInsert {
  std::optional<std::string> previous;
  bool changed;
};

// A property of a namespace: its name (the key after the namespace and ':')
// and its value, both viewing the map, valid until the map is written.
struct MetadataProperty {
  std::string_view name;
  std::string_view value;
};

class FieldMetadata {
 public:
  using Map = std::map<std::string, std::string, std::less<>>;
  using const_iterator = Map::const_iterator;

  // The shared empty metadata.
  FieldMetadata() noexcept = default;
  FieldMetadata(const FieldMetadata& other) noexcept;
  FieldMetadata& operator=(const FieldMetadata& other) noexcept;
  // A moved-from handle holds the shared empty metadata.
  FieldMetadata(FieldMetadata&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
  FieldMetadata& operator=(FieldMetadata&& other) noexcept;
  ~FieldMetadata() { release(shared_); }

  // from_entries, from_text_pairs
  //
  // New metadata from entries in their order (a map's in ascending key
  // order). Each entry passes validate_metadata_key_value, whose first error
  // is the answer; two entries whose keys come out alike ("fix:tag" and
  // "FIX:tag") fail with DuplicateMetadataKey naming the canonical key. No
  // entries give the shared empty metadata.
  static Result<FieldMetadata> from_entries(std::map<std::string, std::string> entries);
  static Result<FieldMetadata> from_text_pairs(
      std::vector<std::pair<std::string, std::string>> pairs);

  std::size_t size() const noexcept { return map().size(); }
  bool empty() const noexcept { return map().empty(); }
  // The entries in key order.
  const_iterator begin() const noexcept { return map().begin(); }
  const_iterator end() const noexcept { return map().end(); }

  // same_instance
  //
  // Whether both handles share one map (FieldMetadata() for the shared empty
  // metadata).
  bool same_instance(const FieldMetadata& other) const noexcept {
    return shared_ == other.shared_;
  }

  // get
  //
  // The value stored under the canonical form of the key
  // (metadata_key_namespace), or none: "fix:tag", "Fix:tag" and "FIX:tag" all
  // find "FIX:tag". Never fails.
  std::optional<std::string_view> get(std::string_view key) const;

  // get_property
  //
  // The value of the property `name` of the scheme's namespace, or none.
  // Validates nothing. Names keep their case except in the HTTP namespace,
  // whose names match in any case. Allocates nothing for a known namespace
  // other than HTTP when the key takes at most 128 bytes.
  std::optional<std::string_view> get_property(const Scheme& scheme,
                                               std::string_view name) const;

  // next_property
  //
  // A cursor over the properties of the scheme's namespace, in key order: the
  // first property after the one named `after` (after an HTTP name lower-cased),
  // or the first of all without it; none at the end. Keys equal to the
  // namespace text alone, or continuing with a byte other than ':', are no
  // properties of it. A walk sees entries written between its steps.
  std::optional<MetadataProperty> next_property(const Scheme& scheme,
                                                std::optional<std::string_view> after) const;

  // insert
  //
  // Validates the entry (validate_metadata_key_value; on error nothing
  // changes) and stores it under its canonical key, replacing any value.
  // Storing the value already stored changes nothing and copies nothing.
  Result<MetadataInsert> insert(std::string key, std::string value);

  // remove
  //
  // Removes the entry of a canonical key and answers its value, or none when
  // there is no such entry (then nothing is copied or changed). A map left
  // empty becomes the shared empty metadata.
  std::optional<std::string> remove(std::string_view key);

  // clear_properties
  //
  // Removes every property of the scheme's namespace; answers whether there
  // was any. Without any, the map is neither copied nor changed; a map left
  // empty becomes the shared empty metadata.
  bool clear_properties(const Scheme& scheme);

  // Entry-wise comparison, keys then values in key order.
  friend bool operator==(const FieldMetadata& a, const FieldMetadata& b);
  friend std::strong_ordering operator<=>(const FieldMetadata& a, const FieldMetadata& b);

 private:
  friend MetadataInsert metadata_insert_checked(FieldMetadata& metadata, std::string key,
                                                std::string value);

  // A map with its reference count. The count is atomic: handles on one map
  // may live on several threads.
  struct Shared {
    explicit Shared(Map entries) : map(std::move(entries)) {}
    std::atomic<std::size_t> references{1};
    Map map;
  };

  explicit FieldMetadata(Shared* shared) noexcept : shared_(shared) {}

  // The empty map that the shared empty metadata reads, built on first use
  // and never destroyed.
  static const Map& shared_empty_map() noexcept;
  static void release(Shared* shared) noexcept;

  const Map& map() const noexcept { return shared_ ? shared_->map : shared_empty_map(); }
  // The map, copied first when another handle shares it; the shared empty
  // metadata is never written.
  Map& make_exclusive();

  // Null for the shared empty metadata, whose handles carry no count.
  Shared* shared_ = nullptr;
};

// metadata_insert_checked
//
// insert without the validation: the caller passes a canonical key and a
// value it has already checked. Storing the value already stored changes
// nothing and copies nothing.
MetadataInsert metadata_insert_checked(FieldMetadata& metadata, std::string key,
                                       std::string value);

}  // namespace vorthal
