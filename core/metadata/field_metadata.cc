// core/metadata/field_metadata.cc: the shared metadata map of fields.
#include "core/metadata/field_metadata.h"

#include <cstring>
#include <new>

#include "core/error.h"

namespace vorthal {
namespace {

bool is_http_property_scheme(const Scheme& scheme) noexcept {
  const auto known = scheme.known();
  return known == KnownScheme::Http || known == KnownScheme::Https;
}

// The namespace text and ':' of a scheme, the bound below all its properties.
std::string property_key_prefix(const Scheme& scheme) {
  const MaybeOwnedText prefix = MetadataPrefix::as_str(scheme);
  std::string key;
  key.reserve(prefix.view().size() + 1);
  key += prefix.view();
  key += ':';
  return key;
}

// Adds each entry in order, validated, refusing a key that comes out twice.
template <class Take>
Result<FieldMetadata::Map> build_metadata_map(std::size_t count, Take&& take) {
  FieldMetadata::Map map;
  for (std::size_t i = 0; i < count; ++i) {
    auto [key, value] = take();
    VORTHAL_ASSIGN_OR_RETURN(MetadataEntry entry,
                             validate_metadata_key_value(std::move(key), std::move(value)));
    auto [at, inserted] = map.try_emplace(std::move(entry.key), std::move(entry.value));
    if (!inserted) return Error::duplicate_metadata_key(at->first);
  }
  return map;
}

}  // namespace

FieldMetadata::FieldMetadata(const FieldMetadata& other) noexcept : shared_(other.shared_) {
  if (shared_ != nullptr) shared_->references.fetch_add(1, std::memory_order_relaxed);
}

FieldMetadata& FieldMetadata::operator=(const FieldMetadata& other) noexcept {
  if (other.shared_ != nullptr) other.shared_->references.fetch_add(1, std::memory_order_relaxed);
  release(std::exchange(shared_, other.shared_));
  return *this;
}

FieldMetadata& FieldMetadata::operator=(FieldMetadata&& other) noexcept {
  if (this != &other) release(std::exchange(shared_, std::exchange(other.shared_, nullptr)));
  return *this;
}

const FieldMetadata::Map& FieldMetadata::shared_empty_map() noexcept {
  alignas(Map) static unsigned char storage[sizeof(Map)];
  static const Map* const EMPTY = ::new (storage) Map();
  return *EMPTY;
}

void FieldMetadata::release(Shared* shared) noexcept {
  // acq_rel: the last holder sees every other holder's reads before it frees.
  if (shared != nullptr && shared->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete shared;
  }
}

Result<FieldMetadata> FieldMetadata::from_entries(std::map<std::string, std::string> entries) {
  VORTHAL_ASSIGN_OR_RETURN(Map map, build_metadata_map(entries.size(), [&] {
                             auto node = entries.extract(entries.begin());
                             return std::pair(std::move(node.key()), std::move(node.mapped()));
                           }));
  if (map.empty()) return FieldMetadata();
  return FieldMetadata(new Shared(std::move(map)));
}

Result<FieldMetadata> FieldMetadata::from_text_pairs(
    std::vector<std::pair<std::string, std::string>> pairs) {
  std::size_t next = 0;
  VORTHAL_ASSIGN_OR_RETURN(Map map, build_metadata_map(pairs.size(), [&] {
                             return std::move(pairs[next++]);
                           }));
  if (map.empty()) return FieldMetadata();
  return FieldMetadata(new Shared(std::move(map)));
}

std::optional<std::string_view> FieldMetadata::get(std::string_view key) const {
  const MaybeOwnedText canonical = metadata_key_namespace(key);
  const auto found = map().find(canonical.view());
  if (found == map().end()) return std::nullopt;
  return std::string_view(found->second);
}

std::optional<std::string_view> FieldMetadata::get_property(const Scheme& scheme,
                                                            std::string_view name) const {
  const MaybeOwnedText prefix = MetadataPrefix::as_str(scheme);
  const std::string_view namespace_text = prefix.view();
  constexpr std::size_t BUFFER_SIZE = 128;
  if (scheme.is_known() && !is_http_property_scheme(scheme) &&
      namespace_text.size() + 1 + name.size() <= BUFFER_SIZE) {
    // A known namespace text is canonical already, and names outside HTTP
    // keep their case: the key is searched as assembled.
    char buffer[BUFFER_SIZE];
    std::memcpy(buffer, namespace_text.data(), namespace_text.size());
    buffer[namespace_text.size()] = ':';
    std::memcpy(buffer + namespace_text.size() + 1, name.data(), name.size());
    const auto found =
        map().find(std::string_view(buffer, namespace_text.size() + 1 + name.size()));
    if (found == map().end()) return std::nullopt;
    return std::string_view(found->second);
  }
  std::string key;
  key.reserve(namespace_text.size() + 1 + name.size());
  key += namespace_text;
  key += ':';
  key += name;
  return get(key);
}

std::optional<MetadataProperty> FieldMetadata::next_property(
    const Scheme& scheme, std::optional<std::string_view> after) const {
  std::string start = property_key_prefix(scheme);
  // Every key from the namespace text up to its text and ':' equals the
  // namespace text or continues with a byte before ':', so the walk starts at
  // the first property; properties are contiguous in key order.
  const std::size_t prefix_size = start.size();
  Map::const_iterator at;
  if (after) {
    start += *after;
    if (is_http_property_scheme(scheme)) {
      for (std::size_t i = prefix_size; i < start.size(); ++i) {
        if (start[i] >= 'A' && start[i] <= 'Z') start[i] = static_cast<char>(start[i] + 32);
      }
    }
    at = map().upper_bound(start);
  } else {
    at = map().lower_bound(start);
  }
  if (at == map().end() || !at->first.starts_with(std::string_view(start).substr(0, prefix_size))) {
    return std::nullopt;
  }
  return MetadataProperty{std::string_view(at->first).substr(prefix_size), at->second};
}

Result<MetadataInsert> FieldMetadata::insert(std::string key, std::string value) {
  VORTHAL_ASSIGN_OR_RETURN(MetadataEntry entry,
                           validate_metadata_key_value(std::move(key), std::move(value)));
  return metadata_insert_checked(*this, std::move(entry.key), std::move(entry.value));
}

bool FieldMetadata::clear_properties(const Scheme& scheme) {
  // Properties of a namespace P are the keys from "P:" up to, not including,
  // "P;" (';' follows ':').
  std::string low = property_key_prefix(scheme);
  std::string high = low;
  high.back() = ';';
  const Map& current = map();
  const auto first = current.lower_bound(low);
  const auto last = current.lower_bound(high);
  if (first == last) return false;
  if (first == current.begin() && last == current.end()) {
    release(std::exchange(shared_, nullptr));
    return true;
  }
  Map& exclusive = make_exclusive();
  exclusive.erase(exclusive.lower_bound(low), exclusive.lower_bound(high));
  return true;
}

std::optional<std::string> FieldMetadata::remove(std::string_view key) {
  const Map& current = map();
  if (current.find(key) == current.end()) return std::nullopt;
  Map& exclusive = make_exclusive();
  auto found = exclusive.find(key);
  std::optional<std::string> removed = std::move(found->second);
  exclusive.erase(found);
  if (exclusive.empty()) *this = FieldMetadata();
  return removed;
}

bool operator==(const FieldMetadata& a, const FieldMetadata& b) {
  return a.shared_ == b.shared_ || a.map() == b.map();
}

std::strong_ordering operator<=>(const FieldMetadata& a, const FieldMetadata& b) {
  if (a.shared_ == b.shared_) return std::strong_ordering::equal;
  return a.map() <=> b.map();
}

FieldMetadata::Map& FieldMetadata::make_exclusive() {
  if (shared_ == nullptr) {
    shared_ = new Shared(Map());
  } else if (shared_->references.load(std::memory_order_acquire) != 1) {
    // acquire above: a holder that let go of this map finished reading it
    // before this writer changes it.
    Shared* copy = new Shared(shared_->map);
    release(std::exchange(shared_, copy));
  }
  return shared_->map;
}

MetadataInsert metadata_insert_checked(FieldMetadata& metadata, std::string key,
                                       std::string value) {
  const auto found = metadata.map().find(key);
  if (found != metadata.map().end() && found->second == value) {
    return MetadataInsert{std::move(value), false};
  }
  FieldMetadata::Map& map = metadata.make_exclusive();
  const auto [at, inserted] = map.try_emplace(std::move(key));
  std::optional<std::string> previous;
  if (!inserted) previous = std::exchange(at->second, std::move(value));
  else at->second = std::move(value);
  return MetadataInsert{std::move(previous), true};
}

}  // namespace vorthal
