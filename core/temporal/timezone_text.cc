// core/temporal/timezone_text.cc: the shared name texts of zone codes and the errors
// of zones the system cannot use.
//
// Datatype texts, Arrow metadata, value texts and the bindings ask for zone
// names over and over. Each code's name is made into a SmallString once, in a
// cell of its own filled on first request under std::call_once, and every
// later request answers a reference to that cell; copies share the text. The
// names are static texts (the fixed-offset and zone tables, the registry's
// names, which are never freed), so a cell holds a view and copies nothing.
// Cells are never freed.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/panic.h"
#include "core/string/small_string.h"
#include "core/temporal/timezone.h"

namespace vorthal {

namespace {

struct ZoneTextCell {
  std::once_flag once;
  SmallString text;
};

// Registered codes are served from blocks of cells made on first use, so that
// a process that registers few names pays for few cells.
constexpr std::size_t ZONE_TEXT_BLOCK_SIZE = 256;
constexpr std::size_t ZONE_TEXT_BLOCK_COUNT = Timezone::REGISTRY_CAPACITY / ZONE_TEXT_BLOCK_SIZE;
static_assert(ZONE_TEXT_BLOCK_COUNT * ZONE_TEXT_BLOCK_SIZE == Timezone::REGISTRY_CAPACITY);

using ZoneTextBlock = std::array<ZoneTextCell, ZONE_TEXT_BLOCK_SIZE>;

bool zone_text_is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

const SmallString& zone_text_fixed_offset(std::uint32_t code) {
  static auto* const cells =
      new std::array<ZoneTextCell, FIXED_OFFSET_COUNT>();  // never freed
  ZoneTextCell& cell = (*cells)[code - Timezone::FIRST_FIXED_OFFSET];
  std::call_once(cell.once, [&cell, code] {
    const std::string_view name = FIXED_OFFSET_NAMES[code - Timezone::FIRST_FIXED_OFFSET];
    VORTHAL_CHECK(zone_text_is_ascii(name), "the generated fixed-offset name is ASCII");
    cell.text = SmallString::from_static(name);
  });
  return cell.text;
}

const SmallString& zone_text_named(std::uint32_t code) {
  const std::size_t index = code - Timezone::FIRST_NAMED;
  VORTHAL_CHECK(index < TIMEZONE_RULE_COUNT, "a named zone code indexes the zone table");
  static auto* const cells = new std::array<ZoneTextCell, TIMEZONE_RULE_COUNT>();  // never freed
  ZoneTextCell& cell = (*cells)[index];
  std::call_once(cell.once, [&cell, index] {
    cell.text = SmallString::from_static(TIMEZONE_RULES[index].name);
  });
  return cell.text;
}

const SmallString& zone_text_registered(std::uint32_t code) {
  const std::size_t index = code - Timezone::FIRST_REGISTERED;
  VORTHAL_CHECK(index < Timezone::REGISTRY_CAPACITY,
                "time-zone handles are minted only after their names are retained");
  static auto* const blocks =
      new std::array<std::atomic<ZoneTextBlock*>, ZONE_TEXT_BLOCK_COUNT>();  // never freed
  std::atomic<ZoneTextBlock*>& slot = (*blocks)[index / ZONE_TEXT_BLOCK_SIZE];
  ZoneTextBlock* block = slot.load(std::memory_order_acquire);
  if (block == nullptr) {
    auto* made = new ZoneTextBlock();
    if (slot.compare_exchange_strong(block, made, std::memory_order_acq_rel)) {
      block = made;
    } else {
      delete made;  // another thread made it first; `block` now holds its block
    }
  }
  ZoneTextCell& cell = (*block)[index % ZONE_TEXT_BLOCK_SIZE];
  // The registry keeps every name it minted for the whole run, so a view of it
  // stays valid (an unknown code panics here, leaving the cell unfilled).
  std::call_once(cell.once, [&cell, code] {
    cell.text = SmallString::from_static(Timezone::registered_name(code));
  });
  return cell.text;
}

}  // namespace

const SmallString& Timezone::name_text(std::uint32_t code) {
  if (code == NAIVE.code()) {
    static const auto* const naive = new SmallString(SmallString::from_static("NAIVE"));
    return *naive;
  }
  if (code == UTC.code()) {
    static const auto* const utc = new SmallString(SmallString::from_static("UTC"));
    return *utc;
  }
  if (code >= FIRST_FIXED_OFFSET && code <= LAST_FIXED_OFFSET) return zone_text_fixed_offset(code);
  if (code >= FIRST_NAMED && code < FIRST_REGISTERED) return zone_text_named(code);
  if (code >= FIRST_REGISTERED) return zone_text_registered(code);
  panic("time-zone handles are minted only after their names are retained");  // code 0
}

Error Timezone::require_rules(Timezone zone) {
  std::string reason = "this build has no rules for the time zone ";
  reason += zone.name();
  return Error::parse("timezone", 0, std::move(reason));
}

Error zone_column_read_error(std::string_view field, std::uint64_t row, std::string_view value,
                             const Error& error) {
  std::string text = "field ";
  text += field;
  text += " row ";
  text += std::to_string(row);
  text += ": ";
  text += value;
  text += " does not read as time zone: ";
  error.write_message(text);
  return Error::arrow(ArrowError(ArrowCode::Invalid, std::move(text)));
}

}  // namespace vorthal
