#include "core/string/small_string.h"

#include <cstring>
#include <new>
#include <span>
#include <utility>

namespace vorthal {

static_assert(sizeof(SharedBytes) <= SmallString::INLINE_CAPACITY);

SmallString::SmallString(std::string_view text) {
  if (text.size() <= INLINE_CAPACITY) {
    if (!text.empty()) std::memcpy(storage_, text.data(), text.size());
    storage_[INLINE_CAPACITY] = static_cast<std::uint8_t>(text.size());
    return;
  }
  new (storage_) SharedBytes(SharedBytes::copy_of(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
  storage_[INLINE_CAPACITY] = SHARED_FORM;
}

SmallString SmallString::from_static(std::string_view text) noexcept {
  SmallString result;
  new (result.storage_) StaticParts{text.data(), text.size()};
  result.storage_[INLINE_CAPACITY] = STATIC_FORM;
  return result;
}

SmallString SmallString::from_shared(SharedBytes block) noexcept {
  SmallString result;
  new (result.storage_) SharedBytes(std::move(block));
  result.storage_[INLINE_CAPACITY] = SHARED_FORM;
  return result;
}

std::string_view SmallString::view() const noexcept {
  const std::uint8_t form_byte = form();
  if (form_byte <= INLINE_CAPACITY) {
    return {reinterpret_cast<const char*>(storage_), form_byte};
  }
  if (form_byte == STATIC_FORM) {
    const auto* parts = std::launder(reinterpret_cast<const StaticParts*>(storage_));
    return {parts->data, parts->size};
  }
  const auto* shared = std::launder(reinterpret_cast<const SharedBytes*>(storage_));
  return {reinterpret_cast<const char*>(shared->data()), shared->size()};
}

void SmallString::release() noexcept {
  if (form() == SHARED_FORM) {
    std::launder(reinterpret_cast<SharedBytes*>(storage_))->~SharedBytes();
  }
  storage_[INLINE_CAPACITY] = 0;
}

void SmallString::copy_from(const SmallString& other) noexcept {
  if (other.form() == SHARED_FORM) {
    new (storage_) SharedBytes(*std::launder(reinterpret_cast<const SharedBytes*>(other.storage_)));
    storage_[INLINE_CAPACITY] = SHARED_FORM;
  } else {
    std::memcpy(storage_, other.storage_, sizeof(storage_));
  }
}

SmallString::SmallString(const SmallString& other) noexcept { copy_from(other); }

SmallString::SmallString(SmallString&& other) noexcept {
  // Every form moves by its bytes: a shared block's handle changes owner.
  std::memcpy(storage_, other.storage_, sizeof(storage_));
  other.storage_[INLINE_CAPACITY] = 0;
}

SmallString& SmallString::operator=(const SmallString& other) noexcept {
  if (this != &other) {
    release();
    copy_from(other);
  }
  return *this;
}

SmallString& SmallString::operator=(SmallString&& other) noexcept {
  if (this != &other) {
    release();
    std::memcpy(storage_, other.storage_, sizeof(storage_));
    other.storage_[INLINE_CAPACITY] = 0;
  }
  return *this;
}

}  // namespace vorthal
