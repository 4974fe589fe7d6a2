// core/temporal/timezone_internal.h: the registry of zone names that the process mints
// codes for, and the table of legacy zone names.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/result.h"
#include "core/temporal/timezone.h"

namespace vorthal::internal {

// TimezoneRegistry
//
// Names in registration order, entry i standing for code 2955 + i, and a map
// from name bytes to code, behind one read-write lock: lookups share it,
// registration takes it alone and looks again before inserting. Names are
// never removed or renumbered and their texts never move, so a name read
// under the lock stays valid after it is released. The process keeps one
// registry (process()) for its whole run; tests build small ones of their own.
class TimezoneRegistry {
 public:
  explicit TimezoneRegistry(std::size_t capacity) : capacity_(capacity) {}

  TimezoneRegistry(const TimezoneRegistry&) = delete;
  TimezoneRegistry& operator=(const TimezoneRegistry&) = delete;

  // The registry of the process, built on first use and never destroyed.
  static TimezoneRegistry& process();

  // The code of a name, registering the name when it is new; fails with the
  // registry-full error when capacity names are registered.
  Result<Timezone> intern(std::string_view name);

  // The name of a code, or nothing when the registry never minted it.
  std::optional<std::string_view> name_of(std::uint32_t code) const;

  // Whether the registry minted the code, without taking the lock.
  bool has_minted(std::uint32_t code) const noexcept {
    return code >= Timezone::FIRST_REGISTERED &&
           code - Timezone::FIRST_REGISTERED < minted_.load(std::memory_order_acquire);
  }

 private:
  mutable std::shared_mutex mutex_;
  std::atomic<std::size_t> minted_{0};  // names_.size(), published after each registration
  std::deque<std::string> names_;  // a deque: appending never moves a name
  std::unordered_map<std::string_view, std::uint32_t> codes_;  // views into names_
  std::size_t capacity_;
};

// A legacy zone name and the canonical name it stands for.
struct LegacyTimezoneName {
  std::string_view legacy;
  std::string_view canonical;
};

inline constexpr std::size_t LEGACY_TIMEZONE_NAME_COUNT = 49;

// Sorted by legacy name in byte order.
extern const std::array<LegacyTimezoneName, LEGACY_TIMEZONE_NAME_COUNT> LEGACY_TIMEZONE_NAMES;

}  // namespace vorthal::internal
