#include "core/scalar/record_value.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"

namespace vorthal {

namespace {

// Names order by their bytes: string_view compares bytes as unsigned, over the
// shorter length, then the shorter first.
bool record_name_less(const SmallString& a, const SmallString& b) {
  return a.view() < b.view();
}

bool record_names_ascending(const RecordFields& pairs) {
  for (std::size_t i = 1; i < pairs.size(); ++i) {
    if (!record_name_less(pairs[i - 1].first, pairs[i].first)) return false;
  }
  return true;
}

}  // namespace

const std::shared_ptr<const RecordFields>& StructValue::empty() {
  // Never freed, so that values held by other statics stay valid at exit.
  static const auto* const empty =
      new std::shared_ptr<const RecordFields>(std::make_shared<const RecordFields>());
  return *empty;
}

Scalar empty_record() { return Scalar::record(StructValue::empty()); }

Result<Scalar> StructValue::from_pairs(RecordFields pairs) {
  if (pairs.empty()) return empty_record();
  // Pairs that already come in name order (what most readers produce) need
  // nothing more: strictly ascending names are unique.
  if (record_names_ascending(pairs)) {
    return Scalar::record(std::make_shared<const RecordFields>(std::move(pairs)));
  }
  // Otherwise order the indices by name, stably, so that the pairs of one name
  // stay in input order: the second index of each run of equal names is a
  // repeat, and the smallest of those is the first repeating pair.
  std::vector<std::size_t> order(pairs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&pairs](std::size_t a, std::size_t b) {
    return record_name_less(pairs[a].first, pairs[b].first);
  });
  std::size_t first_repeat = std::numeric_limits<std::size_t>::max();
  for (std::size_t k = 1; k < order.size(); ++k) {
    if (pairs[order[k - 1]].first == pairs[order[k]].first) {
      first_repeat = std::min(first_repeat, order[k]);
    }
  }
  if (first_repeat != std::numeric_limits<std::size_t>::max()) {
    return Error::codec("value", first_repeat, "record contains a duplicate field name");
  }
  RecordFields fields;
  fields.reserve(pairs.size());
  for (const std::size_t index : order) fields.push_back(std::move(pairs[index]));
  return Scalar::record(std::make_shared<const RecordFields>(std::move(fields)));
}

Result<Scalar> set_field(const Scalar& record, std::string_view name, Scalar value) {
  if (record.tag() != ScalarTag::Struct) {
    std::string reason = "expected a record to set a field on, got ";
    reason += record.kind_name();
    return Error::invalid_record("$", std::move(reason));
  }
  const RecordFields& old_fields = record.record_fields();
  const auto place = std::lower_bound(
      old_fields.begin(), old_fields.end(), name,
      [](const RecordField& field, std::string_view wanted) { return field.first.view() < wanted; });
  const bool replaces = place != old_fields.end() && place->first.view() == name;
  RecordFields fields;
  fields.reserve(old_fields.size() + (replaces ? 0 : 1));
  fields.insert(fields.end(), old_fields.begin(), place);
  if (replaces) {
    fields.emplace_back(place->first, std::move(value));
    fields.insert(fields.end(), place + 1, old_fields.end());
  } else {
    fields.emplace_back(SmallString(name), std::move(value));
    fields.insert(fields.end(), place, old_fields.end());
  }
  return Scalar::record(std::make_shared<const RecordFields>(std::move(fields)));
}

}  // namespace vorthal
