#include "core/scalar/mapping.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"

namespace vorthal {

namespace {

bool mapping_keys_equal(const Scalar& a, const Scalar& b) {
  return Scalar::cmp(a, b) == std::strong_ordering::equal;
}

// The index of the first entry whose key equals the key of an earlier entry,
// found by comparing each key with every earlier one (no allocation).
std::optional<std::size_t> mapping_first_repeat_pairwise(const MappingEntries& entries) {
  for (std::size_t i = 1; i < entries.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (mapping_keys_equal(entries[j].first, entries[i].first)) return i;
    }
  }
  return std::nullopt;
}

// The same index, found through an open-addressed table sized once for all
// the keys (at most half full, so linear probing stays short). Each slot holds
// a key's keyed hash and its entry index plus one (0: empty); only keys of
// equal hash are compared.
std::optional<std::size_t> mapping_first_repeat_hashed(const MappingEntries& entries) {
  struct Slot {
    std::size_t hash = 0;
    std::size_t index_plus_one = 0;
  };
  const std::size_t capacity = std::bit_ceil(entries.size() * 2);
  const int shift = 64 - std::countr_zero(capacity);
  const std::size_t mask = capacity - 1;
  std::vector<Slot> slots(capacity);
  const ScalarHash hasher;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Scalar& key = entries[i].first;
    const std::size_t hash = hasher(key);
    // The high bits of a multiplicative spread pick the home slot, so that
    // every bit of the hash counts.
    std::size_t position =
        static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> shift);
    while (slots[position].index_plus_one != 0) {
      const Slot& slot = slots[position];
      if (slot.hash == hash && mapping_keys_equal(entries[slot.index_plus_one - 1].first, key)) {
        return i;
      }
      position = (position + 1) & mask;
    }
    slots[position] = Slot{hash, i + 1};
  }
  return std::nullopt;
}

}  // namespace

const std::shared_ptr<const MappingEntries>& empty_mapping_entries() {
  // Never freed, so that values held by other statics stay valid at exit.
  static const auto* const empty =
      new std::shared_ptr<const MappingEntries>(std::make_shared<const MappingEntries>());
  return *empty;
}

Result<Scalar> Scalar::mapping_from_entries(MappingEntries entries) {
  if (entries.empty()) return mapping(ScalarTag::Map, empty_mapping_entries());
  const std::optional<std::size_t> repeat = entries.size() <= MAPPING_PAIRWISE_CHECK_LIMIT
                                                ? mapping_first_repeat_pairwise(entries)
                                                : mapping_first_repeat_hashed(entries);
  if (repeat) return Error::codec("value", *repeat, "mapping contains a duplicate key");
  return mapping(ScalarTag::Map, std::make_shared<const MappingEntries>(std::move(entries)));
}

namespace {

template <std::size_t N>
Result<Scalar> mapping_from_fixed_pairs(std::array<MappingEntry, N>& pairs) {
  MappingEntries entries;
  entries.reserve(N);
  for (MappingEntry& pair : pairs) entries.push_back(std::move(pair));
  return Scalar::mapping_from_entries(std::move(entries));
}

}  // namespace

Result<Scalar> mapping_from_pairs(std::array<MappingEntry, 2> pairs) {
  return mapping_from_fixed_pairs(pairs);
}

Result<Scalar> mapping_from_pairs(std::array<MappingEntry, 3> pairs) {
  return mapping_from_fixed_pairs(pairs);
}

Result<Scalar> mapping_from_pairs(std::array<MappingEntry, 4> pairs) {
  return mapping_from_fixed_pairs(pairs);
}

Result<Scalar> set_key(const Scalar& mapping, std::string_view key, Scalar value) {
  if (!is_mapping_tag(mapping.tag())) {
    std::string reason = "expected a mapping to set a key on, got ";
    reason += mapping.kind_name();
    return Error::invalid_record("$", std::move(reason));
  }
  Scalar new_key = Scalar::string(SmallString(key));
  const MappingEntries& old_entries = mapping.mapping_entries();
  MappingEntries entries;
  entries.reserve(old_entries.size() + 1);
  bool matched = false;
  for (const auto& [old_key, old_value] : old_entries) {
    // Keys are unique, so at most one entry matches.
    if (!matched && mapping_keys_equal(old_key, new_key)) {
      entries.emplace_back(new_key, std::move(value));
      matched = true;
    } else {
      entries.emplace_back(old_key, old_value);
    }
  }
  if (!matched) entries.emplace_back(std::move(new_key), std::move(value));
  return Scalar::mapping_from_entries(std::move(entries));
}

}  // namespace vorthal
